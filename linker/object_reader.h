// Turns a COFF object image into an `object_file`: its sections and local
// symbols. External symbols are entered into the global table separately
// (`enter_externals`), because archive members are only entered when taken.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "linker/model.h"
#include "linker/symbols.h"

// Reads a whole file. False with `error` set when it cannot be read.
bool read_whole_file(const std::string& path, std::vector<unsigned char>& image,
                     std::string& error);

// Decodes and checks an object. Null (error printed) when it is damaged.
std::unique_ptr<object_file> make_object(std::string display_name,
                                         std::vector<unsigned char> image);

// The names of the external symbols the object defines (for archives
// without an index).
std::vector<std::string_view> defined_externals(const object_file& file);

// Enters the object's external symbols into the table and completes its
// symbol map.
void enter_externals(object_file& file, symbol_table& table);

// The section kind for a COFF section name and flags word.
section_kind kind_of_section(std::string_view name, std::uint32_t flags);

bool is_coff_image(const std::vector<unsigned char>& image);
