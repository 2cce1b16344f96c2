#include "linker/default_layout.h"

#include "linker/diag.h"

std::string default_script_text(const link_options& options) {
  // The data segment starts on the page after the text's last page, at the
  // same offset within its page as the text ends, so the file needs no
  // padding between the two (the ELF writer keeps addresses and file
  // offsets congruent modulo the page size). With -N or -n the data follows
  // the text directly.
  const bool packed = options.omagic || options.nmagic;
  std::string data_start = packed ? ". = ALIGN(4);"
                                  : format_text(". = ALIGN(0x%x) + (. & 0x%x);", default_page_size,
                                                default_page_size - 1);
  return format_text(
      "SECTIONS\n"
      "{\n"
      "  . = 0x%x;\n"
      "  .text : {\n"
      "    *(.text) *(.text.*)\n"
      "    KEEP(*(.init)) KEEP(*(.fini))\n"
      "    *(.rodata) *(.rodata.*) *(.rodata*) *(.lit)\n"
      "  }\n"
      "  PROVIDE(_etext = .);\n"
      "  PROVIDE(etext = .);\n"
      "  %s\n"
      "  .data : { *(.data) *(.data.*) }\n"
      "  .init_array : {\n"
      "    PROVIDE(__init_array_start = .);\n"
      "    KEEP(*(.init_array)) KEEP(*(.init_ar)) KEEP(*(.init_array.*))\n"
      "    PROVIDE(__init_array_end = .);\n"
      "  }\n"
      "  .fini_array : {\n"
      "    PROVIDE(__fini_array_start = .);\n"
      "    KEEP(*(.fini_array)) KEEP(*(.fini_ar)) KEEP(*(.fini_array.*))\n"
      "    PROVIDE(__fini_array_end = .);\n"
      "  }\n"
      "  .ctors : {\n"
      "    PROVIDE(__ctors_start = .);\n"
      "    KEEP(*(.ctors)) KEEP(*(.ctors.*))\n"
      "    PROVIDE(__ctors_end = .);\n"
      "  }\n"
      "  .dtors : {\n"
      "    PROVIDE(__dtors_start = .);\n"
      "    KEEP(*(.dtors)) KEEP(*(.dtors.*))\n"
      "    PROVIDE(__dtors_end = .);\n"
      "  }\n"
      "  PROVIDE(_edata = .);\n"
      "  PROVIDE(edata = .);\n"
      "  .bss : {\n"
      "    PROVIDE(__bss_start = .);\n"
      "    *(.bss) *(.bss.*) *(COMMON)\n"
      "  }\n"
      "  PROVIDE(_end = .);\n"
      "  PROVIDE(end = .);\n"
      "}\n",
      default_text_address, data_start.c_str());
}
