/*
 * Marks sections live with a worklist and drops the rest. Info sections and the linker's own are
 * live from the start; root symbols and KEEP sections go through mark(), and the loop follows
 * relocations from each queued section to the section that defines the target. Whatever stays
 * unmarked is added to ctx.dropped. The `keep` flags must be set before the call.
 */
#include "linker/gc.h"

#include <cstdio>

#include "linker/diag.h"

void mark_live_sections(link_context& ctx, const std::set<std::string>& script_names) {
  std::vector<input_section*> work;
  auto mark = [&](input_section* s) {
    // Testing `live` before pushing ends cycles: two sections that refer to each other are queued
    // once each.
    if (!s || s->live) return;
    s->live = true;
    work.push_back(s);
  };
  for (auto& file : ctx.objects)
    for (input_section& s : file->sections) s.live = s.kind == section_kind::info;
  for (input_section& s : ctx.linker_file.sections) s.live = true;
  auto root_symbol = [&](const std::string& name) {
    const symbol* s = ctx.symbols.find(name);
    if (s && s->kind == symbol_kind::defined) mark(s->section);
  };
  std::string entry = !ctx.options.entry.empty() ? ctx.options.entry : ctx.script.entry;
  if (!entry.empty()) {
    root_symbol(entry);
  } else {
    root_symbol("start");
    root_symbol("_start");
  }
  for (const std::string& name : ctx.options.undefined) root_symbol(name);
  for (const std::string& name : script_names) root_symbol(name);
  for (auto& file : ctx.objects)
    for (input_section& s : file->sections) {
      if (s.keep) mark(&s);
      if (s.kind == section_kind::info) work.push_back(&s);
    }
  // Taking from the back makes this depth first; the order does not affect which sections end up
  // live.
  while (!work.empty()) {
    input_section* s = work.back();
    work.pop_back();
    if (!s->coff) continue;
    for (const coff_reloc& r : s->coff->relocations) {
      if (r.symbol_index < 0) continue;
      const symbol* target = s->file->symbol_map[static_cast<std::size_t>(r.symbol_index)];
      if (!target || target->kind != symbol_kind::defined) continue;
      // Debugging sections refer to code without keeping it.
      if (s->kind == section_kind::info) continue;
      mark(target->section);
    }
  }
  for (auto& file : ctx.objects)
    for (input_section& s : file->sections) {
      if (s.live) continue;
      if (ctx.options.print_gc_sections)
        std::fprintf(stderr, "zelk: removing unused section '%s' in file '%s'\n", s.name.c_str(),
                     file->name.c_str());
      ctx.dropped.push_back(&s);
    }
}
