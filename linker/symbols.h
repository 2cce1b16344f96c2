// The global symbol table: one entry per external name, with the rules that
// decide between definitions (strong over weak, the first of two weak ones,
// commons merged to the largest size, duplicates are errors).
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "linker/model.h"

class symbol_table {
 public:
  symbol* find(std::string_view name) const;
  // The entry for `name`, created undefined when absent. The name's bytes
  // must outlive the table (object images, or `keep_name`).
  symbol* intern(std::string_view name);
  // Copies a name into storage owned by the table.
  std::string_view keep_name(std::string_view name);

  // Enters one external COFF symbol of `file`; returns its entry.
  symbol* add_external(object_file& file, std::string_view name, const coff_syment& entry);

  // All entries, in creation order.
  const std::vector<symbol*>& all() const { return order_; }

 private:
  std::unordered_map<std::string_view, symbol*> map_;
  std::deque<symbol> storage_;
  std::deque<std::string> names_;
  std::vector<symbol*> order_;
};

// "a.o:(.text+0x12)" for messages.
std::string place_text(const object_file* file, const input_section* section,
                       std::uint32_t offset);
