// Archives in the common "ar" format: the member headers, long names (the
// "//" table and the "#1/N" form) and the symbol index ("/" and "/SYM64/").
// Nothing here knows the members' object format.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "linker/model.h"


struct archive_member {
  std::string name;
  std::size_t header_offset = 0;
  std::size_t data_offset = 0;
  std::size_t size = 0;
  bool loaded = false;
  std::unique_ptr<object_file> decoded;  // kept when decoded to build the index
};

struct archive_symbol {
  std::string_view name;
  std::size_t member;  // index into `members`
};

struct archive {
  std::string path;
  std::vector<unsigned char> image;
  std::vector<archive_member> members;
  std::vector<archive_symbol> index;
  bool has_index = false;
};

inline constexpr std::string_view archive_magic = "!<arch>\n";

bool is_archive_image(const std::vector<unsigned char>& image);

// Splits the image into members and reads the symbol index when there is
// one. False with `error` set when the archive is damaged.
bool parse_archive(archive& ar, std::string& error);
