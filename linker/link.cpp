/*
 * Runs one link from the options to the output file, with link_context as the state that the
 * stages hand on. link_stages stops at the first stage that fails, and run_link then removes the
 * output and map files. The order matters: scripts come before inputs because they add files and
 * symbols, layout needs the loaded objects, and relocation needs the addresses that layout gives.
 */
#include "linker/link.h"

#include <cstdint>
#include <cstdio>

#include "linker/context.h"
#include "linker/default_layout.h"
#include "linker/diag.h"
#include "linker/layout.h"
#include "linker/loader.h"
#include "linker/map.h"
#include "linker/output_file.h"
#include "linker/relocate.h"
#include "linker/write_binary.h"
#include "linker/write_coff.h"
#include "linker/write_elf.h"
#include "linker/write_srec.h"

namespace {

// --defsym SYM=EXPR becomes the script assignment "SYM = EXPR;" ahead of
// everything else.
bool add_defsyms(link_context& ctx) {
  // The definitions are parsed into a script of their own and moved in front as one block, which
  // keeps their command-line order.
  link_script defs;
  for (const defsym_item& d : ctx.options.defsyms) {
    std::string text = d.name + " = " + d.expression + ";";
    if (!parse_script(text, "--defsym", defs, {})) return false;
  }
  ctx.script.statements.insert(ctx.script.statements.begin(),
                               std::make_move_iterator(defs.statements.begin()),
                               std::make_move_iterator(defs.statements.end()));
  return true;
}

// The option wins over the script's format, and the default is coff with -r and elf without. The
// -r check comes last so that it covers all three sources.
bool choose_format(link_context& ctx) {
  const link_options& o = ctx.options;
  if (o.format) {
    ctx.format = *o.format;
  } else if (!ctx.script.output_format.empty()) {
    ctx.format = *output_format_by_name(ctx.script.output_format);
  } else {
    ctx.format = o.relocatable ? output_format::coff : output_format::elf;
  }
  if (o.relocatable && ctx.format != output_format::coff) {
    diag_error("relocatable output (-r) is written as coff-m68k only");
    return false;
  }
  return true;
}

bool link_stages(link_context& ctx) {
  const link_options& o = ctx.options;
  if (!load_scripts(ctx)) return false;
  if (!choose_format(ctx)) return false;
  // The default layout is parsed into the same script object, so the inputs and assignments of a
  // script without SECTIONS stay in force.
  if (!o.relocatable && !ctx.script.has_sections &&
      !parse_script(default_script_text(o), "(default layout)", ctx.script, {}))
    return false;
  if (!add_defsyms(ctx)) return false;
  if (!o.relocatable) predefine_script_symbols(ctx);
  if (!load_inputs(ctx)) return false;
  if (ctx.objects.empty()) {
    diag_error("no input files");
    return false;
  }
  if (o.relocatable) {
    // A relocatable object keeps the assembler's layout: sections of one
    // name joined, from address 0.
    if (ctx.script.has_sections) diag_warning("-r: the SECTIONS of the script are not used");
    if (o.gc_sections) diag_warning("-r: --gc-sections is not used");
    if (!layout_relocatable(ctx)) return false;
  } else {
    allocate_commons(ctx);
    if (!layout_final(ctx)) return false;
    choose_entry(ctx);
  }
  // The relocation pass gives every section with contents its bytes; more
  // than 4 GiB of them fit no output (32-bit file offsets, or addresses
  // that would overlap), and would only fill the memory first.
  std::uint64_t contents_size = 0;
  // Summed in 64 bits because 32-bit sizes could wrap: two sections of 0x80000000 bytes give
  // 0x100000000 and are refused.
  for (const auto& out : ctx.outputs)
    if (out->has_contents()) contents_size += out->size;
  if (contents_size > 0xffffffffu) {
    diag_error("the output sections hold %llu bytes of contents, more than the 4 GiB an output file can hold",
               static_cast<unsigned long long>(contents_size));
    return false;
  }
  // Relocations are collected only for -r, where write_coff puts them into the object; a final
  // link passes null.
  std::vector<std::vector<output_reloc>> kept;
  if (!relocate_sections(ctx, o.relocatable ? &kept : nullptr)) return false;

  file_image bytes;
  bool executable = false;
  switch (ctx.format) {
    case output_format::elf:
      bytes = write_elf(ctx);
      executable = true;
      break;
    case output_format::coff:
      bytes = write_coff(ctx, o.relocatable ? &kept : nullptr);
      executable = !o.relocatable;
      break;
    case output_format::srec:
      bytes = write_srec(ctx);
      break;
    case output_format::binary:
      bytes = write_binary(ctx);
      break;
  }
  // The writers return bytes and no status, so the error count decides whether anything is
  // written.
  if (diag_error_count()) return false;
  // The map goes first: if it cannot be written, the link fails before the output file is written.
  if (o.map_stdout || !o.map_file.empty()) {
    std::string map = map_text(ctx);
    if (o.map_stdout) std::fputs(map.c_str(), stdout);
    if (!o.map_file.empty()) {
      file_image data;
      data.append(std::vector<unsigned char>(map.begin(), map.end()));
      if (!write_output_file(o.map_file, data, false)) return false;
    }
  }
  return write_output_file(o.output, bytes, executable);
}

}  // namespace

bool run_link(const link_options& options) {
  link_context ctx(options);
  // The error count is tested as well, so an error reported by a stage that still returned true
  // fails the link.
  bool ok = link_stages(ctx) && diag_error_count() == 0;
  if (!ok) {
    remove_output_file(options.output);
    // An old map would describe a program that is not there.
    if (!options.map_file.empty()) remove_output_file(options.map_file);
  }
  return ok;
}
