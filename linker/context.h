// Everything one link works on, handed from stage to stage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "linker/model.h"
#include "linker/options.h"
#include "linker/script.h"
#include "linker/symbols.h"

struct memory_region {
  std::string name;
  std::string attributes;
  std::uint32_t origin = 0;
  std::uint32_t length = 0;
  std::uint64_t current = 0;  // next free address
};

struct link_context {
  explicit link_context(const link_options& o) : options(o) {}

  const link_options& options;
  link_script script;
  symbol_table symbols;
  std::vector<std::unique_ptr<object_file>> objects;  // in load order
  object_file linker_file;  // holds the COMMON section
  std::vector<memory_region> regions;
  std::vector<std::unique_ptr<output_section>> outputs;  // in layout order
  std::vector<input_section*> dropped;  // discarded by /DISCARD/ or --gc-sections
  // Output sections left out of the file (empty); symbols and ADDR may still
  // name them.
  std::vector<std::unique_ptr<output_section>> kept_alive;
  std::uint32_t entry = 0;
  output_format format = output_format::elf;
};
