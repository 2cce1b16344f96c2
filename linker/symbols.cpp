/*
 * Keeps one entry per external name and settles which definition it ends up with. Entries live in
 * a deque and are reached by pointer from the name map and the creation-order list. add_external
 * interns the name, classifies the COFF entry, then either notes a reference and returns or weighs
 * the definition against what the entry already holds, so the order in which objects are entered
 * matters.
 */
#include "linker/symbols.h"

#include "linker/diag.h"

symbol* symbol_table::find(std::string_view name) const {
  auto it = map_.find(name);
  return it == map_.end() ? nullptr : it->second;
}

symbol* symbol_table::intern(std::string_view name) {
  // One lookup either finds the entry or reserves its slot. A deque does not move its elements
  // when it grows at the end, so the pointers in map_ and order_ stay valid.
  auto [it, fresh] = map_.try_emplace(name, nullptr);
  if (fresh) {
    symbol& s = storage_.emplace_back();
    s.name = name;
    s.global = true;
    it->second = &s;
    order_.push_back(&s);
  }
  return it->second;
}

std::string_view symbol_table::keep_name(std::string_view name) {
  // The deque matters here too: moving a short std::string can move its bytes, which would leave
  // earlier views dangling.
  return names_.emplace_back(name);
}

std::string place_text(const object_file* file, const input_section* section,
                       std::uint32_t offset) {
  std::string text = file ? file->name : std::string("zelk");
  if (section) text += format_text(":(%s+0x%x)", section->name.c_str(), offset);
  return text;
}

namespace {

std::string definition_place(const symbol& s) {
  if (s.from_script) return "the command line or a script";
  return place_text(s.file, s.section, s.section ? s.value : 0);
}

}  // namespace

symbol* symbol_table::add_external(object_file& file, std::string_view name,
                                   const coff_syment& entry) {
  symbol* s = intern(name);
  const bool weak = entry.sclass == coff_class_weak_external;
  const bool function = coff_is_function_type(entry.type);

  // What the new entry is.
  symbol_kind kind;
  input_section* section = nullptr;
  std::uint32_t value = entry.value;
  if (entry.scnum > 0) {
    kind = symbol_kind::defined;
    section = &file.sections[static_cast<unsigned>(entry.scnum) - 1];
    // Entry values are addresses, so the section's old address comes off: 0x1010 in a section at
    // 0x1000 becomes offset 0x10.
    value = entry.value - section->old_address;
  } else if (entry.scnum == coff_section_absolute || entry.scnum == coff_section_debug) {
    kind = symbol_kind::absolute;
  } else if (entry.value != 0 && !weak) {
    // With no section, a nonzero value is the size of a common.
    kind = symbol_kind::common;
  } else {
    kind = symbol_kind::undefined;
  }

  if (kind == symbol_kind::undefined) {
    s->referenced = true;
    if (!weak) s->strong_ref = true;
    if (s->kind == symbol_kind::undefined) {
      if (!s->file) s->file = &file;
      // A symbol only ever referenced weakly stays a weak reference.
      s->weak = !s->strong_ref;
    }
    return s;
  }

  // Leaves `referenced` and `strong_ref` alone, so references seen before the definition still
  // count.
  auto define = [&] {
    s->kind = kind;
    s->section = section;
    s->value = value;
    s->weak = weak;
    s->file = &file;
    s->is_function = function;
    s->storage_class = entry.sclass;
    s->from_script = false;
    if (kind == symbol_kind::common) {
      s->common_alignment = value >= 4 ? 4 : value >= 2 ? 2 : 1;
    }
  };

  if (s->from_script) return s;  // --defsym and script assignments take precedence
  switch (s->kind) {
    case symbol_kind::undefined:
      define();
      break;
    case symbol_kind::common:
      if (kind == symbol_kind::common) {
        // The size only grows: 4 then 10 gives 10, and 10 then 4 stays 10.
        if (value > s->value) s->value = value;
        if (value >= 4) s->common_alignment = 4;
      } else if (!weak) {
        define();  // a real definition replaces the tentative one
      }
      break;
    case symbol_kind::defined:
    case symbol_kind::absolute:
      if (weak || kind == symbol_kind::common) break;  // the earlier definition stays
      if (s->weak) {
        define();
        break;
      }
      diag_error("%s: multiple definition of `%.*s'; %s: first defined here",
                 place_text(&file, section, section ? value : 0).c_str(),
                 static_cast<int>(name.size()), name.data(), definition_place(*s).c_str());
      break;
  }
  return s;
}
