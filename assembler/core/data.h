// Data directives: integers of 1 to 16 bytes, floating-point numbers,
// strings and blocks of repeated bytes in the current section.
#pragma once

#include <span>

#include "assembler/core/statement_parse.h"

// This module's rows of the directive table.
std::span<const pseudo_entry> data_pseudo_list();

// The target's conversion of the floating-point number at `position` (left
// after it) into the bytes of the format that `type_letter` names: `size`
// bytes in `buffer` (12 at most); an error text, or null. The program's top
// installs it.
using float_converter = const char* (*)(char type_letter, char*& position, unsigned char* buffer,
                                        int& size);
void data_set_float_converter(float_converter convert);

void dir_values(int size);
void dir_rva(int size);
void dir_float_values(int letter);
void dir_float_space(int letter);
void dir_string(int append_nul);
void dir_space(int multiplier);
void dir_fill(int);

// Stores one value of `size` bytes at the current position (a fixup when it
// is not known yet). Also used by the stabs directives.
void store_value(expression& e, int size);
// MRI: one value, which may be an apostrophe-quoted string.
void read_mri_value(expression& e, int size);
// «:hexdigits» floating-point bits; the number of bytes, or -1 after a
// message.
int read_hex_float(int letter, unsigned char* buffer);
