/*
 * Prints a decoded COFF object as text, one function for each view, to the stream the caller
 * passes. A table ties each view's option letter and description to its printer, and the command
 * line program picks rows from it and calls them. The printers share small helpers that turn
 * section numbers, symbol indexes and name fields into readable labels. A reference that leads
 * nowhere becomes a label such as "not a symbol", so a damaged object can still be printed to the
 * end. Names read from the object are escaped before they are printed. The object is only read, so
 * the views do not depend on each other or on their order.
 */
#include "tools/ozdump/coff_dump.h"

#include <string>
#include <string_view>

namespace {

// The order of the rows is the order of the output, whatever order the options were given in. Each
// letter must be unique, since the first match wins, and t cannot be used because main takes it
// for the time stamp before it searches here.
constexpr dump_view views[] = {
    {'h', "file header and section headers", &dump_headers},
    {'s', "section contents", &dump_contents},
    {'r', "relocations", &dump_relocations},
    {'l', "line numbers", &dump_line_numbers},
    {'y', "symbols with their auxiliary entries", &dump_symbols},
    {'S', "string table", &dump_strings},
};

// Names from the file, with anything but printable ASCII escaped so that the
// output stays one clean line per item.
std::string printable(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  // The bytes are taken as unsigned so that values from 0x80 up compare as 128 to 255 and print as
  // two hex digits, not as a sign-extended number.
  for (unsigned char c : text) {
    // Doubled so that a backslash in a name cannot be mistaken for the start of an escape made
    // below.
    if (c == '\\') {
      result += "\\\\";
    } else if (c >= 0x20 && c < 0x7f) {
      result += static_cast<char>(c);
    } else {
      // Room for the backslash, the x, two hex digits and the closing null. Byte 1 in a local
      // label name, for example, comes out as \x01.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      result += escape;
    }
  }
  return result;
}

std::string section_name(const coff_scnhdr& header) {
  // The name field has a fixed size and no closing null when the name fills it, so it is viewed
  // with its length and not as a C string.
  std::string_view raw(header.name.data(), header.name.size());
  // When there is no null, find returns npos and substr keeps the whole field.
  return printable(raw.substr(0, raw.find('\0')));
}

// A name area's text, with its string-table offset when it has one.
template <std::size_t N>
std::string name_text(const coff_object& object, const coff_name_field<N>& name) {
  if (name.is_inline()) return printable(name.text());
  std::uint32_t offset = name.string_offset();
  std::optional<std::string_view> text = object.string_at(offset);
  // A failed lookup gives a label that shows the offset, so the rest of the line is still printed.
  if (!text) return "<bad string offset " + std::to_string(offset) + ">";
  return printable(*text) + " (string offset " + std::to_string(offset) + ")";
}

std::string symbol_label(const coff_object& object, std::int32_t index) {
  // Tested before the cast below, which would turn -1 into 4294967295.
  if (index < 0) return "none";
  const coff_symbol_data* symbol = object.symbol_at(static_cast<std::uint32_t>(index));
  // Symbol indexes also count auxiliary entries, so an index can lie inside the table and still
  // not name a symbol.
  if (!symbol) return "not a symbol";
  std::optional<std::string_view> name = object.symbol_name(symbol->entry);
  // Unlike name_text, this leaves out the string offset of a good name, which keeps the label
  // short inside a relocation or line number entry.
  return name ? printable(*name) : "<bad string offset " +
                                       std::to_string(symbol->entry.name.string_offset()) + ">";
}

std::string section_number_label(const coff_object& object, std::int16_t scnum) {
  switch (scnum) {
    case coff_section_undefined: return "undefined";
    case coff_section_absolute: return "absolute";
    case coff_section_debug: return "debug";
    default: break;
  }
  // Section numbers start at 1, so number 1 is sections[0]. With three sections, 3 is the last
  // valid number and 4 falls through to the text below. The sign is tested first because the cast
  // would make a negative number huge.
  if (scnum > 0 && static_cast<std::size_t>(scnum) <= object.sections.size())
    return section_name(object.sections[static_cast<std::size_t>(scnum) - 1].header);
  return "no such section";
}

// The caller passes the number counted from 1, which matches the section numbers in the symbol
// table. Addresses and flags are printed in hex, sizes, counts and file offsets in decimal.
void print_section_header(std::FILE* out, unsigned number, const coff_scnhdr& h) {
  std::fprintf(out, "section %u header\n", number);
  std::fprintf(out, "  name: %s\n", section_name(h).c_str());
  std::fprintf(out, "  physical address: 0x%08x\n", h.physical_address);
  std::fprintf(out, "  virtual address: 0x%08x\n", h.virtual_address);
  std::fprintf(out, "  size: %u\n", h.size);
  std::fprintf(out, "  contents offset: %u\n", h.contents_offset);
  std::fprintf(out, "  relocations offset: %u\n", h.relocs_offset);
  std::fprintf(out, "  line numbers offset: %u\n", h.lines_offset);
  std::fprintf(out, "  relocation count: %u\n", h.reloc_count);
  std::fprintf(out, "  line number count: %u\n", h.line_count);
  std::fprintf(out, "  flags: 0x%08x\n", h.flags);
}

// An auxiliary entry does not say what it holds, so its layout is worked out from the type and
// storage class of the symbol that owns it. The index is the entry's own place in the symbol
// table.
void print_aux(std::FILE* out, const coff_object& object, const coff_symbol_data& symbol,
               std::uint32_t index, const coff_auxent& aux) {
  const unsigned type = symbol.entry.type;
  const int sclass = symbol.entry.sclass;
  std::fprintf(out, "  [%u] aux ", index);
  switch (coff_aux_layout_for(type, sclass)) {
    case coff_aux_layout::file:
      std::fprintf(out, "file name: %s\n", name_text(object, aux.file.name).c_str());
      return;
    case coff_aux_layout::section:
      std::fprintf(out, "section length: %u, relocations: %u, line numbers: %u\n",
                   aux.section.length, aux.section.reloc_count, aux.section.line_count);
      return;
    case coff_aux_layout::symbol:
      // The only layout that goes on below the switch; the other two have finished their line and
      // returned.
      break;
  }
  const coff_aux_symbol& s = aux.sym;
  std::fprintf(out, "tag index: %u, ", s.tag_index);
  // COFF keeps the function size in the same bytes as the line number and size pair, so only the
  // reading that fits the type is printed.
  if (coff_aux_has_function_size(type))
    std::fprintf(out, "function size: %u, ", s.function_size);
  else
    std::fprintf(out, "line number: %u, size: %u, ", s.line_number, s.size);
  // These bytes are shared as well: either a line pointer and end index, or four array dimensions.
  if (coff_aux_has_scope(type, sclass))
    std::fprintf(out, "line pointer: %u, end index: %u, ", s.line_pointer, s.end_index);
  else
    std::fprintf(out, "dimensions: %u %u %u %u, ", s.dimensions[0], s.dimensions[1],
                 s.dimensions[2], s.dimensions[3]);
  // Printed last for every symbol layout. It ends the line, so the pieces before it can all finish
  // with a comma and a blank.
  std::fprintf(out, "tv index: %u\n", s.tv_index);
}

}  // namespace

// The span refers to a static array, so callers may keep pointers to its rows, and main compares
// such pointers to see which views were chosen.
std::span<const dump_view> dump_views() { return views; }

void dump_headers(std::FILE* out, const coff_object& object, const dump_settings& settings) {
  const coff_filehdr& h = object.header;
  std::fprintf(out, "file header\n");
  std::fprintf(out, "  magic: 0x%04x\n", h.magic);
  std::fprintf(out, "  section count: %u\n", h.section_count);
  // The only use of the settings in the views; the other printers leave the parameter unnamed.
  if (settings.show_time_stamp) std::fprintf(out, "  time stamp: %u\n", h.time_stamp);
  std::fprintf(out, "  symbol table offset: %u\n", h.symbol_table_offset);
  std::fprintf(out, "  symbol count: %u\n", h.symbol_count);
  std::fprintf(out, "  optional header size: %u\n", h.optional_header_size);
  std::fprintf(out, "  flags: 0x%04x\n", h.flags);
  // Three cases: a decoded header is printed in full, one that has a size but was not decoded gets
  // its byte count, and a size of 0 prints nothing.
  if (object.optional_header) {
    const coff_aouthdr& a = *object.optional_header;
    std::fprintf(out, "optional header\n");
    std::fprintf(out, "  magic: 0x%04x\n", a.magic);
    std::fprintf(out, "  version: %u\n", a.version);
    std::fprintf(out, "  text size: %u\n", a.text_size);
    std::fprintf(out, "  data size: %u\n", a.data_size);
    std::fprintf(out, "  bss size: %u\n", a.bss_size);
    std::fprintf(out, "  entry: 0x%08x\n", a.entry);
    std::fprintf(out, "  text start: 0x%08x\n", a.text_start);
    std::fprintf(out, "  data start: 0x%08x\n", a.data_start);
  } else if (h.optional_header_size != 0) {
    std::fprintf(out, "optional header: %u bytes, not decoded\n", h.optional_header_size);
  }
  for (std::size_t i = 0; i < object.sections.size(); ++i)
    print_section_header(out, static_cast<unsigned>(i + 1), object.sections[i].header);
}

void dump_contents(std::FILE* out, const coff_object& object, const dump_settings&) {
  if (object.sections.empty()) std::fprintf(out, "section contents: none\n");
  for (std::size_t i = 0; i < object.sections.size(); ++i) {
    const coff_section_data& section = object.sections[i];
    std::fprintf(out, "section %zu contents (%s)\n", i + 1, section_name(section.header).c_str());
    // A section can have a size in its header and no bytes in the file, as .bss does.
    if (section.contents.empty()) {
      std::fprintf(out, "  none\n");
      continue;
    }
    for (std::size_t line = 0; line < section.contents.size(); line += 16) {
      // The offset counts from the start of the section, not from its address. Each byte brings
      // its own leading blank, so the line does not end in one.
      std::fprintf(out, "  %08zx ", line);
      // Shortens the last line. With 20 bytes, the line at 00000010 holds the remaining 4.
      std::size_t end = std::min(section.contents.size(), line + 16);
      for (std::size_t b = line; b < end; ++b) std::fprintf(out, " %02x", section.contents[b]);
      std::fputc('\n', out);
    }
  }
}

void dump_relocations(std::FILE* out, const coff_object& object, const dump_settings&) {
  // Set once a section with entries is found, so "none" is printed at most once for the object and
  // not for each empty section.
  bool any = false;
  for (std::size_t i = 0; i < object.sections.size(); ++i) {
    const coff_section_data& section = object.sections[i];
    // Skipped sections still count, so the numbers printed agree with those in the other views.
    if (section.relocations.empty()) continue;
    any = true;
    std::fprintf(out, "section %zu relocations (%s)\n", i + 1,
                 section_name(section.header).c_str());
    for (std::size_t r = 0; r < section.relocations.size(); ++r) {
      const coff_reloc& reloc = section.relocations[r];
      // Null for a type without a known name; the number is printed either way.
      const char* type_name = coff_reloc_type_name(reloc.type);
      std::fprintf(out, "  [%zu] address: 0x%08x, symbol: %d (%s), type: %u", r, reloc.address,
                   reloc.symbol_index, symbol_label(object, reloc.symbol_index).c_str(),
                   reloc.type);
      if (type_name) std::fprintf(out, " (%s)", type_name);
      std::fputc('\n', out);
    }
  }
  if (!any) std::fprintf(out, "relocations: none\n");
}

void dump_line_numbers(std::FILE* out, const coff_object& object, const dump_settings&) {
  bool any = false;
  for (std::size_t i = 0; i < object.sections.size(); ++i) {
    const coff_section_data& section = object.sections[i];
    if (section.line_numbers.empty()) continue;
    any = true;
    std::fprintf(out, "section %zu line numbers (%s)\n", i + 1,
                 section_name(section.header).c_str());
    for (std::size_t l = 0; l < section.line_numbers.size(); ++l) {
      const coff_lineno& line = section.line_numbers[l];
      // In COFF, line number 0 marks the start of a function, and the shared field then holds a
      // symbol index instead of an address.
      if (line.line_number == 0) {
        // symbol_label takes a signed index, so a stored value of 0x80000000 or more turns
        // negative and is labelled "none", while the number itself is printed unsigned.
        std::int32_t index = static_cast<std::int32_t>(line.address_or_symbol);
        std::fprintf(out, "  [%zu] function: symbol %u (%s)\n", l, line.address_or_symbol,
                     symbol_label(object, index).c_str());
      } else {
        std::fprintf(out, "  [%zu] address: 0x%08x, line: %u\n", l, line.address_or_symbol,
                     line.line_number);
      }
    }
  }
  if (!any) std::fprintf(out, "line numbers: none\n");
}

void dump_symbols(std::FILE* out, const coff_object& object, const dump_settings&) {
  if (object.symbols.empty()) {
    std::fprintf(out, "symbols: none\n");
    return;
  }
  std::fprintf(out, "symbols\n");
  for (const coff_symbol_data& symbol : object.symbols) {
    const coff_syment& e = symbol.entry;
    const char* class_name = coff_storage_class_name(e.sclass);
    // Prints symbol.index and not the position in the list, because auxiliary entries use up
    // indexes too. The line stays open until the aux count is written.
    std::fprintf(out, "  [%u] name: %s, value: 0x%08x, section: %d (%s), type: 0x%04x, class: %u",
                 symbol.index, name_text(object, e.name).c_str(), e.value, e.scnum,
                 section_number_label(object, e.scnum).c_str(), e.type, e.sclass);
    if (class_name) std::fprintf(out, " (%s)", class_name);
    std::fprintf(out, ", aux: %u\n", e.numaux);
    // Goes by the entries actually held, while the count above is the one stored in the symbol.
    // For a symbol at index 4 with two entries they are numbered 5 and 6.
    for (std::size_t a = 0; a < symbol.aux.size(); ++a)
      print_aux(out, object, symbol, symbol.index + 1 + static_cast<std::uint32_t>(a),
                symbol.aux[a]);
  }
}

void dump_strings(std::FILE* out, const coff_object& object, const dump_settings&) {
  // A missing table is told apart from an empty one, which still prints its size line.
  if (!object.has_string_table) {
    std::fprintf(out, "string table: none\n");
    return;
  }
  std::fprintf(out, "string table (size %u)\n", object.string_table_size);
  for (const coff_string_entry& entry : object.strings)
    std::fprintf(out, "  %u: %s\n", entry.offset, printable(entry.text).c_str());
}
