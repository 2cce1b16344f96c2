/*
 * Walks argv once, from left to right, and turns each word into a change to one link_options
 * record. A word that is not an option joins the input list as a file; any other is looked up in a
 * static table, whose row says how the argument is found and which switch case stores it. Files,
 * libraries and group markers share one list, so their order on the command line survives. Help
 * and version requests are held back until the last word has been read, while a bad word ends the
 * walk at once and leaves the record partly filled.
 */
#include "linker/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "linker/diag.h"

namespace {

// Ids for the switch in parse_options. Several spellings may share one id, as -r, -i and
// --relocatable do, so a new alias needs a table row and no new case.
enum class opt {
  output, entry, library_dir, library, script, ttext, tdata, tbss, relocatable, strip_all,
  strip_debug, discard_all, discard_locals, trace, undefined, omagic, nmagic, map_stdout,
  map_file, defsym, oformat, gc_sections, no_gc_sections, print_gc_sections, start_group,
  end_group, help, version, verbose, gap_fill, static_link, ignored
};

// How an option takes its argument: none; in the next word or glued to the
// name (-oFILE, -Ttext=ADDR, --defsym=S=E); or only glued (-lNAME style is
// handled as "joined_or_separate" too).
enum class arg_style { none, separate_or_joined, separate_or_equals };

// One spelling of an option. The name includes its dashes, since find_option compares it with the
// start of the word as typed.
struct option_row {
  const char* name;
  arg_style style;
  opt id;
};

// Longer names first where one is a prefix of another (-Ttext before -T).
constexpr option_row option_table[] = {
    {"-Ttext", arg_style::separate_or_equals, opt::ttext},
    {"-Tdata", arg_style::separate_or_equals, opt::tdata},
    {"-Tbss", arg_style::separate_or_equals, opt::tbss},
    {"-Map", arg_style::separate_or_equals, opt::map_file},
    {"--Map", arg_style::separate_or_equals, opt::map_file},
    {"--output", arg_style::separate_or_equals, opt::output},
    {"--entry", arg_style::separate_or_equals, opt::entry},
    {"--library-path", arg_style::separate_or_equals, opt::library_dir},
    {"--library", arg_style::separate_or_equals, opt::library},
    {"--script", arg_style::separate_or_equals, opt::script},
    {"--undefined", arg_style::separate_or_equals, opt::undefined},
    {"--defsym", arg_style::separate_or_equals, opt::defsym},
    {"--oformat", arg_style::separate_or_equals, opt::oformat},
    {"--gap-fill", arg_style::separate_or_equals, opt::gap_fill},
    {"--relocatable", arg_style::none, opt::relocatable},
    {"--strip-all", arg_style::none, opt::strip_all},
    {"--strip-debug", arg_style::none, opt::strip_debug},
    {"--discard-all", arg_style::none, opt::discard_all},
    {"--discard-locals", arg_style::none, opt::discard_locals},
    {"--trace", arg_style::none, opt::trace},
    {"--omagic", arg_style::none, opt::omagic},
    {"--nmagic", arg_style::none, opt::nmagic},
    {"--print-map", arg_style::none, opt::map_stdout},
    {"--gc-sections", arg_style::none, opt::gc_sections},
    {"--no-gc-sections", arg_style::none, opt::no_gc_sections},
    {"--print-gc-sections", arg_style::none, opt::print_gc_sections},
    {"--start-group", arg_style::none, opt::start_group},
    {"--end-group", arg_style::none, opt::end_group},
    {"-(", arg_style::none, opt::start_group},
    {"-)", arg_style::none, opt::end_group},
    {"--help", arg_style::none, opt::help},
    {"--version", arg_style::none, opt::version},
    {"--verbose", arg_style::none, opt::verbose},
    {"-static", arg_style::none, opt::static_link},
    {"-Bstatic", arg_style::none, opt::static_link},
    {"-o", arg_style::separate_or_joined, opt::output},
    {"-e", arg_style::separate_or_joined, opt::entry},
    {"-L", arg_style::separate_or_joined, opt::library_dir},
    {"-l", arg_style::separate_or_joined, opt::library},
    {"-T", arg_style::separate_or_joined, opt::script},
    {"-u", arg_style::separate_or_joined, opt::undefined},
    {"-r", arg_style::none, opt::relocatable},
    {"-i", arg_style::none, opt::relocatable},
    {"-s", arg_style::none, opt::strip_all},
    {"-S", arg_style::none, opt::strip_debug},
    {"-x", arg_style::none, opt::discard_all},
    {"-X", arg_style::none, opt::discard_locals},
    {"-t", arg_style::none, opt::trace},
    {"-N", arg_style::none, opt::omagic},
    {"-n", arg_style::none, opt::nmagic},
    {"-M", arg_style::none, opt::map_stdout},
    {"-v", arg_style::none, opt::verbose},
    {"-V", arg_style::none, opt::verbose},
};

struct format_row {
  const char* name;
  output_format format;
};
constexpr format_row format_table[] = {
    {"elf32-m68k", output_format::elf}, {"elf", output_format::elf},
    {"coff-m68k", output_format::coff}, {"m68k-coff", output_format::coff},
    {"coff", output_format::coff},      {"srec", output_format::srec},
    {"binary", output_format::binary},
};

// Finds the row for `word`; sets `glued` to the argument written in the same
// word (after the name, or after "=" for separate_or_equals options).
const option_row* find_option(std::string_view word, std::optional<std::string>& glued) {
  // The first row that fits wins, so table order decides between overlapping names. -Ttext=0x1000
  // stops at the -Ttext row, while -Tboard.ld passes the three address rows and reaches -T with
  // board.ld as its argument.
  for (const option_row& row : option_table) {
    std::string_view name = row.name;
    if (word == name) {
      glued.reset();
      return &row;
    }
    if (!word.starts_with(name)) continue;
    std::string_view rest = word.substr(name.size());
    if (row.style == arg_style::separate_or_joined) {
      glued = std::string(rest);
      return &row;
    }
    // Without the equals sign the row does not fit and the search goes on. The cut is made at the
    // first one, so --defsym=a=b gives a=b, and --entry= gives an empty argument that still counts
    // as present.
    if (row.style == arg_style::separate_or_equals && rest.starts_with('=')) {
      glued = std::string(rest.substr(1));
      return &row;
    }
  }
  // Rows of style none fit by equality alone, so flags cannot be bundled: -rs matches no row and
  // ends here.
  return nullptr;
}

}  // namespace

std::optional<output_format> output_format_by_name(const std::string& name) {
  for (const format_row& row : format_table)
    if (name == row.name) return row.format;
  return std::nullopt;
}

// strtoull with base 0 picks the radix from the prefix, so 0x10 is 16, 010 is 8 and 10 is ten. Bad
// input gives an empty result, and the message is left to the caller.
std::optional<std::uint32_t> parse_address(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoull reports overflow through errno and does not clear it on success, so a value left from
  // an earlier call would look like a failure.
  errno = 0;
  unsigned long long value = std::strtoull(begin, &end, 0);
  // end still at begin means no digits were read. The minus test is needed because strtoull
  // accepts a sign and negates the result as an unsigned number.
  if (end == begin || errno != 0 || *begin == '-') return std::nullopt;
  // The suffix scales a 64-bit value, so the limit below sees products beyond 32 bits: 4095M gives
  // 4293918720 and passes, 4096M gives 4294967296 and is refused.
  if (*end == 'K' || *end == 'k') {
    value *= 1024;
    ++end;
  } else if (*end == 'M' || *end == 'm') {
    value *= 1024 * 1024;
    ++end;
  }
  if (*end != '\0' || value > 0xffffffffULL) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

option_action parse_options(int argc, char** argv, link_options& options) {
  bool in_group = false;
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    // A lone dash counts as a file name, not as an option, and so does an empty word.
    if (word.empty() || word[0] != '-' || word == "-") {
      options.inputs.push_back({input_item::kind::file, std::string(word)});
      continue;
    }
    std::optional<std::string> glued;
    const option_row* row = find_option(word, glued);
    if (!row) {
      diag_error("unrecognized option '%s'", argv[i]);
      diag_info("use the --help option for usage information");
      return option_action::fail;
    }
    std::string arg;
    if (row->style != arg_style::none) {
      // Tests whether an argument was glued on, not whether it has text: --output= yields an empty
      // name and does not swallow the next word.
      if (glued) {
        arg = *glued;
      } else if (i + 1 < argc) {
        // The next word is taken whatever it looks like, so -o -r writes to a file called -r.
        // Advancing i keeps the loop from reading it a second time as an option or input.
        arg = argv[++i];
      } else {
        diag_error("option '%s' requires an argument", argv[i]);
        return option_action::fail;
      }
    }
    // Shared by the three section address options. It leaves the slot empty on bad text and names
    // the option through the row, as the address may stand in a word of its own.
    auto address = [&](std::optional<std::uint32_t>& slot) {
      slot = parse_address(arg);
      if (!slot) diag_error("invalid address '%s' for %s", arg.c_str(), row->name);
      return slot.has_value();
    };
    switch (row->id) {
      case opt::output: options.output = arg; break;
      case opt::entry: options.entry = arg; break;
      case opt::library_dir: options.library_dirs.push_back(arg); break;
      case opt::library: options.inputs.push_back({input_item::kind::library, arg}); break;
      case opt::script: options.scripts.push_back(arg); break;
      case opt::ttext: if (!address(options.text_address)) return option_action::fail; break;
      case opt::tdata: if (!address(options.data_address)) return option_action::fail; break;
      case opt::tbss: if (!address(options.bss_address)) return option_action::fail; break;
      case opt::relocatable: options.relocatable = true; break;
      case opt::strip_all: options.strip_all = true; break;
      case opt::strip_debug: options.strip_debug = true; break;
      case opt::discard_all: options.discard_all = true; break;
      case opt::discard_locals: options.discard_locals = true; break;
      case opt::trace: options.trace = true; break;
      case opt::undefined: options.undefined.push_back(arg); break;
      case opt::omagic: options.omagic = true; break;
      case opt::nmagic: options.nmagic = true; break;
      case opt::map_stdout: options.map_stdout = true; break;
      case opt::map_file: options.map_file = arg; break;
      case opt::defsym: {
        // Splits at the first equals sign, so a=b==c defines a as b==c. An equals sign in front
        // leaves no symbol name and is refused.
        auto eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) {
          diag_error("--defsym needs SYMBOL=EXPRESSION, not '%s'", arg.c_str());
          return option_action::fail;
        }
        options.defsyms.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
        break;
      }
      case opt::oformat: {
        auto format = output_format_by_name(arg);
        if (!format) {
          diag_error("unknown output format '%s' (known: elf32-m68k, coff-m68k, srec, binary)",
                     arg.c_str());
          return option_action::fail;
        }
        options.format = format;
        break;
      }
      case opt::gap_fill: {
        auto value = parse_address(arg);
        // parse_address limits the value to 32 bits; a fill is one byte, so 0xff passes and 256 is
        // refused. The cast to int then cannot change it.
        if (!value || *value > 0xff) {
          diag_error("invalid gap fill byte '%s'", arg.c_str());
          return option_action::fail;
        }
        options.gap_fill = static_cast<int>(*value);
        break;
      }
      case opt::gc_sections: options.gc_sections = true; break;
      case opt::no_gc_sections: options.gc_sections = false; break;
      case opt::print_gc_sections: options.print_gc_sections = true; break;
      case opt::start_group:
        // One flag is enough to track groups because a group inside another is refused.
        if (in_group) {
          diag_error("nested --start-group");
          return option_action::fail;
        }
        in_group = true;
        options.inputs.push_back({input_item::kind::group_start, {}});
        break;
      case opt::end_group:
        if (!in_group) {
          diag_error("--end-group without --start-group");
          return option_action::fail;
        }
        in_group = false;
        options.inputs.push_back({input_item::kind::group_end, {}});
        break;
      case opt::help: help = true; break;
      case opt::version: version = true; break;
      case opt::verbose: options.verbose = true; break;
      case opt::static_link: case opt::ignored: break;
    }
  }
  // A group still open at the last word is closed here, so each start marker in the list has its
  // end marker.
  if (in_group) options.inputs.push_back({input_item::kind::group_end, {}});
  // Help takes precedence over version whichever came first. An invalid word anywhere on the line
  // has already returned fail, even behind --help.
  if (help) return option_action::help;
  if (version) return option_action::version;
  return option_action::link;
}

void print_help() {
  // Written out by hand, so a change to option_table or to a default in link_options has to be
  // repeated in this text.
  std::fputs(
      "Usage: zelk [option...] file...\n"
      "Links COFF objects and archives for the m68k into a program or an object.\n"
      "  -o FILE             output file (default a.out)\n"
      "  -e SYM              entry point (default start, else _start, else .text)\n"
      "  -L DIR              add DIR to the library search list\n"
      "  -lNAME              search libNAME.a on the library search list\n"
      "  -T SCRIPT           read a linker script\n"
      "  -Ttext ADDR, -Tdata ADDR, -Tbss ADDR\n"
      "                      address of .text, .data, .bss\n"
      "  -r                  relocatable output (a COFF object)\n"
      "  -s, -S              strip all symbols, strip debugging information\n"
      "  -x, -X              discard all local symbols, the temporary ones\n"
      "  -t                  print the name of every file read\n"
      "  -u SYM              start with SYM undefined\n"
      "  -N, -n              data right after text (no page alignment)\n"
      "  -M, -Map FILE       print a link map on standard output, into FILE\n"
      "  --defsym SYM=EXPR   define a symbol\n"
      "  --oformat FORMAT    elf32-m68k (default), coff-m68k, srec, binary\n"
      "  --gap-fill BYTE     fill byte for gaps in binary output (default 0)\n"
      "  --gc-sections       drop input sections nothing refers to\n"
      "  --print-gc-sections list the dropped sections\n"
      "  --start-group ARCHIVES --end-group\n"
      "                      search the archives again until nothing changes\n"
      "  -v, --verbose       print the version line\n"
      "  --help, --version   print and exit\n",
      stdout);
}

void print_version() { std::printf("zelk (ozm tool chain) %s\n", OZM_VERSION); }
