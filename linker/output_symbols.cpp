/*
 * Builds the flat symbol list in two passes: the locals of each object behind that object's file
 * entry, then the global table. Both passes use placed_in to find a symbol's output section; since
 * its null result also covers absolute symbols, dropped tells those apart from symbols whose
 * section went away. The entries hold views and pointers into the context, which must outlive the
 * list.
 */
#include "linker/output_symbols.h"

namespace {

// The output section of a section-relative symbol, or null.
const output_section* placed_in(const symbol& s) {
  if (s.kind == symbol_kind::defined && s.section) {
    const input_section* in = s.section;
    // An output section with index 0 counts as none, so its symbols are listed by plain value.
    if (!in->out || in->discarded || !in->live || in->out->index == 0) return nullptr;
    return in->out;
  }
  if (s.kind == symbol_kind::absolute && s.script_section && s.script_section->index != 0)
    return s.script_section;
  return nullptr;
}

// Whether a section-relative symbol lies in a section left out of the link.
bool dropped(const symbol& s) {
  const input_section* in = s.section;
  return in && (!in->out || in->discarded || !in->live);
}

}  // namespace

std::vector<output_symbol> collect_output_symbols(const link_context& ctx) {
  std::vector<output_symbol> list;
  const link_options& o = ctx.options;
  if (o.strip_all) return list;
  if (!o.discard_all) {
    for (const auto& file : ctx.objects) {
      bool file_entry = false;
      // The file entry: named like the object when the assembler had no
      // file directive ("fake"), always written when there was one.
      bool named = !file->source_name.empty() && file->source_name != "fake";
      auto add_file_entry = [&] {
        output_symbol f;
        f.name = named ? std::string_view(file->source_name) : std::string_view(file->name);
        f.is_file = true;
        list.push_back(f);
        file_entry = true;
      };
      if (named) add_file_entry();
      for (const symbol& s : file->locals) {
        if (s.is_section_symbol) continue;
        if (s.storage_class != coff_class_static && s.storage_class != coff_class_label) continue;
        if (o.discard_locals && s.temporary) continue;
        output_symbol out;
        out.name = s.name;
        out.is_function = s.is_function;
        out.size = s.size;
        out.source = &s;
        if (s.kind == symbol_kind::defined) {
          out.section = placed_in(s);
          // A defined symbol without any input section is not dropped; it goes on with a null
          // section.
          if (!out.section && dropped(s)) continue;
        }
        out.value = s.final_value();
        // Added late, so an object without a file directive and with no surviving local leaves no
        // entry.
        if (!file_entry) add_file_entry();
        list.push_back(out);
      }
    }
  }
  for (const symbol* s : ctx.symbols.all()) {
    output_symbol out;
    out.name = s->name;
    out.global = true;
    // An absolute symbol is listed as strong even when its definition was weak.
    out.weak = s->weak && s->kind != symbol_kind::absolute;
    out.is_function = s->is_function;
    out.size = s->kind == symbol_kind::defined ? s->size : 0;
    out.source = s;
    switch (s->kind) {
      case symbol_kind::undefined:
        if (!o.relocatable && !s->weak) continue;  // reported as an error already
        // Keeps names that nothing refers to from becoming undefined entries in the output.
        if (!s->referenced) continue;
        out.undefined = true;
        break;
      case symbol_kind::common:
        out.common = true;
        out.value = s->value;
        break;
      case symbol_kind::defined:
        out.section = placed_in(*s);
        if (!out.section && dropped(*s)) continue;
        out.value = s->final_value();
        break;
      case symbol_kind::absolute:
        out.section = placed_in(*s);
        out.value = s->final_value();
        break;
    }
    list.push_back(out);
  }
  return list;
}
