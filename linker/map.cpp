/*
 * Builds the link map as one string from the finished context. Symbols are first sorted into lists
 * by where they belong, in one pass over the symbol table, and the sections are then printed with
 * their lists looked up. Addresses come from final_value and address, so layout must be complete.
 */
#include "linker/map.h"

#include <algorithm>
#include <unordered_map>

#include "linker/diag.h"

std::string map_text(const link_context& ctx) {
  std::string out;
  if (!ctx.regions.empty()) {
    out += "Memory regions\n\n";
    out += format_text("%-16s %-10s %-10s %s\n", "Name", "Origin", "Length", "Attributes");
    for (const memory_region& r : ctx.regions)
      out += format_text("%-16s 0x%08x 0x%08x %s\n", r.name.c_str(), r.origin, r.length,
                         r.attributes.c_str());
    out += "\n";
  }
  // Global symbols by the input section they lie in, in address order.
  std::unordered_map<const input_section*, std::vector<const symbol*>> by_section;
  // These symbols were assigned inside an output section and belong to no input section, so they
  // are listed after its inputs.
  std::unordered_map<const output_section*, std::vector<const symbol*>> script_symbols;
  std::vector<const symbol*> absolutes;
  for (const symbol* s : ctx.symbols.all()) {
    // The first matching case wins, so a symbol is listed at most once. Absolute symbols outside
    // sections appear only if something refers to them or a script defined them; undefined and
    // common symbols are left out.
    if (s->kind == symbol_kind::defined && s->section) by_section[s->section].push_back(s);
    else if (s->kind == symbol_kind::absolute && s->script_section) script_symbols[s->script_section].push_back(s);
    else if (s->kind == symbol_kind::absolute && s->referenced) absolutes.push_back(s);
    else if (s->kind == symbol_kind::absolute && s->from_script) absolutes.push_back(s);
  }
  // For a symbol defined in a section this is the section's address plus its offset: 0x1000 and
  // 0x20 give 0x1020.
  auto by_value = [](const symbol* a, const symbol* b) { return a->final_value() < b->final_value(); };

  out += "Output sections\n\n";
  for (const auto& o : ctx.outputs) {
    out += format_text("%-16s 0x%08x 0x%08x", o->name.c_str(), o->address, o->size);
    // The load address is printed only where it differs from the run address, as for data copied
    // from ROM to RAM.
    if (o->load_address != o->address) out += format_text(" load address 0x%08x", o->load_address);
    out += "\n";
    for (const input_section* s : o->inputs) {
      out += format_text(" %-15s 0x%08x 0x%08x %s\n", s->name.c_str(), s->address(), s->size,
                         s->file->name.c_str());
      auto it = by_section.find(s);
      if (it == by_section.end()) continue;
      auto list = it->second;
      // The stable sort keeps symbols of equal value in symbol-table order. Names are views
      // without a guaranteed terminating null, so they are printed with an explicit length.
      std::stable_sort(list.begin(), list.end(), by_value);
      for (const symbol* sym : list)
        out += format_text("                 0x%08x             %.*s\n", sym->final_value(),
                           static_cast<int>(sym->name.size()), sym->name.data());
    }
    auto it = script_symbols.find(o.get());
    if (it != script_symbols.end()) {
      auto list = it->second;
      std::stable_sort(list.begin(), list.end(), by_value);
      for (const symbol* sym : list)
        out += format_text("                 0x%08x             %.*s = .\n", sym->final_value(),
                           static_cast<int>(sym->name.size()), sym->name.data());
    }
    out += "\n";
  }
  // Unlike the lists above, these keep symbol-table order.
  if (!absolutes.empty()) {
    out += "Absolute symbols\n\n";
    for (const symbol* sym : absolutes)
      out += format_text("                 0x%08x             %.*s\n", sym->final_value(),
                         static_cast<int>(sym->name.size()), sym->name.data());
    out += "\n";
  }
  if (!ctx.dropped.empty()) {
    out += "Discarded input sections\n\n";
    for (const input_section* s : ctx.dropped)
      out += format_text(" %-15s 0x%08x %s\n", s->name.c_str(), s->size, s->file->name.c_str());
    out += "\n";
  }
  // A relocatable link never runs choose_entry, so it has no entry point to show.
  if (!ctx.options.relocatable) out += format_text("Entry point 0x%08x\n", ctx.entry);
  return out;
}
