/*
 * Decodes COFF objects into the linker's model. make_object checks the image and builds its
 * sections and local symbols without touching the global table, so the loader can also use it just
 * to index an archive. enter_externals is the second step, run when the object joins the link; it
 * fills the symbol_map slots that make_object left null for externals. Sections and symbols point
 * into the object_file and its decoded data, so they live only as long as it does.
 */
#include "linker/object_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "linker/diag.h"

bool read_whole_file(const std::string& path, std::vector<unsigned char>& image,
                     std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  image.clear();
  unsigned char buffer[1 << 16];
  for (;;) {
    std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
    image.insert(image.end(), buffer, buffer + got);
    // A short read means either the end of the file or an error; ferror tells them apart below,
    // and must be asked before the file is closed.
    if (got < sizeof buffer) break;
  }
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = "read error";
    return false;
  }
  return true;
}

// The magic number is stored high byte first. An image shorter than two bytes is not COFF.
bool is_coff_image(const std::vector<unsigned char>& image) {
  return image.size() >= 2 && image[0] == (coff_m68k_magic >> 8) &&
         image[1] == (coff_m68k_magic & 0xff);
}

// The order of the tests decides: a .debug section is info whatever its flags say, and .bss is bss
// even when flagged as code. What matches nothing is data.
section_kind kind_of_section(std::string_view name, std::uint32_t flags) {
  if (name.starts_with(".stab") || name.starts_with(".comment") || name.starts_with(".debug") ||
      (flags & 0x200) != 0)
    return section_kind::info;
  if ((flags & 0x80) != 0 || name == ".bss" || name.starts_with(".bss.") || name == ".sbss")
    return section_kind::bss;
  if ((flags & 0x20) != 0) return section_kind::code;
  return section_kind::data;
}

namespace {

std::string section_name(const coff_scnhdr& header) {
  // A name that fills the whole header field has no terminating null, so the field's size bounds
  // the search.
  std::size_t n = 0;
  while (n < header.name.size() && header.name[n] != 0) ++n;
  return {header.name.data(), n};
}

bool is_external(const coff_syment& entry) {
  return entry.sclass == coff_class_external || entry.sclass == coff_class_weak_external;
}

// A function's size, when its auxiliary entry gives one.
std::uint32_t function_size(const coff_symbol_data& data) {
  if (!coff_is_function_type(data.entry.type) || data.aux.empty()) return 0;
  // The auxiliary entry is a union of layouts, and the size may be read only if type and class
  // select the symbol layout.
  if (coff_aux_layout_for(data.entry.type, data.entry.sclass) != coff_aux_layout::symbol) return 0;
  return data.aux[0].sym.function_size;
}

}  // namespace

// Returns null after reporting the error. The result stays at one heap address, which the sections
// and symbols keep as their file pointer.
std::unique_ptr<object_file> make_object(std::string display_name,
                                         std::vector<unsigned char> image) {
  auto file = std::make_unique<object_file>();
  file->name = std::move(display_name);
  std::string message;
  if (!coff_decode_object(nullptr, std::move(image), file->coff, message)) {
    diag_error("%s: %s", file->name.c_str(), message.c_str());
    return nullptr;
  }
  const coff_object& coff = file->coff;
  if ((coff.header.flags & 0x2) != 0 && coff.header.optional_header_size != 0) {
    diag_error("%s: is an executable, not an object", file->name.c_str());
    return nullptr;
  }

  // Sized once, before any pointer is taken: symbols point at elements of this vector, and growing
  // it later would leave them dangling.
  file->sections.resize(coff.sections.size());
  for (std::size_t i = 0; i < coff.sections.size(); ++i) {
    const coff_section_data& data = coff.sections[i];
    input_section& section = file->sections[i];
    section.file = file.get();
    section.number = static_cast<unsigned>(i + 1);
    section.name = section_name(data.header);
    section.kind = kind_of_section(section.name, data.header.flags);
    section.size = data.header.size;
    section.old_address = data.header.virtual_address;
    section.coff = &data;
    if (section.kind != section_kind::bss) {
      section.contents = data.contents;
      // A bss section has a size without bytes, but any other section must bring its contents,
      // because the relocation pass works on them.
      if (section.size != 0 && section.contents.empty()) {
        diag_error("%s: section %s: its %u bytes of contents are missing", file->name.c_str(),
                   section.name.c_str(), section.size);
        return nullptr;
      }
    }
    if (!data.line_numbers.empty()) file->has_line_numbers = true;
    for (const coff_reloc& r : data.relocations) {
      // The first test keeps the unsigned subtraction from wrapping, and at least one byte must
      // remain at the address. For a section at 0x100 of size 0x10, 0x10f passes and 0x110 fails.
      if (r.address < section.old_address || r.address - section.old_address > section.size ||
          section.size - (r.address - section.old_address) < 1) {
        diag_error("%s: section %s: relocation at 0x%x lies outside the section",
                   file->name.c_str(), section.name.c_str(), r.address);
        return nullptr;
      }
      // An index of -1 is let through as a relocation without a symbol. Any other index must name
      // a symbol entry.
      if (r.symbol_index < -1 || (r.symbol_index >= 0 && !coff.symbol_at(
                                                            static_cast<std::uint32_t>(r.symbol_index)))) {
        diag_error("%s: section %s: relocation at 0x%x names symbol %d, which does not exist",
                   file->name.c_str(), section.name.c_str(), r.address, r.symbol_index);
        return nullptr;
      }
    }
  }

  // One slot per table entry, auxiliary ones included, so the raw indices in relocations and line
  // numbers can be used directly.
  file->symbol_map.assign(coff.header.symbol_count, nullptr);
  for (const coff_symbol_data& data : coff.symbols) {
    const coff_syment& entry = data.entry;
    auto name = coff.symbol_name(entry);
    if (!name) {
      diag_error("%s: symbol %u: name offset 0x%x lies outside the string table",
                 file->name.c_str(), data.index, entry.name.string_offset());
      return nullptr;
    }
    // Checked before the number is used as an index below. Zero and negative numbers pass, as they
    // name no section.
    if (entry.scnum > static_cast<int>(file->sections.size())) {
      diag_error("%s: symbol `%.*s': section number %d does not exist", file->name.c_str(),
                 static_cast<int>(name->size()), name->data(), entry.scnum);
      return nullptr;
    }
    // The first file symbol that gives a name wins; later ones do not replace it.
    if (entry.sclass == coff_class_file && !data.aux.empty() && file->source_name.empty()) {
      const coff_file_name& fn = data.aux[0].file.name;
      if (fn.is_inline()) {
        file->source_name = std::string(fn.text());
      } else if (auto text = coff.string_at(fn.string_offset())) {
        file->source_name = std::string(*text);
      }
    }
    // Which symbol an external stands for depends on the other objects, so its slot stays null
    // until enter_externals.
    if (is_external(entry)) continue;  // entered later
    // A deque does not move its elements when it grows at the end, so the pointers put into
    // symbol_map stay valid.
    symbol& s = file->locals.emplace_back();
    s.name = *name;
    s.file = file.get();
    s.storage_class = entry.sclass;
    s.is_function = coff_is_function_type(entry.type);
    s.size = function_size(data);
    s.temporary = name->starts_with(".L");
    if (entry.scnum > 0) {
      input_section& section = file->sections[static_cast<unsigned>(entry.scnum) - 1];
      s.kind = symbol_kind::defined;
      s.section = &section;
      // COFF values include the section's address in the object; the model keeps offsets. A value
      // of 0x120 in a section at 0x100 becomes 0x20.
      s.value = entry.value - section.old_address;
      // A section symbol is a static, untyped symbol that has the section's name and start address
      // and one auxiliary entry. A plain static that merely shares the name fails one of these
      // tests.
      s.is_section_symbol = entry.sclass == coff_class_static && entry.type == 0 &&
                            entry.numaux == 1 && *name == section.name &&
                            entry.value == section.old_address;
    } else {
      // Absolute, debugging (file, block and function markers) and stray
      // undefined locals: their value does not move.
      s.kind = symbol_kind::absolute;
      s.value = entry.value;
    }
    file->symbol_map[data.index] = &s;
  }
  return file;
}

// Lists what a member can supply, for the index that the loader builds when an archive has none.
std::vector<std::string_view> defined_externals(const object_file& file) {
  std::vector<std::string_view> names;
  for (const coff_symbol_data& data : file.coff.symbols) {
    const coff_syment& e = data.entry;
    if (!is_external(e)) continue;
    // Section number 0 with a nonzero value is a common symbol, the value being its size, and
    // counts as a definition. A weak external in that state does not.
    bool defines = e.scnum > 0 || e.scnum == coff_section_absolute ||
                   (e.scnum == 0 && e.value != 0 && e.sclass == coff_class_external);
    if (!defines) continue;
    if (auto name = file.coff.symbol_name(e)) names.push_back(*name);
  }
  return names;
}

void enter_externals(object_file& file, symbol_table& table) {
  for (const coff_symbol_data& data : file.coff.symbols) {
    if (!is_external(data.entry)) continue;
    auto name = file.coff.symbol_name(data.entry);  // checked by make_object
    symbol* s = table.add_external(file, *name, data.entry);
    // The table may have kept another object's definition of this name; its size must not be
    // overwritten with the one given here.
    if (s->file == &file && s->kind == symbol_kind::defined) s->size = function_size(data);
    // Several objects share one global symbol, so equal names in different objects lead to the
    // same pointer.
    file.symbol_map[data.index] = s;
    file.globals.push_back(s);
  }
}
