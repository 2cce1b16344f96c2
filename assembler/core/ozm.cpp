/*
 * Runs one assembly from the command line to the exit status. ozm_main sets up the symbol, frag,
 * section and directive tables and connects the modules through hooks, then parse_args turns the
 * options into the shared settings and a file list. perform_an_assembly_pass reads the sources,
 * after which the error and warning counts decide whether the object is kept or discarded. The
 * order matters: the tables exist before the --defsym symbols are created, and those symbols exist
 * before the first source line is read. The counts are tested again after the object has been
 * written, because writing it can report more errors.
 */
#include "assembler/core/ozm.h"

#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assembler/core/cond.h"
#include "assembler/core/data.h"
#include "assembler/core/directive_table.h"
#include "assembler/core/directives.h"
#include "assembler/core/expr.h"
#include "assembler/core/fixups.h"
#include "assembler/core/frags.h"
#include "assembler/core/input.h"
#include "assembler/core/lex.h"
#include "assembler/core/listing.h"
#include "assembler/core/macros.h"
#include "assembler/core/messages.h"
#include "assembler/core/option_parser.h"
#include "assembler/core/section_history.h"
#include "assembler/core/settings.h"
#include "assembler/core/statements.h"
#include "assembler/core/string_buffer.h"
#include "assembler/core/symbols.h"
#include "assembler/object/coff_debug.h"
#include "assembler/object/coff_directives.h"
#include "assembler/object/coff_sections.h"
#include "assembler/object/coff_writer.h"
#include "assembler/object/stabs.h"
#include "assembler/m68k/floats.h"
#include "assembler/m68k/m68k.h"
#include "assembler/m68k/m68k_directives.h"
#include "assembler/m68k/m68k_options.h"

#ifndef OZM_VERSION
// Used only when the build does not define OZM_VERSION itself.
#define OZM_VERSION "1.2.0"
#endif

namespace {

constexpr const char* target_alias = "m68k-coff";

// Codes of the long options the assembler handles itself (above any letter).
enum : int {
  // Target options go through the same switch in parse_args, so a target code equal to one of
  // these would be taken by the case there and never reach md_parse_option.
  option_help = 256,
  option_nocpp,
  option_statistics,
  option_version,
  option_dump_config,
  option_verbose,
  option_emulation,
  option_defsym,
};

constexpr const char* own_short_options = "JLMRWZfa::DI:o:vwX";

// Keeps the version line to a single print when -v, --verbose and --version are combined or
// repeated.
bool version_printed = false;

void print_version() {
  if (version_printed) return;
  version_printed = true;
  std::fprintf(stderr, "ZEB assembler version %s (%s)\n", OZM_VERSION, target_alias);
}

void show_usage(std::FILE* stream, const char* name) {
  std::fprintf(stream, "Usage: %s [option...] [asmfile...]\n", name);
  std::fputs(
      "Options:\n"
      "-a[sub-option...]\tturn on listings\n"
      "  Sub-options [default hls]:\n"
      "  d\tomit debugging directives\n"
      "  h\tinclude high-level source\n"
      "  l\tinclude assembly\n"
      "  n\tomit forms processing\n"
      "  s\tinclude symbols\n"
      "  =file set listing file name (must be last sub-option)\n",
      stream);
  std::fputs(
      "-D\t\t\tproduce assembler debugging messages\n"
      "--defsym SYM=VAL\tdefine symbol SYM to given value\n"
      "-f\t\t\tskip whitespace and comment preprocessing\n"
      "--help\t\t\tshow this message and exit\n"
      "-I DIR\t\t\tadd DIR to search list for .include directives\n"
      "-J\t\t\tdon't warn about signed overflow\n"
      "-K\t\t\twarn when differences altered for long displacements\n"
      "-L\t\t\tkeep local symbols (starting with `L')\n",
      stream);
  std::fputs(
      "-M,--mri\t\tassemble in MRI compatibility mode\n"
      "-nocpp\t\t\tignored\n"
      "-o OBJFILE\t\tname the object-file output OBJFILE (default a.out)\n"
      "-R\t\t\tfold data section into text section\n"
      "--statistics\t\tprint maximum bytes and total seconds used\n"
      "--version\t\tprint assembler version number and exit\n"
      "-W\t\t\tsuppress warnings\n"
      "-w\t\t\tignored\n"
      "-X\t\t\tignored\n",
      stream);
  std::fputs("-Z\t\t\tgenerate object file even after errors\n", stream);
  // The target appends its own options, so the text above covers just the common ones.
  md_show_usage(stream);
}

// Letters add flags and none are cleared, so "-al -as" selects both assembly and symbols. The
// argument is null for a plain "-a", which is then read as an empty string.
void parse_listing_options(const char* argument) {
  for (const char* p = argument ? argument : ""; *p; ++p) {
    switch (*p) {
      case 'd': settings.listing_flags |= listing_omit_debug; break;
      case 'h': settings.listing_flags |= listing_include_source; break;
      case 'l': settings.listing_flags |= listing_include_assembly; break;
      case 'n': settings.listing_flags |= listing_omit_forms; break;
      case 's': settings.listing_flags |= listing_include_symbols; break;
      case '=':
        settings.listing_file_name = p + 1;
        // The file name takes the rest of the word, so the scan has to stop here. For "=x.lst" the
        // length is 6 and p moves 5 on to the final 't'; the loop's ++p then reaches the
        // terminator.
        p += std::strlen(p) - 1;
        break;
      default: report_fatal("invalid listing option `%c'", *p);
    }
  }
  // Applies when no flag has been set so far, as with "-a" or "-a=x.lst". A plain "-a" after "-ad"
  // therefore leaves the flags as they are.
  if (settings.listing_flags == 0) settings.listing_flags = listing_default;
}

// strtol with automatic base, limited to the 32-bit range; trailing text is
// ignored.
std::int32_t defsym_value(const char* text) {
  errno = 0;
  long long value = std::strtoll(text, nullptr, 0);
  // Clears the ERANGE that strtoll sets on overflow, so that a later system error message does not
  // pick it up.
  errno = 0;
  // Out-of-range values are clamped, not wrapped: 0xFFFFFFFF gives 2147483647, not -1. In range,
  // base 0 makes "0x10" 16 and "010" 8.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// Takes the list by value and returns it with one request added, so the caller moves its list in
// and assigns the result back.
std::vector<defsym_request> parse_defsym(const char* argument,
                                         std::vector<defsym_request> requests) {
  // Splits at the first '=': "A=B=1" gives the name "A" and the text "B=1", whose value is 0
  // because no digits lead it.
  const char* equals = std::strchr(argument, '=');
  if (!equals) report_fatal("bad defsym; format is --defsym name=value");
  requests.push_back({std::string(argument, equals), defsym_value(equals + 1)});
  return requests;
}

}  // namespace

std::vector<defsym_request> defsym_requests;

std::vector<std::string> parse_args(int argc, char** argv) {
  // The parser keeps only views of this string and of the table below, so both must outlive it.
  std::string short_options = std::string(own_short_options) + md_shortopts;
  // A prefix must fit one name only: "--vers" selects version, but "--ver" fits both version and
  // verbose. "mri" returns 'M' and so shares the case of the short option.
  std::vector<long_option_row> long_options{
      {"help", long_option_row::none, option_help},
      {"mri", long_option_row::none, 'M'},
      {"nocpp", long_option_row::none, option_nocpp},
      {"statistics", long_option_row::none, option_statistics},
      {"version", long_option_row::none, option_version},
      {"dump-config", long_option_row::none, option_dump_config},
      {"verbose", long_option_row::none, option_verbose},
      {"emulation", long_option_row::required, option_emulation},
      {"defsym", long_option_row::required, option_defsym},
  };
  for (const md_long_option& row : md_long_options())
    long_options.push_back(
        {row.name, row.has_argument ? long_option_row::required : long_option_row::none, row.code});

  std::vector<std::string> files{argv[0]};
  option_parser parser(argc, argv, short_options, long_options);
  for (int code; (code = parser.next()) != option_parser::end;) {
    const char* argument = parser.argument();
    switch (code) {
      case option_parser::operand:
        files.emplace_back(std::strcmp(argument, "-") == 0 ? "" : argument);
        break;
      case 'J': settings.no_signed_overflow_warnings = true; break;
      case 'L': settings.keep_locals = true; break;
      case 'M': settings.mri_mode = true; break;
      case 'R': settings.data_in_text = true; break;
      case 'W': no_warnings = true; break;
      case 'Z': settings.warnings_block_output = true; break;
      case 'f': settings.no_scrub = true; break;
      case 'a': parse_listing_options(argument); break;
      case 'D': settings.debug_messages = true; break;
      case 'I': settings.include_dirs.emplace_back(argument); break;
      case 'o': settings.output_file_name = argument; break;
      case 'v':
      case option_verbose: print_version(); break;
      case 'w':
      case 'X':
      case option_nocpp: break;
      case option_statistics: settings.show_statistics = true; break;
      case option_help:
        show_usage(stdout, argv[0]);
        std::exit(0);
      case option_version:
        print_version();
        std::exit(0);
      case option_dump_config:
        std::fprintf(stderr, "alias = %s\n", target_alias);
        std::fprintf(stderr, "canonical = %s\n", "m68k-unknown-coff");
        std::fprintf(stderr, "cpu-type = %s\n", "m68k");
        std::fprintf(stderr, "dax-target = %s\n", "coff-m68k");
        std::exit(0);
      case option_emulation: report_fatal("emulations not handled in this configuration");
      // Requests are only recorded here; ozm_main creates the symbols after all options have been
      // read.
      case option_defsym: defsym_requests = parse_defsym(argument, std::move(defsym_requests)); break;
      default:
        // Codes without a case above go to the target, and so does the parser's '?', whose message
        // is already printed. If the target declines the code, the run ends with status 1.
        if (!md_parse_option(code, argument)) std::exit(1);
    }
  }
  return files;
}

namespace {

// The directive table, from the lists of every directive family: the
// target's first, then the object format's, then the standard lists.
void build_directive_table() {
  pseudo_table_begin();
  pseudo_table_insert(target_pseudo_list(), "md", false);
  pseudo_table_insert(object_pseudo_list(), "obj", true);
  pseudo_table_insert(coff_debug_pseudo_list(), "obj", true);
  pseudo_table_insert(standard_pseudo_list(), "standard", true);
  pseudo_table_insert(data_pseudo_list(), "standard", true);
  pseudo_table_insert(cond_pseudo_list(), "standard", true);
  pseudo_table_insert(macro_pseudo_list(), "standard", true);
  pseudo_table_insert(listing_pseudo_list(), "standard", true);
  pseudo_table_insert(stabs_pseudo_list(), "standard", true);
  pseudo_table_set_special({.end = dir_end,
                            .values = dir_values,
                            .space = dir_space,
                            .float_values = dir_float_values});
}

// The macro facility's expression evaluator: one expression at `start` in
// `text`; the statement reader's position is kept.
std::size_t evaluate_macro_expression(string_buffer& text, std::size_t start, const char* message,
                                      std::int32_t* value) {
  // The macro code can call this in the middle of a statement, so the reader's position is put
  // back before returning.
  char* saved = input_pos;
  char* base = text.terminate();
  // A start beyond the text is clamped to its end: with 4 characters and start 9, scanning begins
  // at offset 4, on the terminator.
  input_pos = base + std::min(start, text.size());
  expression e;
  expr(0, e);
  // A non-constant result is reported but does not stop the evaluation: the value is still stored
  // and the end offset still returned.
  if (e.op != expr_kind::constant) report_error("%s", message);
  *value = e.number;
  // Offset in the text where the expression scan stopped. It has to be computed before input_pos
  // is restored.
  std::size_t end = static_cast<std::size_t>(input_pos - base);
  input_pos = saved;
  return end;
}

// Sections 1, 2 and 3 must be .text, .data and .bss; then every file of the
// list is read in order (standard input when the list names none).
void perform_an_assembly_pass(const std::vector<std::string>& files) {
  // The last column is the line number handed to internal_abort; it does not follow the lines of
  // this source.
  static constexpr struct {
    const char* name;
    segment expected;
    int line;
  } fixed_sections[] = {{".text", seg_text, 770}, {".data", seg_data, 772}, {".bss", seg_bss, 774}};
  for (const auto& section : fixed_sections)
    if (section_by_name(section.name, 0) != section.expected)
      internal_abort("ozm", section.line, "perform_an_assembly_pass");
  subseg_set_rest(seg_text, 0);
  section_history_reset();
  md_begin();
  // Element 0 is the program name, so a size of 1 means that no input file was given.
  if (files.size() <= 1) {
    read_source_file("");
    return;
  }
  for (std::size_t i = 1; i < files.size(); ++i) read_source_file(files[i].c_str());
}

// Removes the object file of a failed run, and an old file of that name.
// Only a plain file (or a link) is removed: an output such as /dev/null or
// a named pipe is left alone.
void remove_output_file() {
  // lstat looks at a link itself and not at its target, so a link is removed while the file it
  // points to stays. When nothing of that name exists, there is nothing to do.
  const char* name = settings.output_file_name.c_str();
  struct stat info;
  if (::lstat(name, &info) != 0) return;
  if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) std::remove(name);
}

// Ends a failed run, both from ozm_main and as the fatal cleanup. The writer's output is dropped
// before the file is removed.
void discard_output_file() {
  output_discard();
  remove_output_file();
}

}  // namespace

int ozm_main(int argc, char** argv) {
  auto start = std::chrono::steady_clock::now();
  // Static, because program_name keeps pointing at the name; writable, because argv is a char**.
  static char fallback_name[] = "ozm";
  static char* fallback_argv[] = {fallback_name, nullptr};
  // With an argc of 0 there is no usable argv[0], yet parse_args and the statistics read it
  // without a test.
  if (argc < 1) {
    argc = 1;
    argv = fallback_argv;
  }
  program_name = argv[0];
  // Set before the options are parsed, so that -o can replace it.
  settings.output_file_name = "a.out";

  symbol_begin();
  frag_start();
  subsections_begin();
  coff_sections_begin();
  build_directive_table();
  // The object format's directive state: no definition open, an empty
  // structure-tag table.
  coff_debug_begin();
  directives_set_file_symbol_hook(make_file_symbol);
  data_set_float_converter(md_atof);
  statements_set_hooks({.should_skip = cond_should_skip,
                        .conditions_open = cond_open_flag(),
                        .try_macro = try_macro_call,
                        .macros_defined = macros_defined_flag(),
                        .new_file = listing_new_file,
                        .new_statement = listing_new_statement});
  listing_begin();
  coff_set_file_name_listener(listing_mark_source_file);
  coff_set_ln_listener(listing_mark_source_line);

  std::vector<std::string> files = parse_args(argc, argv);
  // From here on a run that ends early leaves no object behind.
  report_set_fatal_cleanup(discard_output_file);
  // Done before any source is read, so the first statement can already use these symbols.
  for (const defsym_request& request : defsym_requests)
    symbol_define_absolute(request.name, request.value);

  input_begin();
  fixup_set_position_provider(current_source_position);
  expr_init();
  // Needs the final MRI setting, so it cannot move above parse_args.
  macro_setup(settings.mri_mode, evaluate_macro_expression);
  m68k_init_after_args();

  perform_an_assembly_pass(files);

  // Reads the count anew at each call, so warnings from writing the object are included in the
  // later tests. Under -W warnings are not counted and so never block.
  auto blocked = [] { return settings.warnings_block_output && warnings_so_far() > 0; };
  bool kept = any_file_started() && errors_so_far() == 0 && !blocked();
  if (kept) emit_object_file();
  // Runs for failed assemblies too, and after the object has been emitted, so that warnings and
  // errors from that step have been reported before the listing is finished.
  listing_finish(settings.listing_file_name.c_str());
  // Errors and warnings found while the object was written (fixups applied
  // at output time, field ranges, relocation counts) fail the run as well.
  kept = kept && errors_so_far() == 0 && !blocked();
  if (kept) {
    output_close(settings.output_file_name.c_str());
  } else {
    discard_output_file();
  }
  // The object's fate is settled by now; with the cleanup still installed, a later fatal error
  // would delete a finished object.
  report_set_fatal_cleanup(nullptr);
  input_end();

  if (settings.show_statistics) {
    auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
    // Microseconds are split into seconds and a six-digit fraction: 1000005 prints as 1.000005.
    std::fprintf(stderr, "%s: total time in assembly: %ld.%06ld\n", argv[0],
                 static_cast<long>(elapsed / 1000000), static_cast<long>(elapsed % 1000000));
    // Adds the heap's main arena and the blocks malloc mapped by itself. Pool chunks that
    // page_memory maps directly bypass malloc and are not included.
    struct mallinfo2 heap = mallinfo2();
    std::fprintf(stderr, "%s: data size %ld\n", argv[0],
                 static_cast<long>(heap.arena + heap.hblkhd));
  }
  // The counts are read once more, so an error counted while the output or input was being closed
  // still gives status 1.
  return errors_so_far() > 0 || blocked() ? 1 : 0;
}
