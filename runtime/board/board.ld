/* Bare-board layout: the vector table, code and constant data in ROM; the
   writable data in RAM with its initial values kept in ROM (the start-up
   code copies them); .bss in RAM after it; the stack grows down from the
   top of RAM. Copy this file and set the two MEMORY lines for a board. */

MEMORY
{
  ROM (rx)  : ORIGIN = 0x00000000, LENGTH = 0x00100000
  RAM (rwx) : ORIGIN = 0x00100000, LENGTH = 0x00100000
}

ENTRY(_start)

SECTIONS
{
  .text : {
    KEEP(*(.vectors))
    *(.text) *(.text.*)
    *(.rodata) *(.rodata.*) *(.lit)
    . = ALIGN(4);
    __ctors_start = .;
    KEEP(*(.ctors)) KEEP(*(.ctors.*))
    __ctors_end = .;
    __init_array_start = .;
    KEEP(*(.init_array)) KEEP(*(.init_ar)) KEEP(*(.init_array.*))
    __init_array_end = .;
    __fini_array_start = .;
    KEEP(*(.fini_array)) KEEP(*(.fini_ar)) KEEP(*(.fini_array.*))
    __fini_array_end = .;
    _etext = .;
  } > ROM

  .data : {
    __data_start = .;
    *(.data) *(.data.*)
    . = ALIGN(4);
    __data_end = .;
  } > RAM AT > ROM
  __data_load = LOADADDR(.data);

  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss) *(.bss.*) *(COMMON)
    . = ALIGN(4);
    __bss_end = .;
  } > RAM
  _end = .;

  __stack = ORIGIN(RAM) + LENGTH(RAM);
}
