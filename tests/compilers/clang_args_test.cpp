// The argument translation: the words the driver's specs give vorp and the
// compilers proper, and the Clang options they become (Clang's documented
// option names; the processors Clang's 680x0 back end knows).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compilers/clang_args.h"

namespace {

using words = std::vector<std::string>;

// Position of a word, or -1.
long find(const words& w, const std::string& s) {
  auto it = std::find(w.begin(), w.end(), s);
  // Only the first occurrence is reported, so the order checks further down compare the earliest
  // place of each word.
  return it == w.end() ? -1 : it - w.begin();
}

// Whole words have to match, side by side and in order, so an option stays tied to its argument:
// {"-MF", "a.d"} is not found when anything stands between the two. Two separate find calls would
// miss that.
bool has_sequence(const words& w, const words& seq) {
  return std::search(w.begin(), w.end(), seq.begin(), seq.end()) != w.end();
}

// Each row looks for one run of words and leaves the rest of the command open, so an argument list
// can appear twice for different runs. In the row with src/a.c and t.i the dependency target comes
// from the source, with the directory dropped and the suffix replaced: src/a.c gives a.o, not t.o.
// The last row names no file, and Clang then reads standard input through "-".
TEST(clang_args, preprocessor_languages) {
  struct row {
    words args;
    words expected;  // a run of words that must appear
  } rows[] = {
      {{"-lang-c", "a.c"}, {"-x", "c"}},
      {{"-lang-c89", "a.c"}, {"-std=c89"}},
      {{"-lang-objc", "a.m"}, {"-x", "objective-c"}},
      {{"-lang-c++", "a.cc"}, {"-x", "c++"}},
      {{"-lang-asm", "a.S"}, {"-x", "assembler-with-cpp"}},
      {{"-lang-asm", "a.S"}, {"-D__REGISTER_PREFIX__=%", "-D__USER_LABEL_PREFIX__=", "-D__IMMEDIATE_PREFIX__=#"}},
      {{"-lang-c", "-$", "a.c"}, {"-fno-dollars-in-identifiers"}},
      {{"-lang-c", "-traditional", "a.c"}, {"-traditional-cpp"}},
      {{"-lang-c", "-MD", "a.d", "a.c"}, {"-MD", "-MF", "a.d"}},
      {{"-lang-c", "-MD", "a.d", "src/a.c", "t.i"}, {"-MT", "a.o", "src/a.c"}},
      {{"-lang-c", "-MMD", "a.d", "a.c"}, {"-MMD", "-MF", "a.d"}},
      {{"-lang-c", "-M", "-MT", "obj/a.o", "a.c"}, {"-M", "-MT", "obj/a.o", "a.c"}},
      {{"-lang-c", "-MD", "x.d", "-MT", "obj/a.o", "a.c"}, {"-MT", "obj/a.o", "a.c"}},
      {{"-lang-c", "-iprefix", "/p/", "-iwithprefix", "inc", "a.c"}, {"-iprefix", "/p/", "-iwithprefix", "inc"}},
      {{"-lang-c", "-I", "dir", "-D", "X=1", "a.c"}, {"-Idir", "-DX=1"}},
      {{"-lang-c", "a.c", "out.i"}, {"a.c", "-o", "out.i"}},
      {{"-lang-asm", "a.S", "out.s"}, {"-x", "assembler-with-cpp"}},
      {{"-lang-c"}, {"-"}},
  };
  for (const row& r : rows) {
    // The second argument lists the tool chain's own header directories; none are needed to check
    // the translation of the options.
    auto plan = compilers::plan_preprocess(r.args, {});
    EXPECT_TRUE(plan.errors.empty()) << r.args[0];
    EXPECT_TRUE(has_sequence(plan.clang_args, r.expected)) << r.expected[0];
    EXPECT_EQ(plan.clang_args[0], compilers::clang_target);
    EXPECT_NE(find(plan.clang_args, "-E"), -1);
    EXPECT_NE(find(plan.clang_args, "-nostdlibinc"), -1);  // never the host's headers
  }
}

// When the text has to be filtered, Clang gets no -o and so writes to standard output, while the
// file name waits in plan.output. C input needs no filter, and the table above expects -o among
// Clang's own words there.
TEST(clang_args, preprocessed_assembly_is_filtered_on_its_way_out) {
  auto plan = compilers::plan_preprocess({"-lang-asm", "a.S", "out.s"}, {});
  EXPECT_TRUE(plan.filter_markers);
  EXPECT_EQ(plan.output, "out.s");
  EXPECT_EQ(find(plan.clang_args, "-o"), -1);
  auto c = compilers::plan_preprocess({"-lang-c", "a.c", "out.i"}, {});
  EXPECT_FALSE(c.filter_markers);
}

TEST(clang_args, undef_removes_the_compilers_processor_and_format_macros_before_the_drivers) {
  // Of several -D and -U words for one name the last on the command line counts. The driver's
  // -Dmc68000 must therefore follow -Umc68000, or the macro it asks for would be gone.
  auto plan = compilers::plan_preprocess({"-lang-c", "-undef", "-Dmc68000", "-D__mc68000__", "a.c"}, {});
  long undef_elf = find(plan.clang_args, "-U__ELF__");
  long undef_020 = find(plan.clang_args, "-Umc68020");
  long define = find(plan.clang_args, "-Dmc68000");
  // A missing word is -1 and would pass the less-than check below, hence the presence check first.
  ASSERT_NE(undef_elf, -1);
  ASSERT_NE(undef_020, -1);
  EXPECT_LT(undef_elf, define);
  EXPECT_LT(find(plan.clang_args, "-Umc68000"), define);
  EXPECT_LT(find(plan.clang_args, "-U__mc68000__"), find(plan.clang_args, "-D__mc68000__"));
  // Without -undef Clang's own macros stay.
  auto plain = compilers::plan_preprocess({"-lang-c", "a.c"}, {});
  EXPECT_EQ(find(plain.clang_args, "-U__ELF__"), -1);
}

TEST(clang_args, own_headers_come_first_unless_nostdinc) {
  auto plan = compilers::plan_preprocess({"-lang-c", "-isystem", "/user", "a.c"}, {"/tc/include"});
  long ours = find(plan.clang_args, "/tc/include");
  ASSERT_NE(ours, -1);
  // The assert above keeps this index from going below zero. The word before the directory must be
  // -isystem, as a bare directory would be taken for an input file.
  EXPECT_EQ(plan.clang_args[ours - 1], "-isystem");
  // Directories given with -isystem are searched in order, so a header present in both places is
  // taken from /tc/include.
  EXPECT_LT(ours, find(plan.clang_args, "/user"));
  auto bare = compilers::plan_preprocess({"-lang-c", "-nostdinc", "a.c"}, {"/tc/include"});
  EXPECT_EQ(find(bare.clang_args, "/tc/include"), -1);
  EXPECT_NE(find(bare.clang_args, "-nostdinc"), -1);
}

TEST(clang_args, cplusplus_keeps_clangs_own_value) {
  auto plan = compilers::plan_preprocess({"-lang-c++", "-D__cplusplus", "-D__ZEBG__=1", "a.cc"}, {});
  // A -D without a value defines the macro as 1, which would replace the language version Clang
  // puts in __cplusplus. That word is dropped, while other definitions pass.
  EXPECT_EQ(find(plan.clang_args, "-D__cplusplus"), -1);
  EXPECT_NE(find(plan.clang_args, "-D__ZEBG__=1"), -1);
}

TEST(clang_args, preprocessor_errors) {
  struct row {
    words args;
    const char* message;
  } rows[] = {
      {{"-lang-c", "-frobnicate-me", "a.c"}, "unrecognized option `-frobnicate-me'"},
      {{"-lang-c", "-include"}, "missing argument to `-include'"},
      {{"-lang-c", "a.c", "b.i", "c.i"}, "too many file names"},
  };
  // "-frobnicate-me" starts with "-f" and is handed to Clang; a word that
  // is no option family at all is refused here.
  rows[0].args[1] = "-zap";
  rows[0].message = "unrecognized option `-zap'";
  for (const row& r : rows) {
    auto plan = compilers::plan_preprocess(r.args, {});
    // Exactly one error is expected: a bad word must not set off further complaints, and errors[0]
    // below needs an entry to exist. In the last row the first two names are input and output, so
    // c.i is the one too many.
    ASSERT_EQ(plan.errors.size(), 1u) << r.message;
    EXPECT_EQ(plan.errors[0], r.message);
  }
}

TEST(clang_args, processors) {
  struct row {
    const char* option;
    const char* cpu;
  } rows[] = {
      {"-m68000", "68000"},  {"-mc68000", "68000"}, {"-m68302", "68000"}, {"-m68010", "68010"},
      {"-m68020", "68020"},  {"-mc68020", "68020"}, {"-m68030", "68030"}, {"-m68040", "68040"},
      {"-m68060", "68060"},  {"-m68020-40", "68020"}, {"-m68332", "68020"}, {"-mcpu32", "68020"},
  };
  for (const row& r : rows) {
    auto plan = compilers::plan_compile(compilers::source_language::c, {r.option, "a.i", "-o", "a.s"});
    // Relatives without an entry of their own map to a processor Clang knows: 68302 to 68000,
    // 68332 and CPU32 to 68020. The mixed 68020-40 takes the older of its two, whose code is the
    // common ground.
    EXPECT_NE(find(plan.clang_args, std::string("-mcpu=") + r.cpu), -1) << r.option;
  }
  auto plain = compilers::plan_compile(compilers::source_language::c, {"a.i"});
  EXPECT_NE(find(plain.clang_args, "-mcpu=68020"), -1);
  // Inline assembly is left for ozm: Clang does not parse it.
  EXPECT_NE(find(plain.codegen_args, "-fno-integrated-as"), -1);
  // muls.l and mulu.l came with the 68020 (CPU32 has them too).
  EXPECT_TRUE(plain.long_multiply);
  EXPECT_FALSE(compilers::plan_compile(compilers::source_language::c, {"-m68000", "a.i"}).long_multiply);
  EXPECT_FALSE(compilers::plan_compile(compilers::source_language::c, {"-m68010", "a.i"}).long_multiply);
  EXPECT_TRUE(compilers::plan_compile(compilers::source_language::c, {"-mcpu32", "a.i"}).long_multiply);
  EXPECT_TRUE(compilers::plan_compile(compilers::source_language::c, {"-m68060", "a.i"}).long_multiply);
  EXPECT_EQ(compilers::cpu_for_option("-m68881"), "");
}

TEST(clang_args, compiler_options) {
  using compilers::source_language;
  // The plan holds two Clang commands: clang_args turn the source into LLVM IR as text, and
  // codegen_args turn that IR into assembly.
  auto plan = compilers::plan_compile(
      source_language::c, {"t.i", "-m68000", "-msoft-float", "-quiet", "-dumpbase", "x.c", "-O2", "-Wall", "-o", "t.s"});
  EXPECT_TRUE(plan.errors.empty());
  EXPECT_EQ(plan.input, "t.i");
  EXPECT_EQ(plan.output, "t.s");
  EXPECT_EQ(plan.display_name, "x.c");
  EXPECT_TRUE(plan.optimised);
  EXPECT_NE(find(plan.clang_args, "-S"), -1);  // text (IR, then assembly), never an object
  EXPECT_NE(find(plan.clang_args, "-emit-llvm"), -1);
  EXPECT_EQ(plan.opt_level, "-O2");
  EXPECT_TRUE(has_sequence(plan.codegen_args, {"-mcpu=68000", "-S"}));
  // The second command takes IR as its input language and leaves LLVM's passes off, so the
  // optimisation of the IR belongs to the first command.
  EXPECT_TRUE(has_sequence(plan.codegen_args, {"-Xclang", "-disable-llvm-passes", "-x", "ir"}));
  EXPECT_EQ(find(plan.codegen_args, "-emit-llvm"), -1);
  EXPECT_NE(find(plan.clang_args, "-O2"), -1);
  EXPECT_NE(find(plan.clang_args, "-Wall"), -1);
  EXPECT_TRUE(has_sequence(plan.clang_args, {"-x", "cpp-output"}));
  EXPECT_EQ(find(plan.clang_args, "-msoft-float"), -1);
  EXPECT_EQ(find(plan.clang_args, "-quiet"), -1);

  auto o0 = compilers::plan_compile(source_language::c, {"t.i", "-O0"});
  EXPECT_FALSE(o0.optimised);
  EXPECT_EQ(compilers::plan_compile(source_language::c, {"t.i"}).opt_level, "-O0");
  // The last -O word wins, and without one the level is -O0.
  EXPECT_EQ(compilers::plan_compile(source_language::c, {"t.i", "-O3", "-Os"}).opt_level, "-Os");
  EXPECT_EQ(o0.display_name, "t.i");

  auto debug = compilers::plan_compile(source_language::c, {"t.i", "-g"});
  EXPECT_TRUE(debug.dialect.line_numbers);
  // A plain -g is replaced by the option that yields line directives and nothing more, and a later
  // -g0 takes the request back.
  EXPECT_NE(find(debug.clang_args, "-gline-directives-only"), -1);
  EXPECT_EQ(find(debug.clang_args, "-g"), -1);
  EXPECT_FALSE(compilers::plan_compile(source_language::c, {"t.i", "-g", "-g0"}).dialect.line_numbers);

  auto pic = compilers::plan_compile(source_language::c, {"t.i", "-fpic"});
  // Position independence is recorded for the assembly translation instead of being handed to
  // Clang. The later word decides here too: -fno-pic cancels -fPIC.
  EXPECT_TRUE(pic.dialect.position_independent);
  EXPECT_EQ(find(pic.clang_args, "-fpic"), -1);  // Clang's GOT references have no place here
  EXPECT_FALSE(compilers::plan_compile(source_language::c, {"t.i", "-fPIC", "-fno-pic"}).dialect.position_independent);

  auto cxx = compilers::plan_compile(source_language::cxx, {"t.ii", "+e1", "-frtti"});
  EXPECT_TRUE(has_sequence(cxx.clang_args, {"-x", "c++-cpp-output"}));
  long no_rtti = find(cxx.clang_args, "-fno-rtti");
  ASSERT_NE(no_rtti, -1);
  EXPECT_LT(no_rtti, find(cxx.clang_args, "-frtti"));  // the user's choice comes later and wins
  EXPECT_NE(find(cxx.clang_args, "-fno-exceptions"), -1);
  EXPECT_EQ(find(cxx.clang_args, "+e1"), -1);

  auto objc = compilers::plan_compile(source_language::objc, {"t.mi", "-lang-objc", "-gen-decls"});
  EXPECT_TRUE(objc.errors.empty());
  EXPECT_TRUE(has_sequence(objc.clang_args, {"-x", "objective-c-cpp-output"}));

  auto bad = compilers::plan_compile(source_language::c, {"t.i", "u.i", "-o"});
  // Planning goes on after the first error, so both are reported, in the order they were met. The
  // assert protects the indexing below.
  ASSERT_EQ(bad.errors.size(), 2u);
  EXPECT_EQ(bad.errors[0], "too many file names");
  EXPECT_EQ(bad.errors[1], "missing argument to `-o'");
}

}  // namespace
