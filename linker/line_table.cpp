#include "linker/line_table.h"

void find_function_lines(object_file& file) {
  const coff_object& coff = file.coff;
  const coff_symbol_data* function = nullptr;
  std::string_view source;  // of the last .file symbol
  for (const coff_symbol_data& data : coff.symbols) {
    const coff_syment& e = data.entry;
    if (e.sclass == coff_class_file && !data.aux.empty()) {
      const coff_file_name& fn = data.aux[0].file.name;
      if (fn.is_inline()) source = fn.text();
      else if (auto text = coff.string_at(fn.string_offset())) source = *text;
      continue;
    }
    if (coff_is_function_type(e.type) && e.sclass != coff_class_function) {
      function = &data;
      file.function_lines_of[data.index].source = source;
      continue;
    }
    // A .bf or .ef marker belongs to the function-typed symbol last seen. An .ef closes it, so
    // further markers are passed over until the next function.
    if (!function || e.sclass != coff_class_function || data.aux.empty()) continue;
    if (coff_aux_layout_for(e.type, e.sclass) != coff_aux_layout::symbol) continue;
    auto name = coff.symbol_name(e);
    if (!name) continue;
    const unsigned line = data.aux[0].sym.line_number;
    if (*name == ".bf") {
      file.function_lines_of[function->index].first = line;
    } else if (*name == ".ef") {
      file.function_lines_of[function->index].last = line;
      function = nullptr;
    }
  }
  std::erase_if(file.function_lines_of, [](const auto& f) { return f.second.first == 0; });
  // A global that another object defines keeps that object's lines, hence the file test.
  for (auto& [index, lines] : file.function_lines_of)
    if (index < file.symbol_map.size())
      if (symbol* f = file.symbol_map[index]; f && f->file == &file) {
        f->first_line = static_cast<std::uint16_t>(lines.first);
        f->last_line = static_cast<std::uint16_t>(lines.last);
      }
}

std::vector<line_row> line_rows(const input_section& s) {
  std::vector<line_row> rows;
  if (!s.coff) return rows;
  const object_file& file = *s.file;
  std::string_view function;
  std::string_view source = file.source_name;
  unsigned first = 1;
  for (const coff_lineno& l : s.coff->line_numbers) {
    if (l.line_number == 0) {
      function = {};
      source = file.source_name;
      first = 1;
      const std::uint32_t index = l.address_or_symbol;
      if (index < file.symbol_map.size())
        if (const symbol* f = file.symbol_map[index]) function = f->name;
      if (auto it = file.function_lines_of.find(index);
          it != file.function_lines_of.end()) {
        first = it->second.first;
        if (!it->second.source.empty()) source = it->second.source;
      }
      continue;
    }
    // The first test guards the unsigned subtraction; an address exactly at the section's end is
    // kept.
    if (l.address_or_symbol < s.old_address || l.address_or_symbol - s.old_address > s.size) continue;
    rows.push_back({l.address_or_symbol - s.old_address, l.line_number + first - 1, function, source});
  }
  return rows;
}
