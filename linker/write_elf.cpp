#include "linker/write_elf.h"

#include <algorithm>
#include <memory>

#include "linker/byte_buffer.h"
#include "linker/debug_line.h"
#include "linker/diag.h"
#include "linker/default_layout.h"
#include "linker/output_symbols.h"

namespace {

constexpr unsigned ehdr_size = 52, phdr_size = 32, shdr_size = 40, sym_size = 16;
constexpr unsigned em_68k = 4;
constexpr unsigned pt_load = 1;
constexpr unsigned pf_x = 1, pf_w = 2, pf_r = 4;
constexpr unsigned sht_progbits = 1, sht_symtab = 2, sht_strtab = 3, sht_nobits = 8;
constexpr unsigned shf_write = 1, shf_alloc = 2, shf_exec = 4;
constexpr unsigned shn_abs = 0xfff1;
constexpr unsigned stb_local = 0, stb_global = 1, stb_weak = 2;
constexpr unsigned stt_notype = 0, stt_func = 2, stt_file = 4;

struct segment {
  std::vector<output_section*> sections;
  std::uint32_t vaddr = 0, paddr = 0, filesz = 0, memsz = 0, offset = 0;
  unsigned flags = pf_r;
};

bool is_writable(const output_section& s) { return s.kind != section_kind::code; }

}  // namespace

file_image write_elf(link_context& ctx) {
  const std::uint32_t page = default_page_size;
  const bool strip_debug = ctx.options.strip_debug;
  // Sections written: the allocated ones, then the others.
  std::vector<output_section*> sections;
  for (auto& o : ctx.outputs) o->index = 0;
  for (auto& o : ctx.outputs)
    if (o->allocated()) sections.push_back(o.get());
  for (auto& o : ctx.outputs) {
    if (o->allocated()) continue;
    if (strip_debug && (o->name.starts_with(".stab") || o->name.starts_with(".debug"))) continue;
    sections.push_back(o.get());
  }
  // Line tables made from the objects' line numbers, unless the inputs
  // brought DWARF sections of their own; not with -S, nor with -s (without
  // symbols, as in the COFF output, the line numbers go too).
  std::vector<std::unique_ptr<output_section>> dwarf;
  if (!strip_debug && !ctx.options.strip_all) {
    bool own = std::any_of(sections.begin(), sections.end(), [](const output_section* o) {
      return o->name == ".debug_line" || o->name == ".debug_info" || o->name == ".debug_abbrev";
    });
    dwarf_line_sections lines = own ? dwarf_line_sections{} : build_dwarf_lines(ctx);
    for (auto [name, bytes] : {std::pair{".debug_abbrev", &lines.abbrev}, std::pair{".debug_info", &lines.info},
                               std::pair{".debug_line", &lines.line}}) {
      if (bytes->empty()) continue;
      auto& o = dwarf.emplace_back(std::make_unique<output_section>());
      o->name = name;
      o->kind = section_kind::info;
      o->size = static_cast<std::uint32_t>(bytes->size());
      o->contents = std::move(*bytes);
      sections.push_back(o.get());
    }
  }
  for (std::size_t i = 0; i < sections.size(); ++i) sections[i]->index = static_cast<unsigned>(i + 1);

  // Segments: runs of allocated sections with the same access, the same
  // distance between run and load address, addresses rising by less than a
  // page, and bss only at the end.
  std::vector<segment> segments;
  for (output_section* s : sections) {
    if (!s->allocated()) continue;
    segment* cur = segments.empty() ? nullptr : &segments.back();
    bool join = false;
    if (cur) {
      const output_section& last = *cur->sections.back();
      std::uint64_t end = std::uint64_t{last.address} + last.size;
      // Sections of different access share a segment when they share a
      // page (data right after the text with -N): two segments over one
      // page would map it twice.
      bool same_page = end > 0 && s->address / page == (end - 1) / page;
      join = (is_writable(last) == is_writable(*s) || same_page) && s->address >= end &&
             s->address - end < page &&
             s->load_address - s->address == cur->paddr - cur->vaddr &&
             (last.has_contents() || !s->has_contents());
    }
    if (!join) {
      segments.emplace_back();
      cur = &segments.back();
      cur->vaddr = s->address;
      cur->paddr = s->load_address;
    }
    cur->sections.push_back(s);
    cur->flags |= s->kind == section_kind::code ? pf_x : pf_w;
    cur->memsz = s->address + s->size - cur->vaddr;
    if (s->has_contents()) cur->filesz = s->address + s->size - cur->vaddr;
  }

  // The file header and program headers come first; they are filled in at
  // the end.
  file_image image;
  std::vector<unsigned char>& head_bytes =
      image.append(std::vector<unsigned char>(ehdr_size + phdr_size * segments.size()));
  // Contents: each segment at a file offset congruent to its address
  // modulo the page size.
  std::vector<std::uint32_t> offsets(sections.size() + 1, 0);
  for (segment& seg : segments) {
    std::size_t at = image.size();
    std::size_t want = seg.vaddr % page;
    std::size_t offset = at - at % page + want;
    if (offset < at) offset += page;
    seg.offset = static_cast<std::uint32_t>(offset);
    image.pad_to(offset);
    for (output_section* s : seg.sections) {
      std::size_t pos = offset + (s->address - seg.vaddr);
      offsets[s->index] = static_cast<std::uint32_t>(pos);
      if (!s->has_contents()) continue;
      image.pad_to(pos);
      image.append_view(s->contents);
    }
  }
  for (output_section* s : sections) {
    if (s->allocated()) continue;
    offsets[s->index] = static_cast<std::uint32_t>(image.size());
    // The line tables made here end with this function: the image keeps
    // their bytes.
    bool made_here = std::any_of(dwarf.begin(), dwarf.end(), [&](const auto& d) { return d.get() == s; });
    if (made_here)
      image.append(std::move(s->contents));
    else
      image.append_view(s->contents);
  }

  // Symbol table.
  std::vector<output_symbol> symbols = collect_output_symbols(ctx);
  const bool with_symbols = !ctx.options.strip_all;
  byte_buffer symtab;
  string_table strtab;
  unsigned first_global = 1;
  if (with_symbols) {
    symtab.pad_to(sym_size);  // entry 0
    std::stable_partition(symbols.begin(), symbols.end(),
                          [](const output_symbol& s) { return !s.global; });
    unsigned count = 1;
    for (const output_symbol& s : symbols) {
      unsigned bind = !s.global ? stb_local : s.weak ? stb_weak : stb_global;
      unsigned type = s.is_file ? stt_file : s.is_function ? stt_func : stt_notype;
      unsigned shndx = s.undefined ? 0 : s.section ? s.section->index : shn_abs;
      symtab.u32(strtab.add(s.name));
      symtab.u32(s.is_file ? 0 : s.value);
      symtab.u32(s.size);
      symtab.u8(bind << 4 | type);
      symtab.u8(0);
      symtab.u16(shndx);
      ++count;
      if (!s.global) first_global = count;
    }
  }

  string_table shstrtab;
  std::vector<std::uint32_t> names;
  for (output_section* s : sections) names.push_back(shstrtab.add(s->name));
  std::uint32_t symtab_name = 0, strtab_name = 0;
  if (with_symbols) {
    symtab_name = shstrtab.add(".symtab");
    strtab_name = shstrtab.add(".strtab");
  }
  std::uint32_t shstrtab_name = shstrtab.add(".shstrtab");

  // The tables follow at a 4-byte boundary; `out` holds them, its offsets
  // counted from `base`.
  image.align(4);
  const std::size_t base = image.size();
  byte_buffer out;
  auto file_offset = [&] { return static_cast<std::uint32_t>(base + out.size()); };
  std::uint32_t symtab_offset = file_offset();
  out.append(symtab.bytes.data(), symtab.size());
  std::uint32_t strtab_offset = file_offset();
  if (with_symbols) out.append(strtab.bytes.data(), strtab.bytes.size());
  std::uint32_t shstrtab_offset = file_offset();
  out.append(shstrtab.bytes.data(), shstrtab.bytes.size());
  out.align(4);  // base is a multiple of 4
  std::uint32_t shoff = file_offset();
  const unsigned section_count = static_cast<unsigned>(sections.size()) + 1 + (with_symbols ? 2 : 0) + 1;

  out.pad_to(out.size() + shdr_size);  // entry 0
  auto header = [&](std::uint32_t name, unsigned type, unsigned flags, std::uint32_t addr,
                    std::uint32_t offset, std::uint32_t size, unsigned link, unsigned info,
                    unsigned align, unsigned entsize) {
    out.u32(name);
    out.u32(type);
    out.u32(flags);
    out.u32(addr);
    out.u32(offset);
    out.u32(size);
    out.u32(link);
    out.u32(info);
    out.u32(align);
    out.u32(entsize);
  };
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const output_section& s = *sections[i];
    unsigned flags = 0;
    if (s.allocated()) {
      flags = shf_alloc;
      if (s.kind == section_kind::code) flags |= shf_exec;
      else flags |= shf_write;
    }
    header(names[i], s.has_contents() ? sht_progbits : sht_nobits, flags, s.address,
           offsets[s.index], s.size, 0, 0, s.alignment, 0);
  }
  unsigned strtab_index = static_cast<unsigned>(sections.size()) + 2;
  if (with_symbols) {
    header(symtab_name, sht_symtab, 0, 0, symtab_offset, static_cast<std::uint32_t>(symtab.size()),
           strtab_index, first_global, 4, sym_size);
    header(strtab_name, sht_strtab, 0, 0, strtab_offset,
           static_cast<std::uint32_t>(strtab.bytes.size()), 0, 0, 1, 0);
  }
  header(shstrtab_name, sht_strtab, 0, 0, shstrtab_offset,
         static_cast<std::uint32_t>(shstrtab.bytes.size()), 0, 0, 1, 0);

  // File header and program headers.
  byte_buffer head;
  head.u8(0x7f);
  head.text("ELF");
  head.u8(1);  // 32-bit
  head.u8(2);  // big-endian
  head.u8(1);  // version
  head.u8(0);  // System V ABI
  head.pad_to(16);
  head.u16(2);  // executable
  head.u16(em_68k);
  head.u32(1);
  head.u32(ctx.entry);
  head.u32(segments.empty() ? 0 : ehdr_size);
  head.u32(shoff);
  head.u32(0);  // flags
  head.u16(ehdr_size);
  head.u16(phdr_size);
  head.u16(static_cast<unsigned>(segments.size()));
  head.u16(shdr_size);
  head.u16(section_count);
  head.u16(section_count - 1);  // .shstrtab is last
  for (const segment& seg : segments) {
    head.u32(pt_load);
    head.u32(seg.offset);
    head.u32(seg.vaddr);
    head.u32(seg.paddr);
    head.u32(seg.filesz);
    head.u32(seg.memsz);
    head.u32(seg.flags);
    head.u32(page);
  }
  if (base + out.size() > 0xffffffffu) {
    diag_error("the output would be more than 4 GiB, past the reach of an ELF file's 32-bit offsets");
    return {};
  }
  std::copy(head.bytes.begin(), head.bytes.end(), head_bytes.begin());
  image.append(std::move(out.bytes));
  return image;
}
