#include "objlib/coff_records.h"

#include "objlib/byte_order.h"
#include "objlib/dax_errors.h"

namespace {

// Header byte-order routines of the handle's target (big-endian when the
// handle has none).
const dax_byte_order_ops& order(const dax_handle* handle) {
  // A null handle is accepted, as is one without a target; once a target is set, its header_ops
  // must be non-null because it is dereferenced here.
  return handle && handle->target ? *handle->target->header_ops : dax_big_endian_ops;
}

// Gives messages a printable name even for a null handle or one with no file name, since the
// result is passed to a %s.
const char* name_of(const dax_handle* handle) {
  return handle && handle->file_name ? handle->file_name : "(unnamed)";
}

// Writes a name area: inline bytes as they stand, or a zero word and the
// string-table offset.
template <std::size_t N>
void put_name(const dax_byte_order_ops& ops, const coff_name_field<N>& name, unsigned char* out) {
  // Only the first byte decides the form, so an all-zero name takes the offset branch and is
  // written as a zero word followed by offset 0.
  if (name.is_inline()) {
    // All N bytes go out, NUL padding included; a name that fills the area has no terminator. The
    // offset branch below writes just 8 bytes, so for a 14-byte file name the caller must already
    // have cleared the rest.
    std::memcpy(out, name.bytes.data(), N);
  } else {
    ops.put_32(0, out);
    ops.put_32(name.string_offset(), out + 4);
  }
}

// Reverse of put_name. The first four bytes are tested as one word, and zero reads the same in
// either byte order. The offset is converted to host order before it is stored, which is what
// string_offset() expects. Both branches overwrite the whole area, so nothing of an earlier name
// survives in a reused record.
template <std::size_t N>
void get_name(const dax_byte_order_ops& ops, const unsigned char* in, coff_name_field<N>& name) {
  if (ops.get_32(in) == 0) {
    name.set_string_offset(ops.get_32(in + 4));
  } else {
    std::memcpy(name.bytes.data(), in, N);
  }
}

// Clamps a section-header count to 16 bits, reporting an overflow.
std::uint16_t checked_count(dax_handle* handle, std::uint32_t count, const char* format,
                            bool& ok) {
  // Values up to 0xffff pass unchanged. A count of 0x10000 is reported in full, sets the last
  // error and comes back as 0xffff. `ok` is cleared on failure but never set, so one flag can
  // cover several calls. `format` must take a string and then an unsigned long, hence the cast
  // below.
  if (count <= 0xffff) return static_cast<std::uint16_t>(count);
  dax_error_handler(format, name_of(handle), static_cast<unsigned long>(count));
  dax_set_error(dax_error_file_truncated);
  ok = false;
  return 0xffff;
}

// One row of the lookup tables below, searched by find_name.
struct code_name {
  int code;
  const char* name;
};

// Row order has no effect on the result as long as the codes stay distinct.
constexpr code_name reloc_type_names[] = {
    {coff_reloc_8, "8"},         {coff_reloc_16, "16"},         {coff_reloc_32, "32"},
    {coff_reloc_disp8, "DISP8"}, {coff_reloc_disp16, "DISP16"}, {coff_reloc_disp32, "DISP32"},
    {coff_reloc_negative_32, "-32"},
};

constexpr code_name storage_class_names[] = {
    {coff_class_null, "null"},
    {coff_class_external, "external"},
    {coff_class_static, "static"},
    {coff_class_label, "label"},
    {coff_class_structure_tag, "structure tag"},
    {coff_class_union_tag, "union tag"},
    {coff_class_enumeration_tag, "enumeration tag"},
    {coff_class_block, "block"},
    {coff_class_function, "function"},
    {coff_class_end_of_structure, "end of structure"},
    {coff_class_file, "file"},
    {coff_class_hidden, "hidden"},
    {coff_class_weak, "weak external"},
    {coff_class_leaf_static, "leaf static"},
    {coff_class_end_of_function, "end of function"},
};

// Linear search that returns the first matching row's text, a string literal the caller must not
// free, or null when no row matches. The array reference lets N follow the table's length, so
// adding a row needs no other change.
template <std::size_t N>
const char* find_name(const code_name (&table)[N], int code) {
  for (const code_name& row : table)
    if (row.code == code) return row.name;
  return nullptr;
}

}  // namespace

// The file class wins whatever the type. The static-like classes get the section layout only with
// type 0: a static symbol of type 0x20, a function, falls through to the symbol layout.
coff_aux_layout coff_aux_layout_for(unsigned type, int sclass) {
  if (sclass == coff_class_file) return coff_aux_layout::file;
  if ((sclass == coff_class_static || sclass == coff_class_hidden ||
       sclass == coff_class_leaf_static) &&
      type == 0)
    return coff_aux_layout::section;
  return coff_aux_layout::symbol;
}

// Wider than the function-size test: a block of type 0 has scope fields at 8-15 but still a line
// number and size at 4-7, while type 0x24 (0x24 & 0x30 = 0x20) is a function and has both the
// function size and the scope fields.
bool coff_aux_has_scope(unsigned type, int sclass) {
  return sclass == coff_class_block || coff_is_function_type(type) ||
         sclass == coff_class_structure_tag || sclass == coff_class_union_tag ||
         sclass == coff_class_enumeration_tag;
}

unsigned dax_coff_swap_filehdr_out(dax_handle* handle, const coff_filehdr& in, unsigned char* out) {
  const dax_byte_order_ops& ops = order(handle);
  ops.put_16(in.magic, out);
  ops.put_16(in.section_count, out + 2);
  ops.put_32(in.time_stamp, out + 4);
  ops.put_32(in.symbol_table_offset, out + 8);
  ops.put_32(in.symbol_count, out + 12);
  ops.put_16(in.optional_header_size, out + 16);
  ops.put_16(in.flags, out + 18);
  return coff_filehdr_size;
}

unsigned dax_coff_swap_aouthdr_out(dax_handle* handle, const coff_aouthdr& in, unsigned char* out) {
  const dax_byte_order_ops& ops = order(handle);
  ops.put_16(in.magic, out);
  ops.put_16(in.version, out + 2);
  ops.put_32(in.text_size, out + 4);
  ops.put_32(in.data_size, out + 8);
  ops.put_32(in.bss_size, out + 12);
  ops.put_32(in.entry, out + 16);
  ops.put_32(in.text_start, out + 20);
  ops.put_32(in.data_start, out + 24);
  return coff_aouthdr_size;
}

// The name is copied as raw bytes, with no string-table form, and `alignment` is not written
// because the on-disk header has no place for it.
unsigned dax_coff_swap_scnhdr_out(dax_handle* handle, const coff_scnhdr& in, unsigned char* out) {
  const dax_byte_order_ops& ops = order(handle);
  std::memcpy(out, in.name.data(), 8);
  ops.put_32(in.physical_address, out + 8);
  ops.put_32(in.virtual_address, out + 12);
  ops.put_32(in.size, out + 16);
  ops.put_32(in.contents_offset, out + 20);
  ops.put_32(in.relocs_offset, out + 24);
  ops.put_32(in.lines_offset, out + 28);
  // Shared by both count checks, so an overflow in either one makes the function return 0.
  bool ok = true;
  // Both counts are checked, line numbers first, even when the first fails.
  std::uint16_t lines =
      checked_count(handle, in.line_count, "%s: line number overflow: 0x%lx > 0xffff", ok);
  std::uint16_t relocs =
      checked_count(handle, in.reloc_count, "%s: reloc overflow: 0x%lx > 0xffff", ok);
  // On disk the relocation count comes before the line count, the reverse of the order in which
  // they are checked.
  ops.put_16(relocs, out + 32);
  ops.put_16(lines, out + 34);
  ops.put_32(in.flags, out + 36);
  return ok ? coff_scnhdr_size : 0;
}

unsigned dax_coff_swap_reloc_out(dax_handle* handle, const coff_reloc& in, unsigned char* out) {
  const dax_byte_order_ops& ops = order(handle);
  ops.put_32(in.address, out);
  // An index of -1 becomes 0xffffffff on disk; the decoder's signed read turns it back into -1.
  ops.put_32(static_cast<std::uint32_t>(in.symbol_index), out + 4);
  ops.put_16(in.type, out + 8);
  return coff_reloc_size;
}

unsigned dax_coff_swap_lineno_out(dax_handle* handle, const coff_lineno& in, unsigned char* out) {
  const dax_byte_order_ops& ops = order(handle);
  ops.put_32(in.address_or_symbol, out);
  ops.put_16(in.line_number, out + 4);
  return coff_lineno_size;
}

// The in-memory `flags` field is not written. Negative section numbers go out as two's complement,
// so -2 is stored as 0xfffe. The last two fields are single bytes and need no byte-order routine.
unsigned dax_coff_swap_syment_out(dax_handle* handle, const coff_syment& in, unsigned char* out) {
  const dax_byte_order_ops& ops = order(handle);
  put_name(ops, in.name, out);
  ops.put_32(in.value, out + 8);
  ops.put_16(static_cast<std::uint16_t>(in.scnum), out + 12);
  ops.put_16(in.type, out + 14);
  out[16] = in.sclass;
  out[17] = in.numaux;
  return coff_syment_size;
}

// `type` and `sclass` belong to the symbol that owns this entry, and the decoder must be given the
// same pair to read the bytes back into the same fields.
unsigned dax_coff_swap_auxent_out(dax_handle* handle, const coff_auxent& in, unsigned type,
                                  int sclass, int, int, unsigned char* out) {
  const dax_byte_order_ops& ops = order(handle);
  // No layout is sure to fill all 18 bytes: the section form writes 8, and a file name 14 or 8.
  // Clearing first keeps old buffer contents out of the output.
  std::memset(out, 0, coff_auxent_size);
  switch (coff_aux_layout_for(type, sclass)) {
    case coff_aux_layout::file:
      put_name(ops, in.file.name, out);
      break;
    case coff_aux_layout::section:
      ops.put_32(in.section.length, out);
      ops.put_16(in.section.reloc_count, out + 4);
      ops.put_16(in.section.line_count, out + 6);
      break;
    case coff_aux_layout::symbol: {
      const coff_aux_symbol& s = in.sym;
      ops.put_32(s.tag_index, out);
      // The choice for bytes 4-7 and the one for bytes 8-15 are made separately, since a block or
      // tag can combine line number and size with scope fields.
      if (coff_aux_has_function_size(type)) {
        ops.put_32(s.function_size, out + 4);
      } else {
        ops.put_16(s.line_number, out + 4);
        ops.put_16(s.size, out + 6);
      }
      if (coff_aux_has_scope(type, sclass)) {
        ops.put_32(s.line_pointer, out + 8);
        ops.put_32(s.end_index, out + 12);
      } else {
        // The four dimensions land at offsets 8, 10, 12 and 14, the same bytes the scope fields
        // would use.
        for (std::size_t i = 0; i < 4; ++i) ops.put_16(s.dimensions[i], out + 8 + 2 * i);
      }
      ops.put_16(s.tv_index, out + 16);
      break;
    }
  }
  return coff_auxent_size;
}

unsigned dax_coff_swap_filehdr_in(dax_handle* handle, const unsigned char* in, coff_filehdr& out) {
  const dax_byte_order_ops& ops = order(handle);
  out.magic = ops.get_16(in);
  out.section_count = ops.get_16(in + 2);
  out.time_stamp = ops.get_32(in + 4);
  out.symbol_table_offset = ops.get_32(in + 8);
  out.symbol_count = ops.get_32(in + 12);
  out.optional_header_size = ops.get_16(in + 16);
  out.flags = ops.get_16(in + 18);
  return coff_filehdr_size;
}

unsigned dax_coff_swap_aouthdr_in(dax_handle* handle, const unsigned char* in, coff_aouthdr& out) {
  const dax_byte_order_ops& ops = order(handle);
  out.magic = ops.get_16(in);
  out.version = ops.get_16(in + 2);
  out.text_size = ops.get_32(in + 4);
  out.data_size = ops.get_32(in + 8);
  out.bss_size = ops.get_32(in + 12);
  out.entry = ops.get_32(in + 16);
  out.text_start = ops.get_32(in + 20);
  out.data_start = ops.get_32(in + 24);
  return coff_aouthdr_size;
}

// The 16-bit counts widen into 32-bit fields. `alignment` is reset because the bytes carry no
// value for it and `out` may be a reused record.
unsigned dax_coff_swap_scnhdr_in(dax_handle* handle, const unsigned char* in, coff_scnhdr& out) {
  const dax_byte_order_ops& ops = order(handle);
  std::memcpy(out.name.data(), in, 8);
  out.physical_address = ops.get_32(in + 8);
  out.virtual_address = ops.get_32(in + 12);
  out.size = ops.get_32(in + 16);
  out.contents_offset = ops.get_32(in + 20);
  out.relocs_offset = ops.get_32(in + 24);
  out.lines_offset = ops.get_32(in + 28);
  out.reloc_count = ops.get_16(in + 32);
  out.line_count = ops.get_16(in + 34);
  out.flags = ops.get_32(in + 36);
  out.alignment = 0;
  return coff_scnhdr_size;
}

unsigned dax_coff_swap_reloc_in(dax_handle* handle, const unsigned char* in, coff_reloc& out) {
  const dax_byte_order_ops& ops = order(handle);
  out.address = ops.get_32(in);
  out.symbol_index = ops.get_signed_32(in + 4);
  out.type = ops.get_16(in + 8);
  return coff_reloc_size;
}

unsigned dax_coff_swap_lineno_in(dax_handle* handle, const unsigned char* in, coff_lineno& out) {
  const dax_byte_order_ops& ops = order(handle);
  out.address_or_symbol = ops.get_32(in);
  out.line_number = ops.get_16(in + 4);
  return coff_lineno_size;
}

// The section number is read as signed, so 0xffff becomes -1, the absolute section. `numaux` comes
// straight from the file; `flags` exists only in memory and is reset.
unsigned dax_coff_swap_syment_in(dax_handle* handle, const unsigned char* in, coff_syment& out) {
  const dax_byte_order_ops& ops = order(handle);
  get_name(ops, in, out.name);
  out.value = ops.get_32(in + 8);
  out.scnum = ops.get_signed_16(in + 12);
  out.flags = 0;
  out.type = ops.get_16(in + 14);
  out.sclass = in[16];
  out.numaux = in[17];
  return coff_syment_size;
}

unsigned dax_coff_swap_auxent_in(dax_handle* handle, const unsigned char* in, unsigned type,
                                 int sclass, int, int, coff_auxent& out) {
  const dax_byte_order_ops& ops = order(handle);
  // Only the group chosen by the layout is filled, so the reset leaves the other groups, and the
  // fields of the branches not taken, at zero.
  out = coff_auxent{};
  switch (coff_aux_layout_for(type, sclass)) {
    case coff_aux_layout::file:
      get_name(ops, in, out.file.name);
      break;
    case coff_aux_layout::section:
      out.section.length = ops.get_32(in);
      out.section.reloc_count = ops.get_16(in + 4);
      out.section.line_count = ops.get_16(in + 6);
      break;
    case coff_aux_layout::symbol: {
      coff_aux_symbol& s = out.sym;
      s.tag_index = ops.get_32(in);
      // These tests must mirror the encoder's, or a 32-bit function size would be read as two
      // 16-bit values.
      if (coff_aux_has_function_size(type)) {
        s.function_size = ops.get_32(in + 4);
      } else {
        s.line_number = ops.get_16(in + 4);
        s.size = ops.get_16(in + 6);
      }
      if (coff_aux_has_scope(type, sclass)) {
        s.line_pointer = ops.get_32(in + 8);
        s.end_index = ops.get_32(in + 12);
      } else {
        for (std::size_t i = 0; i < 4; ++i) s.dimensions[i] = ops.get_16(in + 8 + 2 * i);
      }
      s.tv_index = ops.get_16(in + 16);
      break;
    }
  }
  return coff_auxent_size;
}

// Initialised by position, so the order must follow dax_coff_records exactly. The sizes are all
// plain unsigned, and swapping two of them would still compile. The extern declaration in the
// header gives this const object external linkage.
const dax_coff_records dax_coff_m68k_records = {
    &dax_coff_swap_auxent_in,
    &dax_coff_swap_syment_in,
    &dax_coff_swap_lineno_in,
    &dax_coff_swap_auxent_out,
    &dax_coff_swap_syment_out,
    &dax_coff_swap_lineno_out,
    &dax_coff_swap_reloc_out,
    &dax_coff_swap_filehdr_out,
    &dax_coff_swap_aouthdr_out,
    &dax_coff_swap_scnhdr_out,
    coff_filehdr_size,
    coff_aouthdr_size,
    coff_scnhdr_size,
    coff_syment_size,
    coff_auxent_size,
    coff_reloc_size,
    coff_lineno_size,
    &dax_coff_swap_filehdr_in,
    &dax_coff_swap_aouthdr_in,
    &dax_coff_swap_scnhdr_in,
    &dax_coff_swap_reloc_in,
};

// The range check comes before the cast, so a large unsigned value cannot turn into a negative
// code. For example, 0x45 gives "-32", and 21 gives null.
const char* coff_reloc_type_name(unsigned type) {
  return type > 0xffff ? nullptr : find_name(reloc_type_names, static_cast<int>(type));
}

// The code is compared as a full int, so 255 finds "end of function" but -1 finds nothing.
const char* coff_storage_class_name(int sclass) { return find_name(storage_class_names, sclass); }
