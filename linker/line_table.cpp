#include "linker/line_table.h"

void find_function_first_lines(object_file& file) {
  const coff_object& coff = file.coff;
  const coff_symbol_data* function = nullptr;
  for (const coff_symbol_data& data : coff.symbols) {
    const coff_syment& e = data.entry;
    if (coff_is_function_type(e.type) && e.sclass != coff_class_function) {
      function = &data;
      continue;
    }
    if (!function || e.sclass != coff_class_function || data.aux.empty()) continue;
    auto name = coff.symbol_name(e);
    if (!name || *name != ".bf") continue;
    if (coff_aux_layout_for(e.type, e.sclass) != coff_aux_layout::symbol) continue;
    file.function_first_line.emplace(function->index, data.aux[0].sym.line_number);
    function = nullptr;
  }
}

std::vector<line_row> line_rows(const input_section& s) {
  std::vector<line_row> rows;
  if (!s.coff) return rows;
  const object_file& file = *s.file;
  std::string_view function;
  unsigned first = 1;
  for (const coff_lineno& l : s.coff->line_numbers) {
    if (l.line_number == 0) {
      function = {};
      first = 1;
      const std::uint32_t index = l.address_or_symbol;
      if (index < file.symbol_map.size())
        if (const symbol* f = file.symbol_map[index]) function = f->name;
      if (auto it = file.function_first_line.find(index);
          it != file.function_first_line.end() && it->second != 0)
        first = it->second;
      continue;
    }
    if (l.address_or_symbol < s.old_address || l.address_or_symbol - s.old_address > s.size) continue;
    rows.push_back({l.address_or_symbol - s.old_address, l.line_number + first - 1, function});
  }
  return rows;
}
