// The views of ozdump: each prints one part of a decoded COFF object as
// stable, line-oriented text (one field per item, no trailing blanks).
#pragma once

#include <cstdio>
#include <span>

#include "objlib/coff_reader.h"

struct dump_settings {
  bool show_time_stamp = true;
};

using dump_view_fn = void (*)(std::FILE* out, const coff_object& object,
                              const dump_settings& settings);

// One view: its option letter, its line in the usage text and its printer.
struct dump_view {
  char option;
  const char* description;
  dump_view_fn print;
};

// The views in output order. A disassembly view of the code sections belongs
// here as one more row (with its own option letter) once a disassembler
// exists.
std::span<const dump_view> dump_views();

void dump_headers(std::FILE* out, const coff_object& object, const dump_settings& settings);
void dump_contents(std::FILE* out, const coff_object& object, const dump_settings& settings);
void dump_relocations(std::FILE* out, const coff_object& object, const dump_settings& settings);
void dump_line_numbers(std::FILE* out, const coff_object& object, const dump_settings& settings);
void dump_symbols(std::FILE* out, const coff_object& object, const dump_settings& settings);
void dump_strings(std::FILE* out, const coff_object& object, const dump_settings& settings);
