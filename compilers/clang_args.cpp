#include "compilers/clang_args.h"

#include <array>

namespace compilers {

namespace {

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Processor options of the driver and the Clang processor each selects.
// The CPU32 runs the back end's 68020 code (no bit-field or memory-indirect
// instructions) except cas for atomic operations, which ozm refuses there.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> cpu_rules{{
    {"-m68000", "68000"}, {"-mc68000", "68000"}, {"-m68302", "68000"}, {"-m68010", "68010"},
    {"-m68020", "68020"}, {"-mc68020", "68020"}, {"-m68020-40", "68020"}, {"-m68332", "68020"},
    {"-mcpu32", "68020"}, {"-m68030", "68030"}, {"-m68040", "68040"}, {"-m68060", "68060"},
    {"-m68ec020", "68020"}, {"-m68ec030", "68030"},
}};

// Options the compilers proper accept and have no use for: floating-point
// and coprocessor models (the back end always calls software helpers),
// the bit-field switch, and the old driver's bookkeeping words.
constexpr std::array<std::string_view, 16> ignored_compiler_options{
    "-m68881", "-m68882", "-msoft-float", "-mno-68881", "-mfpa", "-mnobitfield", "-mbitfield",
    "-m68851", "-mno-68851", "-quiet", "-a", "-lang-objc", "-gen-decls", "-traditional", "-Q", "-mhard-float"};

// Predefined macros Clang brings that -undef takes away: the processor
// names (the driver's predefines give the right ones) and the object
// format (these objects are COFF).
constexpr std::array<std::string_view, 19> undef_macros{
    "mc68000",    "__mc68000",   "__mc68000__", "mc68010",   "__mc68010",   "__mc68010__", "mc68020",
    "__mc68020",  "__mc68020__", "mc68030",     "__mc68030", "__mc68030__", "mc68040",     "__mc68040",
    "__mc68040__", "mc68060",    "__mc68060",   "__mc68060__", "__ELF__"};

// Options of vorp that take the next word, passed on as they are.
constexpr std::array<std::string_view, 11> preprocess_pairs{
    "-iprefix", "-isystem", "-include", "-imacros", "-idirafter", "-iwithprefix", "-iwithprefixbefore",
    "-MF", "-MT", "-MQ", "-iquote"};

// Single vorp options passed on as they are.
constexpr std::array<std::string_view, 11> preprocess_flags{"-C", "-P", "-H", "-M", "-MM", "-MG", "-MP",
                                                            "-v", "-w", "-trigraphs", "-nostdinc++"};

template <size_t N>
bool in(const std::array<std::string_view, N>& table, std::string_view s) {
  for (std::string_view t : table)
    if (t == s) return true;
  return false;
}

}  // namespace

std::string_view cpu_for_option(std::string_view option) {
  for (const auto& [name, cpu] : cpu_rules)
    if (name == option) return cpu;
  return {};
}

preprocess_plan plan_preprocess(const std::vector<std::string>& args, const std::vector<std::string>& include_dirs) {
  preprocess_plan plan;
  std::string language = "c";
  bool undef = false;
  bool nostdinc = false;
  bool assembler = false;
  bool dependency_file = false;  // -MD or -MMD
  bool dependency_target = false;  // -MT or -MQ
  std::vector<std::string> options;  // in command-line order
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&]() -> const std::string* {
      if (i + 1 >= args.size()) {
        plan.errors.push_back("missing argument to `" + a + "'");
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "-lang-c") {
      language = "c";
    } else if (a == "-lang-c89") {
      language = "c";
      options.push_back("-std=c89");
    } else if (a == "-lang-objc") {
      language = "objective-c";
    } else if (a == "-lang-c++") {
      language = "c++";
    } else if (a == "-lang-asm") {
      language = "assembler-with-cpp";
      assembler = true;
    } else if (a == "-undef") {
      undef = true;
    } else if (a == "-$") {
      options.push_back("-fno-dollars-in-identifiers");
    } else if (a == "-traditional") {
      options.push_back("-traditional-cpp");
    } else if (a == "-nostdinc") {
      nostdinc = true;
      options.push_back(a);
    } else if (a == "-MD" || a == "-MMD") {
      // The old form names the dependency file after the option.
      if (const std::string* file = next()) {
        dependency_file = true;
        options.push_back(a);
        options.push_back("-MF");
        options.push_back(*file);
      }
    } else if (in(preprocess_pairs, a)) {
      if (a == "-MT" || a == "-MQ") dependency_target = true;
      if (const std::string* value = next()) {
        options.push_back(a);
        options.push_back(*value);
      }
    } else if (in(preprocess_flags, a) || starts_with(a, "-W") || starts_with(a, "-pedantic") ||
               starts_with(a, "-std=") || starts_with(a, "-f") || (starts_with(a, "-d") && a.size() == 3)) {
      options.push_back(a);
    } else if (a == "-I" || a == "-D" || a == "-U" || a == "-A") {
      if (const std::string* value = next()) {
        if (a != "-A") options.push_back(a + *value);
      }
    } else if (starts_with(a, "-D__cplusplus") || starts_with(a, "-U__cplusplus")) {
      // Clang's own __cplusplus carries the language version the headers test.
    } else if (starts_with(a, "-I") || starts_with(a, "-D") || starts_with(a, "-U")) {
      options.push_back(a);
    } else if (starts_with(a, "-A") || starts_with(a, "-g") || starts_with(a, "-O") || starts_with(a, "-m")) {
      // Assertions, debugging, optimisation and processor options do not
      // change what the preprocessor writes; the driver passes the macros.
    } else if (a.size() > 1 && a[0] == '-') {
      plan.errors.push_back("unrecognized option `" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (files.size() > 2) plan.errors.push_back("too many file names");

  std::vector<std::string>& out = plan.clang_args;
  out.push_back(std::string(clang_target));
  out.push_back("-E");
  out.push_back("-x");
  out.push_back(language);
  // Never the host's headers; the compiler's freestanding headers stay.
  out.push_back("-nostdlibinc");
  out.push_back("-fno-crash-diagnostics");
  if (!nostdinc)
    for (const std::string& dir : include_dirs) {
      out.push_back("-isystem");
      out.push_back(dir);
    }
  if (undef)
    for (std::string_view m : undef_macros) out.push_back("-U" + std::string(m));
  if (assembler) {
    out.push_back("-D__REGISTER_PREFIX__=%");
    out.push_back("-D__USER_LABEL_PREFIX__=");
    out.push_back("-D__IMMEDIATE_PREFIX__=#");
  }
  for (std::string& o : options) out.push_back(std::move(o));
  if (dependency_file && !dependency_target && !files.empty()) {
    // The rule names the object the source becomes (its base name with
    // ".o"), not the temporary file the preprocessor writes.
    std::string_view base = files[0];
    if (size_t slash = base.rfind('/'); slash != std::string_view::npos) base.remove_prefix(slash + 1);
    if (size_t dot = base.rfind('.'); dot != std::string_view::npos && dot != 0) base = base.substr(0, dot);
    out.push_back("-MT");
    out.push_back(std::string(base) + ".o");
  }
  out.push_back(files.empty() ? std::string("-") : files[0]);
  plan.filter_markers = assembler;
  if (files.size() > 1) {
    if (assembler) {
      plan.output = files[1];
    } else {
      out.push_back("-o");
      out.push_back(files[1]);
    }
  }
  return plan;
}

compile_plan plan_compile(source_language language, const std::vector<std::string>& args) {
  compile_plan plan;
  std::string cpu = "68020";
  std::vector<std::string> options;
  bool debug = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&]() -> const std::string* {
      if (i + 1 >= args.size()) {
        plan.errors.push_back("missing argument to `" + a + "'");
        return nullptr;
      }
      return &args[++i];
    };
    if (std::string_view c = cpu_for_option(a); !c.empty()) {
      cpu = c;
    } else if (a == "-dumpbase") {
      if (const std::string* v = next()) plan.display_name = *v;
    } else if (in(ignored_compiler_options, a) || starts_with(a, "+e") || starts_with(a, "-d")) {
    } else if (a == "-aux-info") {
      next();
    } else if (a == "-o") {
      if (const std::string* v = next()) plan.output = *v;
    } else if (a == "-version") {
      plan.print_version = true;
    } else if (starts_with(a, "-O")) {
      plan.optimised = a != "-O0";
      plan.opt_level = a;
      options.push_back(a);
    } else if (starts_with(a, "-g")) {
      debug = a != "-g0";
    } else if (a == "-fpic" || a == "-fPIC" || a == "-fpie" || a == "-fPIE") {
      plan.dialect.position_independent = true;
    } else if (a == "-fno-pic" || a == "-fno-PIC" || a == "-fno-pie" || a == "-fno-PIE") {
      plan.dialect.position_independent = false;
    } else if (a == "-pg" || a == "-p") {
      options.push_back("-pg");
    } else if (starts_with(a, "-W") || a == "-w" || starts_with(a, "-pedantic") || a == "-ansi" ||
               starts_with(a, "-std=") || starts_with(a, "-f") || starts_with(a, "-m")) {
      options.push_back(a);
    } else if (a.size() > 1 && a[0] == '-') {
      plan.errors.push_back("unrecognized option `" + a + "'");
    } else if (plan.input.empty()) {
      plan.input = a;
    } else {
      plan.errors.push_back("too many file names");
    }
  }
  if (plan.input.empty()) plan.input = "-";
  if (plan.display_name.empty()) plan.display_name = plan.input;

  plan.long_multiply = cpu != "68000" && cpu != "68010";
  std::vector<std::string>& out = plan.clang_args;
  out.push_back(std::string(clang_target));
  out.push_back("-mcpu=" + cpu);
  out.push_back("-S");
  out.push_back("-emit-llvm");
  out.push_back("-nostdlibinc");
  out.push_back("-fno-crash-diagnostics");
  out.push_back("-fno-asynchronous-unwind-tables");
  out.push_back("-fno-ident");
  if (debug) {
    // Line records only: the translator turns them into COFF line numbers;
    // DWARF has no place in a COFF object.
    out.push_back("-gline-directives-only");
    plan.dialect.line_numbers = true;
  }
  out.push_back("-x");
  switch (language) {
    case source_language::c:
      out.push_back("cpp-output");
      break;
    case source_language::cxx:
      out.push_back("c++-cpp-output");
      // No run-time for exceptions, RTTI, thread-safe statics or
      // __cxa_atexit: static destructors go through atexit. The user's own
      // -f options come later and win.
      out.push_back("-fno-exceptions");
      out.push_back("-fno-rtti");
      out.push_back("-fno-threadsafe-statics");
      out.push_back("-fno-use-cxa-atexit");
      break;
    case source_language::objc:
      out.push_back("objective-c-cpp-output");
      break;
    case source_language::assembler:
      out.push_back("assembler");
      break;
  }
  for (std::string& o : options) out.push_back(std::move(o));
  // -fno-integrated-as: inline assembly reaches the output as written, for
  // ozm to assemble (Clang's own parser rejects much of the 680x0's syntax,
  // such as "stop #0x2700").
  plan.codegen_args = {std::string(clang_target), "-mcpu=" + cpu, "-S", "-fno-integrated-as", "-fno-crash-diagnostics",
                       "-Xclang", "-disable-llvm-passes", "-x", "ir"};
  return plan;
}

}  // namespace compilers
