// COFF records of the "coff-m68k" target: the in-memory forms the object
// writer fills, the encoders that turn them into the big-endian on-disk bytes,
// the decoders that read them back, and the record-encoder table reached
// through the target description.
//
// Every encoder takes the handle (for its byte-order routines and, in
// messages, its file name), the in-memory record and an output buffer of the
// record's size, and returns the number of bytes produced (0: failure).
// Decoders take the handle, the on-disk bytes (the record's size) and the
// record to fill, and return the number of bytes consumed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "objlib/dax_handle.h"

// On-disk record sizes.
inline constexpr unsigned coff_filehdr_size = 20;
inline constexpr unsigned coff_aouthdr_size = 28;
inline constexpr unsigned coff_scnhdr_size = 40;
inline constexpr unsigned coff_syment_size = 18;
inline constexpr unsigned coff_auxent_size = 18;
inline constexpr unsigned coff_reloc_size = 10;
inline constexpr unsigned coff_lineno_size = 6;

inline constexpr std::uint16_t coff_m68k_magic = 0x150;

// File-header flags.
inline constexpr std::uint16_t coff_flag_no_line_numbers = 0x0004;
inline constexpr std::uint16_t coff_flag_big_endian = 0x0200;

// Section numbers with a special meaning.
inline constexpr std::int16_t coff_section_undefined = 0;
inline constexpr std::int16_t coff_section_absolute = -1;
inline constexpr std::int16_t coff_section_debug = -2;

// Relocation types.
inline constexpr std::uint16_t coff_reloc_8 = 15;
inline constexpr std::uint16_t coff_reloc_16 = 16;
inline constexpr std::uint16_t coff_reloc_32 = 17;
inline constexpr std::uint16_t coff_reloc_disp8 = 18;
inline constexpr std::uint16_t coff_reloc_disp16 = 19;
inline constexpr std::uint16_t coff_reloc_disp32 = 20;
inline constexpr std::uint16_t coff_reloc_negative_32 = 0x45;

// Storage classes.
inline constexpr int coff_class_null = 0;
inline constexpr int coff_class_external = 2;
inline constexpr int coff_class_static = 3;
inline constexpr int coff_class_label = 6;
inline constexpr int coff_class_structure_tag = 10;
inline constexpr int coff_class_union_tag = 12;
inline constexpr int coff_class_enumeration_tag = 15;
inline constexpr int coff_class_block = 100;
inline constexpr int coff_class_function = 101;
inline constexpr int coff_class_end_of_structure = 102;
inline constexpr int coff_class_file = 103;
inline constexpr int coff_class_hidden = 106;
inline constexpr int coff_class_weak = 127;  // weak external: defined (section, value) or not (0, 0)
inline constexpr int coff_class_leaf_static = 113;
inline constexpr int coff_class_end_of_function = 255;

// Type word: derived type 2 (function) in bits 4-5.
constexpr bool coff_is_function_type(unsigned type) { return (type & 0x30) == 0x20; }

// A name area of N bytes: either the name itself, NUL-padded (no NUL when it
// fills the area), or, when the first byte is 0, a zero word followed by the
// name's string-table offset (host order in memory).
template <std::size_t N>
struct coff_name_field {
  std::array<char, N> bytes{};

  // Stores up to N characters inline, NUL-padded.
  void set_inline(std::string_view text) {
    bytes.fill(0);
    std::memcpy(bytes.data(), text.data(), text.size() < N ? text.size() : N);
  }
  void set_string_offset(std::uint32_t offset) {
    bytes.fill(0);
    std::memcpy(bytes.data() + 4, &offset, 4);
  }
  bool is_inline() const { return bytes[0] != 0; }
  std::uint32_t string_offset() const {
    std::uint32_t offset;
    std::memcpy(&offset, bytes.data() + 4, 4);
    return offset;
  }
  // The inline name, up to its first NUL.
  std::string_view text() const {
    std::size_t n = 0;
    while (n < N && bytes[n] != 0) ++n;
    return {bytes.data(), n};
  }
};
using coff_symbol_name = coff_name_field<8>;
using coff_file_name = coff_name_field<14>;

struct coff_filehdr {
  std::uint16_t magic = 0;
  std::uint16_t section_count = 0;
  std::uint32_t time_stamp = 0;
  std::uint32_t symbol_table_offset = 0;
  std::uint32_t symbol_count = 0;  // symbols plus auxiliary entries
  std::uint16_t optional_header_size = 0;
  std::uint16_t flags = 0;
};

// The optional (a.out) header of executables.
struct coff_aouthdr {
  std::uint16_t magic = 0;
  std::uint16_t version = 0;
  std::uint32_t text_size = 0;
  std::uint32_t data_size = 0;
  std::uint32_t bss_size = 0;
  std::uint32_t entry = 0;
  std::uint32_t text_start = 0;
  std::uint32_t data_start = 0;
};

struct coff_scnhdr {
  std::array<char, 8> name{};  // NUL-padded; no NUL when 8 long
  std::uint32_t physical_address = 0;
  std::uint32_t virtual_address = 0;
  std::uint32_t size = 0;
  std::uint32_t contents_offset = 0;
  std::uint32_t relocs_offset = 0;
  std::uint32_t lines_offset = 0;
  std::uint32_t reloc_count = 0;  // written as 16 bits; more is an overflow
  std::uint32_t line_count = 0;   // likewise
  std::uint32_t flags = 0;
  std::uint32_t alignment = 0;  // in memory only
};

struct coff_reloc {
  std::uint32_t address = 0;
  std::int32_t symbol_index = 0;  // -1: none
  std::uint16_t type = 0;
};

struct coff_lineno {
  std::uint32_t address_or_symbol = 0;  // symbol index when line_number is 0
  std::uint16_t line_number = 0;
};

struct coff_syment {
  coff_symbol_name name;
  std::uint32_t value = 0;
  std::int16_t scnum = 0;
  std::uint16_t flags = 0;  // in memory only
  std::uint16_t type = 0;
  std::uint8_t sclass = 0;
  std::uint8_t numaux = 0;
};

// Auxiliary entry. Which group is written depends on the storage class and
// type of the symbol it follows (coff_aux_layout_for).
struct coff_aux_file {
  coff_file_name name;
};
struct coff_aux_section {
  std::uint32_t length = 0;
  std::uint16_t reloc_count = 0;
  std::uint16_t line_count = 0;
};
struct coff_aux_symbol {
  std::uint32_t tag_index = 0;
  std::uint32_t function_size = 0;  // function types, at 4
  std::uint16_t line_number = 0;    // other types, at 4
  std::uint16_t size = 0;           // other types, at 6
  std::uint32_t line_pointer = 0;   // blocks, functions and tags, at 8
  std::uint32_t end_index = 0;      // likewise, at 12
  std::array<std::uint16_t, 4> dimensions{};  // other symbols, at 8-15
  std::uint16_t tv_index = 0;
};
struct coff_auxent {
  coff_aux_file file;
  coff_aux_section section;
  coff_aux_symbol sym;
};

enum class coff_aux_layout { file, section, symbol };

// The auxiliary layout for a symbol of this type and storage class.
coff_aux_layout coff_aux_layout_for(unsigned type, int sclass);
// In the general layout: whether bytes 4-7 hold a 32-bit function size.
constexpr bool coff_aux_has_function_size(unsigned type) { return coff_is_function_type(type); }
// In the general layout: whether bytes 8-15 hold the line pointer and the end
// index (blocks, functions, tags) rather than four array dimensions.
bool coff_aux_has_scope(unsigned type, int sclass);

unsigned dax_coff_swap_filehdr_out(dax_handle* handle, const coff_filehdr& in, unsigned char* out);
unsigned dax_coff_swap_aouthdr_out(dax_handle* handle, const coff_aouthdr& in, unsigned char* out);
// Fails (0, last error 16) when a count does not fit in 16 bits; the header is
// still produced with the count clamped to 0xffff.
unsigned dax_coff_swap_scnhdr_out(dax_handle* handle, const coff_scnhdr& in, unsigned char* out);
unsigned dax_coff_swap_reloc_out(dax_handle* handle, const coff_reloc& in, unsigned char* out);
unsigned dax_coff_swap_lineno_out(dax_handle* handle, const coff_lineno& in, unsigned char* out);
unsigned dax_coff_swap_syment_out(dax_handle* handle, const coff_syment& in, unsigned char* out);
// `index` and `numaux` (the entry's position) are accepted and not used.
unsigned dax_coff_swap_auxent_out(dax_handle* handle, const coff_auxent& in, unsigned type,
                                  int sclass, int index, int numaux, unsigned char* out);

unsigned dax_coff_swap_filehdr_in(dax_handle* handle, const unsigned char* in, coff_filehdr& out);
unsigned dax_coff_swap_aouthdr_in(dax_handle* handle, const unsigned char* in, coff_aouthdr& out);
unsigned dax_coff_swap_scnhdr_in(dax_handle* handle, const unsigned char* in, coff_scnhdr& out);
unsigned dax_coff_swap_reloc_in(dax_handle* handle, const unsigned char* in, coff_reloc& out);
unsigned dax_coff_swap_lineno_in(dax_handle* handle, const unsigned char* in, coff_lineno& out);
unsigned dax_coff_swap_syment_in(dax_handle* handle, const unsigned char* in, coff_syment& out);
unsigned dax_coff_swap_auxent_in(dax_handle* handle, const unsigned char* in, unsigned type,
                                 int sclass, int index, int numaux, coff_auxent& out);

// The record-encoder table of a COFF target.
struct dax_coff_records {
  unsigned (*swap_aux_in)(dax_handle*, const unsigned char*, unsigned, int, int, int,
                          coff_auxent&);
  unsigned (*swap_sym_in)(dax_handle*, const unsigned char*, coff_syment&);
  unsigned (*swap_lineno_in)(dax_handle*, const unsigned char*, coff_lineno&);
  unsigned (*swap_aux_out)(dax_handle*, const coff_auxent&, unsigned, int, int, int,
                           unsigned char*);
  unsigned (*swap_sym_out)(dax_handle*, const coff_syment&, unsigned char*);
  unsigned (*swap_lineno_out)(dax_handle*, const coff_lineno&, unsigned char*);
  unsigned (*swap_reloc_out)(dax_handle*, const coff_reloc&, unsigned char*);
  unsigned (*swap_filehdr_out)(dax_handle*, const coff_filehdr&, unsigned char*);
  unsigned (*swap_aouthdr_out)(dax_handle*, const coff_aouthdr&, unsigned char*);
  unsigned (*swap_scnhdr_out)(dax_handle*, const coff_scnhdr&, unsigned char*);
  unsigned filehdr_size;
  unsigned aouthdr_size;
  unsigned scnhdr_size;
  unsigned syment_size;
  unsigned auxent_size;
  unsigned reloc_size;
  unsigned lineno_size;
  // Reading hooks.
  unsigned (*swap_filehdr_in)(dax_handle*, const unsigned char*, coff_filehdr&);
  unsigned (*swap_aouthdr_in)(dax_handle*, const unsigned char*, coff_aouthdr&);
  unsigned (*swap_scnhdr_in)(dax_handle*, const unsigned char*, coff_scnhdr&);
  unsigned (*swap_reloc_in)(dax_handle*, const unsigned char*, coff_reloc&);
};

extern const dax_coff_records dax_coff_m68k_records;

// The library's name of a relocation type ("8", "DISP16", "-32" ...), or null.
const char* coff_reloc_type_name(unsigned type);
// A short description of a storage class ("external", "file" ...), or null.
const char* coff_storage_class_name(int sclass);
