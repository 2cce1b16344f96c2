/*
 * Holds the driver's default command templates and the code that lets specs files change them.
 * builtin() fills a spec_set and builtin_languages() a language table; load_specs_file() reads a
 * file and apply_specs_text() redefines specs and appends rows on top of both. Searches of the
 * table run from its end, so a later row beats an earlier one with the same suffix.
 * select_language() therefore sees the rows of a specs file only if it is called after the file is
 * loaded.
 */
#include "driver/builtin_specs.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "driver/diagnostics.h"

namespace vyr {

namespace {

// Built-in spec texts. In them \t is a tab and \n ends a command.
constexpr std::string_view spec_asm =
    "%{m68851}%{mno-68851}%{m68881}%{mno-68881}%{msoft-float:-mno-68881 }%{m68000}%{mc68000}%{m68010}%{m68020}%{mc68020}%{m68030}%{m68040}%{m68020-40:-mc68040}%{m68302}%{m68332}%{!m68000:%{!mc68000:%{!m68010:%{!mc68020:%{!m68020:%{!m68030:%{!m68040:%{!m68020-40:%{!m68302:%{!m68332:-mc68020}}}}}}}}}}";
// Passes -m68302 on as -m68000 and -m68332 as -m68020 -mnobitfield. -m68000 and -m68332 also bring
// -msoft-float unless -m68881 is given. The nested negations at the end add -m68020 when none of
// the ten processor switches is present.
constexpr std::string_view spec_zorn =
    "%{m68000:%{!m68881:-msoft-float }}%{m68302:-m68000}%{m68332:-m68020 -mnobitfield %{!m68881:-msoft-float}}%{!m68000:%{!mc68000:%{!m68010:%{!mc68020:%{!m68020:%{!m68030:%{!m68040:%{!m68020-40:%{!m68302:%{!m68332:-m68020}}}}}}}}}}";
// The processor names without leading underscores are left out under -ansi, while the underscored
// ones are defined either way. Without a processor switch the 68020 names are chosen, which must
// agree with the default in spec_zorn.
constexpr std::string_view spec_vorp =
    "%{!mc68000:%{!m68000:%{!m68332:%{!msoft-float:%{mfpa:-D__HAVE_FPA__ }%{!mfpa:-D__HAVE_68881__ }}}}}%{!ansi:%{m68010:-Dmc68010 }%{m68020:-Dmc68020 }%{mc68020:-Dmc68020 }%{m68030:-Dmc68030 }%{m68040:-Dmc68040 }%{m68020-40:-Dmc68020 -Dmc68030 -Dmc68040 }%{m68302:-Dmc68302 }%{m68332:-Dmc68332 }%{!mc68000:%{!m68000:%{!m68010:%{!mc68020:%{!m68020:%{!m68030:%{!m68040:%{!m68020-40:%{!m68302:%{!m68332:-Dmc68020 }}}}}}}}}}}%{m68010:-D__mc68010__ -D__mc68010 }%{m68020:-D__mc68020__ -D__mc68020 }%{mc68020:-D__mc68020__ -D__mc68020 }%{m68030:-D__mc68030__ -D__mc68030 }%{m68040:-D__mc68040__ -D__mc68040 }%{m68020-40:-D__mc68020__ -D__mc68030__ -D__mc68040__ -D__mc68020 -D__mc68030 -D__mc68040 }%{m68302:-D__mc68302__ -D__mc68302 }%{m68332:-D__mc68332__ -D__mc68332 }%{!mc68000:%{!m68000:%{!m68010:%{!mc68020:%{!m68020:%{!m68030:%{!m68040:%{!m68020-40:%{!m68302:%{!m68332:-D__mc68020__ -D__mc68020 }}}}}}}}}}";
constexpr std::string_view spec_link_command =
    "%{!fsyntax-only:  %{!c:%{!M:%{!MM:%{!E:%{!S:zelk %l %X %{o*} %{A} %{d} %{e*} %{m} %{N} %{n} \t\t\t%{r} %{s} %{t} %{u*} %{x} %{z} %{Z}\t\t\t%{!A:%{!nostdlib:%{!nostartfiles:%S}}}\t\t\t%{static:} %{L*} %D %{T*} %o\t\t\t%{!nostdlib:%{!nodefaultlibs:%G %L %G}}\t\t\t%{!A:%{!nostdlib:%{!nostartfiles:%E}}}\n }}}}}}";
// The preprocessing half of the C row. Unless -pipe is given its output is %g.i, and row_c_text2
// must name the same file as its input. With -E, -M or -MM the second half is empty and the output
// follows -o instead.
constexpr std::string_view row_c_text1 =
    "vorp -lang-c%{ansi:89} %{nostdinc*} %{C} %{v} %{A*} %{I*} %{P} %I\t%{C:%{!E:%eZEB C does not support -C without using -E}}\t%{M} %{MM} %{MD:-MD %b.d} %{MMD:-MMD %b.d} %{MG}        -undef -D__ZEBC__=%v1 -D__ZEBC_MINOR__=%v2\t%{ansi:-trigraphs -$ -D__STRICT_ANSI__}\t%{!undef:%{!ansi:%p} %P} %{trigraphs}         %c %{O*:%{!O0:-D__OPTIMIZE__}} %{traditional} %{ftraditional:-traditional}        %{traditional-vorp:-traditional}\t%{g*} %{W*} %{w} %{pedantic*} %{H} %{d*} %C %{D*} %{U*} %{i*} %Z        %i %{!M:%{!MM:%{!E:%{!pipe:%g.i}}}}%{E:%W{o*}}%{M:%W{o*}}%{MM:%W{o*}} |\n";
constexpr std::string_view row_c_text2 =
    "%{!M:%{!MM:%{!E:zorn %{!pipe:%g.i} %1 \t\t   %{!Q:-quiet} -dumpbase %b.c %{d*} %{m*} %{a}\t\t   %{g*} %{O*} %{W*} %{w} %{pedantic*} %{ansi} \t\t   %{traditional} %{v:-version} %{pg:-p} %{p} %{f*}\t\t   %{aux-info*}\t\t   %{pg:%{fomit-frame-pointer:%e-pg and -fomit-frame-pointer are incompatible}}\t\t   %{S:%W{o*}%{!o*:-o %b.s}}%{!S:-o %{|!pipe:%g.s}} |\n              %{!S:ozm %a %Y\t\t      %{c:%W{o*}%{!o*:-o %w%b%O}}%{!c:-o %d%w%u%O}                      %{!pipe:%g.s} %A\n }}}}";
// Standard input has no suffix that tells its language, so it can only be preprocessed: without -E
// the text comes down to an error message.
constexpr std::string_view row_stdin_text1 =
    "%{E:vorp -lang-c%{ansi:89} %{nostdinc*} %{C} %{v} %{A*} %{I*} %{P} %I\t%{C:%{!E:%eZEB C does not support -C without using -E}}\t%{M} %{MM} %{MD:-MD %b.d} %{MMD:-MMD %b.d} %{MG}        -undef -D__ZEBC__=%v1 -D__ZEBC_MINOR__=%v2\t%{ansi:-trigraphs -$ -D__STRICT_ANSI__}\t%{!undef:%{!ansi:%p} %P} %{trigraphs}        %c %{O*:%{!O0:-D__OPTIMIZE__}} %{traditional} %{ftraditional:-traditional}        %{traditional-vorp:-traditional}\t%{g*} %{W*} %{w} %{pedantic*} %{H} %{d*} %C %{D*} %{U*} %{i*} %Z        %i %W{o*}}    %{!E:%e-E required when input is from standard input}";
constexpr std::string_view row_objc_text1 =
    "vorp -lang-objc %{nostdinc*} %{C} %{v} %{A*} %{I*} %{P} %I\t%{C:%{!E:%eZEB C does not support -C without using -E}}\t%{M} %{MM} %{MD:-MD %b.d} %{MMD:-MMD %b.d} %{MG}        -undef -D__OBJC__ -D__ZEBC__=%v1 -D__ZEBC_MINOR__=%v2\t %{ansi:-trigraphs -$ -D__STRICT_ANSI__}\t%{!undef:%{!ansi:%p} %P} %{trigraphs}        %c %{O*:%{!O0:-D__OPTIMIZE__}} %{traditional} %{ftraditional:-traditional}        %{traditional-vorp:-traditional}\t%{g*} %{W*} %{w} %{pedantic*} %{H} %{d*} %C %{D*} %{U*} %{i*} %Z        %i %{!M:%{!MM:%{!E:%{!pipe:%g.i}}}}%{E:%W{o*}}%{M:%W{o*}}%{MM:%W{o*}} |\n";
constexpr std::string_view row_objc_text2 =
    "%{!M:%{!MM:%{!E:zornet %{!pipe:%g.i} %1 \t\t   %{!Q:-quiet} -dumpbase %b.m %{d*} %{m*} %{a}\t\t   %{g*} %{O*} %{W*} %{w} %{pedantic*} %{ansi} \t\t   %{traditional} %{v:-version} %{pg:-p} %{p} %{f*}     \t\t   -lang-objc %{gen-decls} \t\t   %{aux-info*}\t\t   %{pg:%{fomit-frame-pointer:%e-pg and -fomit-frame-pointer are incompatible}}\t\t   %{S:%W{o*}%{!o*:-o %b.s}}%{!S:-o %{|!pipe:%g.s}} |\n              %{!S:ozm %a %Y\t\t      %{c:%W{o*}%{!o*:-o %w%b%O}}%{!c:-o %d%w%u%O}                      %{!pipe:%g.s} %A\n }}}}";
constexpr std::string_view row_c_header_text1 =
    "%{!E:%eCompilation of header file requested}     vorp %{nostdinc*} %{C} %{v} %{A*} %{I*} %{P} %I\t%{C:%{!E:%eZEB C does not support -C without using -E}}\t %{M} %{MM} %{MD:-MD %b.d} %{MMD:-MMD %b.d} %{MG}        -undef -D__ZEBC__=%v1 -D__ZEBC_MINOR__=%v2\t %{ansi:-trigraphs -$ -D__STRICT_ANSI__}\t%{!undef:%{!ansi:%p} %P} %{trigraphs}        %c %{O*:%{!O0:-D__OPTIMIZE__}} %{traditional} %{ftraditional:-traditional}        %{traditional-vorp:-traditional}\t%{g*} %{W*} %{w} %{pedantic*} %{H} %{d*} %C %{D*} %{U*} %{i*} %Z        %i %W{o*}";
constexpr std::string_view row_vorp_output_text1 =
    "%{!M:%{!MM:%{!E:zorn %i %1 %{!Q:-quiet} %{d*} %{m*} %{a}\t\t\t%{g*} %{O*} %{W*} %{w} %{pedantic*} %{ansi}\t\t\t%{traditional} %{v:-version} %{pg:-p} %{p} %{f*}\t\t\t%{aux-info*}\t\t\t%{pg:%{fomit-frame-pointer:%e-pg and -fomit-frame-pointer are incompatible}}\t\t\t%{S:%W{o*}%{!o*:-o %b.s}}%{!S:-o %{|!pipe:%g.s}} |\n\t\t     %{!S:ozm %a %Y\t\t\t     %{c:%W{o*}%{!o*:-o %w%b%O}}%{!c:-o %d%w%u%O}\t\t\t     %{!pipe:%g.s} %A\n }}}}";
constexpr std::string_view row_assembler_text1 =
    "%{!M:%{!MM:%{!E:%{!S:ozm %a %Y\t\t            %{c:%W{o*}%{!o*:-o %w%b%O}}%{!c:-o %d%w%u%O}\t\t\t    %i %A\n }}}}";
constexpr std::string_view row_assembler_with_vorp_text1 =
    "vorp -lang-asm %{nostdinc*} %{C} %{v} %{A*} %{I*} %{P} %I\t%{C:%{!E:%eZEB C does not support -C without using -E}}\t%{M} %{MM} %{MD:-MD %b.d} %{MMD:-MMD %b.d} %{MG} %{trigraphs}        -undef -$ %{!undef:%p %P} -D__ASSEMBLER__         %c %{O*:%{!O0:-D__OPTIMIZE__}} %{traditional} %{ftraditional:-traditional}        %{traditional-vorp:-traditional}\t%{g*} %{W*} %{w} %{pedantic*} %{H} %{d*} %C %{D*} %{U*} %{i*} %Z        %i %{!M:%{!MM:%{!E:%{!pipe:%g.s}}}}%{E:%W{o*}}%{M:%W{o*}}%{MM:%W{o*}} |\n";
constexpr std::string_view row_assembler_with_vorp_text2 =
    "%{!M:%{!MM:%{!E:%{!S:ozm %a %Y                    %{c:%W{o*}%{!o*:-o %w%b%O}}%{!c:-o %d%w%u%O}\t\t    %{!pipe:%g.s} %A\n }}}}";
constexpr std::string_view row_cxx_text1 =
    "vorp -lang-c++ %{nostdinc*} %{C} %{v} %{A*} %{I*} %{P} %I\t%{C:%{!E:%eZEB C++ does not support -C without using -E}}\t%{M} %{MM} %{MD:-MD %b.d} %{MMD:-MMD %b.d} %{MG}\t-undef -D__ZEBC__=%v1 -D__ZEBG__=%v1 -D__cplusplus -D__ZEBC_MINOR__=%v2\t%{ansi:-trigraphs -$ -D__STRICT_ANSI__} %{!undef:%{!ansi:%p} %P}        %c %{O*:%{!O0:-D__OPTIMIZE__}} %{traditional} %{ftraditional:-traditional}        %{traditional-vorp:-traditional} %{trigraphs}\t%{g*} %{W*} %{w} %{pedantic*} %{H} %{d*} %C %{D*} %{U*} %{i*} %Z        %i %{!M:%{!MM:%{!E:%{!pipe:%g.ii}}}}%{E:%W{o*}}%{M:%W{o*}}%{MM:%W{o*}} |\n";
constexpr std::string_view row_cxx_text2 =
    "%{!M:%{!MM:%{!E:zornik %{!pipe:%g.ii} %1 %2\t\t\t    %{!Q:-quiet} -dumpbase %b.cc %{d*} %{m*} %{a}\t\t\t    %{g*} %{O*} %{W*} %{w} %{pedantic*} %{ansi}\t\t\t    %{traditional} %{v:-version} %{pg:-p} %{p}\t\t\t    %{f*} %{+e*} %{aux-info*}\t\t\t    %{pg:%{fomit-frame-pointer:%e-pg and -fomit-frame-pointer are incompatible}}\t\t\t    %{S:%W{o*}%{!o*:-o %b.s}}%{!S:-o %{|!pipe:%g.s}}|\n              %{!S:ozm %a %Y\t\t      %{c:%W{o*}%{!o*:-o %w%b%O}}%{!c:-o %d%w%u%O}                      %{!pipe:%g.s} %A\n }}}}";
constexpr std::string_view row_cxx_vorp_output_text1 =
    "%{!M:%{!MM:%{!E:zornik %i %1 %2 %{!Q:-quiet} %{d*} %{m*} %{a}\t\t\t    %{g*} %{O*} %{W*} %{w} %{pedantic*} %{ansi}\t\t\t    %{traditional} %{v:-version} %{pg:-p} %{p}\t\t\t    %{f*} %{+e*} %{aux-info*}\t\t\t    %{pg:%{fomit-frame-pointer:%e-pg and -fomit-frame-pointer are incompatible}}\t\t\t    %{S:%W{o*}%{!o*:-o %b.s}}%{!S:-o %{|!pipe:%g.s}} |\n\t            %{!S:ozm %a %Y\t\t\t    %{c:%W{o*}%{!o*:-o %w%b%O}}%{!c:-o %d%w%u%O}\t\t\t    %{!pipe:%g.s} %A\n }}}}";

constexpr std::string_view spec_lib = "%{!shared:%{g*:-lg} %{!p:%{!pg:-lc}}%{p:-lc_p}%{pg:-lc_p}}";
constexpr std::string_view spec_libvyr = "%{!shared:-lvyr}";
constexpr std::string_view spec_signed_char = "%{funsigned-char:-D__CHAR_UNSIGNED__}";
constexpr std::string_view spec_predefines = "-Dmc68000";

// The library variants: directory, then the switch conditions.
constexpr std::string_view multilib_entries[] = {
    ". !m68000 !m68332 !m68302 !mc68000 !m68020 !m68040 !mc68020 !m68881 !msoft-float;"
    "m68000 m68000 !m68020 !m68040 !mc68020 !m68881 !msoft-float;"
    "m68000 m68332 !m68020 !m68040 !mc68020 !m68881 !msoft-float;"
    "m68000 m68302 !m68020 !m68040 !mc68020 !m68881 !msoft-float;"
    "m68000 mc68000 !m68020 !m68040 !mc68020 !m68881 !msoft-float;"
    "m68020 !m68000 !m68332 !m68302 !mc68000 m68020 !m68881 !msoft-float;"
    "m68020 !m68000 !m68332 !m68302 !mc68000 m68040 !m68881 !msoft-float;"
    "m68020 !m68000 !m68332 !m68302 !mc68000 mc68020 !m68881 !msoft-float;"
    "m68881 !m68000 !m68332 !m68302 !mc68000 !m68020 !m68040 !mc68020 m68881 !msoft-float;"
    "msoft-float !m68000 !m68332 !m68302 !mc68000 !m68020 !m68040 !mc68020 !m68881 msoft-float;"
    "m68000/m68881 m68000 !m68020 !m68040 !mc68020 m68881 !msoft-float;"
    "m68000/m68881 m68332 !m68020 !m68040 !mc68020 m68881 !msoft-float;"
    "m68000/m68881 m68302 !m68020 !m68040 !mc68020 m68881 !msoft-float;"
    "m68000/m68881 mc68000 !m68020 !m68040 !mc68020 m68881 !msoft-float;"
    "m68000/msoft-float m68000 !m68020 !m68040 !mc68020 !m68881 msoft-float;"
    "m68000/msoft-float m68332 !m68020 !m68040 !mc68020 !m68881 msoft-float;"
    "m68000/msoft-float m68302 !m68020 !m68040 !mc68020 !m68881 msoft-float;"
    "m68000/msoft-float mc68000 !m68020 !m68040 !mc68020 !m68881 msoft-float;"
    "m68020/m68881 !m68000 !m68332 !m68302 !mc68000 m68020 m68881 !msoft-float;"
    "m68020/m68881 !m68000 !m68332 !m68302 !mc68000 m68040 m68881 !msoft-float;"
    "m68020/m68881 !m68000 !m68332 !m68302 !mc68000 mc68020 m68881 !msoft-float;"
    "m68020/msoft-float !m68000 !m68332 !m68302 !mc68000 m68020 !m68881 msoft-float;"
    "m68020/msoft-float !m68000 !m68332 !m68302 !mc68000 m68040 !m68881 msoft-float;"
    "m68020/msoft-float !m68000 !m68332 !m68302 !mc68000 mc68020 !m68881 msoft-float;"
};

// The named specs that have a variable of their own, in -dumpspecs order.
struct spec_variable {
  std::string_view name;
  std::string spec_set::*member;  // null for "cross_compile"
};

// link_command has no row here, so dump_specs() does not print it and apply_specs_text() has to
// assign it directly. A new spec member needs a row before a specs file can set it.
constexpr spec_variable spec_variables[] = {
    {"asm", &spec_set::asm_spec},
    {"asm_final", &spec_set::asm_final},
    {"vorp", &spec_set::vorp},
    {"zorn", &spec_set::zorn},
    {"zornik", &spec_set::zornik},
    {"endfile", &spec_set::endfile},
    {"link", &spec_set::link},
    {"lib", &spec_set::lib},
    {"libvyr", &spec_set::libvyr},
    {"startfile", &spec_set::startfile},
    {"switches_need_spaces", &spec_set::switches_need_spaces},
    {"signed_char", &spec_set::signed_char},
    {"predefines", &spec_set::predefines},
    {"cross_compile", nullptr},
    {"multilib", &spec_set::multilib},
};

// One default language row. A suffix starting with "@" names a language instead of a file ending,
// and a text1 starting with "@" is an alias for such a row. Otherwise the two texts are
// consecutive parts of one command template, the second empty when one is enough.
struct builtin_row {
  std::string_view suffix;
  std::string_view text1;
  std::string_view text2;
};

// Suffixes are compared with case: .c is C but .C is C++, and .S is preprocessed but .s is not.
const builtin_row builtin_rows[] = {
    {".c", "@c", ""},
    {"@c", row_c_text1, row_c_text2},
    {"-", row_stdin_text1, ""},
    {".m", "@objective-c", ""},
    {"@objective-c", row_objc_text1, row_objc_text2},
    {".h", "@c-header", ""},
    {"@c-header", row_c_header_text1, ""},
    {".i", "@vorp-output", ""},
    {"@vorp-output", row_vorp_output_text1, ""},
    {".s", "@assembler", ""},
    {"@assembler", row_assembler_text1, ""},
    {".S", "@assembler-with-vorp", ""},
    {"@assembler-with-vorp", row_assembler_with_vorp_text1, row_assembler_with_vorp_text2},
    {".cc", "@c++", ""},
    {".cxx", "@c++", ""},
    {".vorp", "@c++", ""},
    {".c++", "@c++", ""},
    {".C", "@c++", ""},
    {"@c++", row_cxx_text1, row_cxx_text2},
    {".ii", "@c++-vorp-output", ""},
    {"@c++-vorp-output", row_cxx_vorp_output_text1, ""},
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Skips spaces, tabs, newlines and "#" comments. A run of three newlines is
// an entry separator: skipping stops at the second of them.
size_t skip_blanks(std::string_view buf, size_t p) {
  while (p < buf.size()) {
    // Lets an entry have an empty text. For "*lib:" followed by three newlines, the skip after the
    // colon stops at the second newline; the search for the end of the text then meets a blank
    // line at once, instead of running on into the next entry.
    if (buf[p] == '\n' && p + 2 < buf.size() && buf[p + 1] == '\n' && buf[p + 2] == '\n')
      return p + 1;
    if (is_blank(buf[p])) {
      ++p;
    } else if (buf[p] == '#') {
      while (p < buf.size() && buf[p] != '\n') ++p;
      if (p < buf.size()) ++p;
    } else {
      break;
    }
  }
  return p;
}

// A specs file entry without the colon after its name or without its text:
// the message names the file and the line of the entry.
[[noreturn]] void malformed(std::string_view file, size_t line, size_t offset) {
  // The line is the one on which the entry starts, while the offset counts from the start of the
  // buffer and tells where reading stopped.
  driver_fatal(std::string(file) + ":" + std::to_string(line) + ": specs file malformed after " +
               std::to_string(offset) + " characters");
}

// Removes backslash-newline pairs and "#" comments (the newline stays).
std::string clean_spec_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // The two lines are joined with nothing between them, so any space needed must be in the text.
    // A backslash at the end of a comment goes away with the comment and joins nothing.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
      i += 2;
    } else if (text[i] == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else {
      out += text[i++];
    }
  }
  return out;
}

const language_entry* find_language_row(const language_table& table, std::string_view language) {
  // The result points into the table and is valid only until a row is added, so select_language()
  // hands out copies.
  for (auto row = table.rbegin(); row != table.rend(); ++row) {
    const std::string& s = row->suffix;
    if (s.size() == language.size() + 1 && s[0] == '@' && std::string_view(s).substr(1) == language)
      return &*row;
  }
  return nullptr;
}

}  // namespace

// Copies the constant texts into strings that specs files can change later. Specs not assigned
// here keep what their declarations give them. Nothing is added to named or origins; define_spec()
// and apply_specs_text() do that.
spec_set spec_set::builtin() {
  spec_set s;
  s.asm_spec = spec_asm;
  s.vorp = spec_vorp;
  s.zorn = spec_zorn;
  s.lib = spec_lib;
  s.libvyr = spec_libvyr;
  s.signed_char = spec_signed_char;
  s.predefines = spec_predefines;
  s.cross_compile = 1;
  // The literals have no commas between them and so form a single array element. Each variant ends
  // in its own semicolon, which keeps them apart in the joined string.
  for (std::string_view entry : multilib_entries) s.multilib += entry;
  s.link_command = spec_link_command;
  return s;
}

// Gives the record of the entry applied last for this spec, or null when there is none. The name
// is passed without its star, as apply_specs_text() stores it. The pointer is lost when origins
// grows.
const spec_origin* spec_set::origin_of(std::string_view spec) const {
  for (auto it = origins.rbegin(); it != origins.rend(); ++it)
    if (it->spec == spec) return &*it;
  return nullptr;
}

const std::string* spec_set::find_named(std::string_view name) const {
  for (const named_spec& n : named)
    if (n.name == name) return &n.text;
  return nullptr;
}

// Keeps the text in the named list and, for a name in spec_variables, copies it to the member too.
// Writing a member directly would leave find_named() with a different text.
void spec_set::define_spec(std::string_view name, std::string_view text) {
  named_spec* entry = nullptr;
  for (named_spec& n : named)
    if (n.name == name) entry = &n;
  if (entry == nullptr) {
    // The pointer is taken after the insertion, since inserting may move the elements.
    named.insert(named.begin(), named_spec{std::string(name), std::string()});
    entry = &named.front();
  }
  // A plus sign followed by white space appends. If the entry holds "-lc", the text "+ -lm" makes
  // it "-lc -lm": only the plus is dropped, and the space stays as the separator. A plus without
  // white space after it is ordinary text and replaces the old one.
  if (text.size() >= 2 && text[0] == '+' && std::isspace(static_cast<unsigned char>(text[1])))
    entry->text += text.substr(1);
  else
    entry->text = std::string(text);
  for (const spec_variable& v : spec_variables) {
    if (v.name != name) continue;
    // This member is a number, and atoi gives 0 for text that does not begin with one.
    if (v.member == nullptr)
      cross_compile = std::atoi(entry->text.c_str());
    else
      this->*v.member = entry->text;
  }
}

language_table builtin_languages() {
  language_table table;
  table.reserve(std::size(builtin_rows));
  for (const builtin_row& r : builtin_rows) {
    language_entry e;
    e.suffix = r.suffix;
    e.specs[0] = r.text1;
    e.specs[1] = r.text2;
    table.push_back(std::move(e));
  }
  return table;
}

std::optional<language_entry> select_language(const language_table& table, std::string_view name,
                                              std::string_view language) {
  if (!language.empty()) {
    if (const language_entry* row = find_language_row(table, language)) return *row;
    // There is no return here, so after the report the choice falls back to the suffix of the
    // name.
    driver_error("language %s not recognized", language);
  }
  const language_entry* match = nullptr;
  for (auto row = table.rbegin(); row != table.rend(); ++row) {
    const std::string& s = row->suffix;
    // For "foo.c" and ".c" the last 2 of 5 characters are compared. The size test is strict, so a
    // file called just ".c" does not match the ".c" row. An empty suffix matches every non-empty
    // name, which is how a nameless specs entry takes all inputs and hides the rows before it.
    if ((s == "-" && name == "-") ||
        (s.size() < name.size() && name.substr(name.size() - s.size()) == s)) {
      match = &*row;
      break;
    }
  }
  // A name that fits no row is not reported; the caller learns of it from the empty result.
  if (match == nullptr) return std::nullopt;
  // An alias row names a language; follow it to that language's row. A
  // chain of aliases is followed at most as many steps as there are rows,
  // so a circular one cannot hang the driver.
  const language_entry* target = match;
  for (size_t hops = 0; !target->specs[0].empty() && target->specs[0][0] == '@'; ++hops) {
    std::string_view lang = std::string_view(target->specs[0]).substr(1);
    // Running out of hops counts as a missing language, so a circular alias ends in the same
    // message.
    const language_entry* next = hops < table.size() ? find_language_row(table, lang) : nullptr;
    if (next == nullptr) {
      driver_error("language %s not recognized", lang);
      return std::nullopt;
    }
    target = next;
  }
  if (target == match) return *match;
  // The result joins the suffix of the file's row with the commands of the language: for foo.c,
  // ".c" with the texts of the "@c" row.
  language_entry resolved;
  resolved.suffix = match->suffix;
  resolved.specs = target->specs;
  return resolved;
}

// An entry is a name, a colon and a text up to a blank line or the end of the buffer. A starred
// name sets a spec, another name adds a language row. Entries take effect one by one, so those
// before a malformed entry are already applied when malformed() is called.
void apply_specs_text(spec_set& specs, language_table& table, std::string_view buffer,
                      std::string_view file) {
  // The buffer ends at its first NUL, as a C string would.
  buffer = buffer.substr(0, buffer.find('\0'));
  size_t p = 0;
  size_t line = 1;
  size_t counted_to = 0;  // newlines before here are in `line`
  for (;;) {
    p = skip_blanks(buffer, p);
    if (p >= buffer.size()) break;
    for (; counted_to < p; ++counted_to)
      if (buffer[counted_to] == '\n') ++line;
    size_t colon = p;
    while (colon < buffer.size() && buffer[colon] != ':' && buffer[colon] != '\n') ++colon;
    // The colon must stand on the same line as the name.
    if (colon >= buffer.size() || buffer[colon] != ':') malformed(file, line, colon);
    size_t name_end = colon;
    while (name_end > p && (buffer[name_end - 1] == ' ' || buffer[name_end - 1] == '\t')) --name_end;
    std::string name(buffer.substr(p, name_end - p));
    p = skip_blanks(buffer, colon + 1);
    // At least two characters must be left, so an entry cut off right after its colon is an error
    // and not an empty text.
    if (p + 1 >= buffer.size()) malformed(file, line, p);
    size_t end = p;
    // A single newline is part of the text, since it ends a command; only two in a row end the
    // entry. A lone newline at the very end of the buffer is therefore kept in the last text.
    while (end < buffer.size() && !(buffer[end] == '\n' && end + 1 < buffer.size() && buffer[end + 1] == '\n'))
      ++end;
    std::string text = clean_spec_text(buffer.substr(p, end - p));
    p = end;

    // A nameless entry is a language row that every input matches and the
    // link command both.
    specs.origins.push_back(spec_origin{!name.empty() && name[0] == '*' ? name.substr(1) : name, std::string(file), line});
    if (name.empty()) specs.origins.push_back(spec_origin{"link_command", std::string(file), line});
    if (!name.empty() && name[0] == '*') {
      // Through define_spec() this text would reach only the named list and not the member, as the
      // name is not in spec_variables.
      if (name == "*link_command")
        specs.link_command = text;
      else
        specs.define_spec(std::string_view(name).substr(1), text);
    } else {
      // The whole text goes into the first part, even when it holds several commands. A text
      // starting with "@" makes the row an alias, which select_language() resolves later, so the
      // language it names may be defined further down.
      language_entry row;
      row.suffix = name;
      row.specs[0] = text;
      table.push_back(std::move(row));
    }
    if (name.empty()) specs.link_command = text;
  }
}

// Failing to open, measure or read the file is fatal, so a caller with an optional specs file must
// check that it exists first.
void load_specs_file(spec_set& specs, language_table& table, const std::string& path, bool verbose) {
  if (verbose) std::fprintf(stderr, "Reading specs from %s\n", path.c_str());
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) driver_system_fatal(path);
  struct stat info {};
  // Asks about the open file and not the path, so the size belongs to the file being read even if
  // the path is replaced meanwhile.
  if (fstat(fileno(file.get()), &info) != 0) driver_system_fatal(path);
  std::string buffer(static_cast<size_t>(info.st_size), '\0');
  // A short read need not set errno; clearing it keeps an older value from being taken for the
  // cause.
  errno = 0;
  // Fewer bytes than expected is a failure, so a truncated text is not parsed. An empty file skips
  // the read and changes nothing.
  if (!buffer.empty() && std::fread(buffer.data(), 1, buffer.size(), file.get()) != buffer.size())
    driver_system_fatal(path);
  file.reset();
  apply_specs_text(specs, table, buffer, path);
}

// Writes the specs in the form apply_specs_text() reads. An empty text leaves three newlines after
// the colon, which skip_blanks() recognises, so it is read back as empty. Language rows and specs
// held only in the named list are not written.
std::string dump_specs(const spec_set& specs) {
  std::string out;
  for (const spec_variable& v : spec_variables) {
    out += '*';
    out += v.name;
    out += ":\n";
    out += v.member == nullptr ? std::to_string(specs.cross_compile) : specs.*v.member;
    out += "\n\n";
  }
  return out;
}

}  // namespace vyr
