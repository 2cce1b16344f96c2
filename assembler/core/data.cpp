/*
 * Turns the operands of data directives into bytes of the current section. Integer lists run
 * through store_values, which reads an expression or MRI string per item and gives it to
 * store_value to check, widen and write, or to record as a fixup. Floating-point items pass
 * through read_float_item into a small buffer that is then appended, while space and fill
 * directives reserve a repeated block. A wide integer does not travel inside its expression: the
 * expression's number holds the count of 16-bit digits, the digits sit in the shared big_digits,
 * and fill_word supplies the sign extension.
 */
#include "assembler/core/data.h"

#include <cctype>
#include <cstring>

#include "assembler/core/fixups.h"
#include "assembler/core/frags.h"
#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/core/statement_parse.h"
#include "assembler/core/symbols.h"

namespace {

// Null until data_set_float_converter is called; read_float_item reports an error in that state.
float_converter convert_float = nullptr;

// The data directives' rows of the standard list.
constexpr pseudo_entry data_list[] = {
    {"ascii", dir_string, 0},
    {"asciz", dir_string, 1},
    {"string", dir_string, 1},
    {"byte", dir_values, 1},
    {"dc", dir_values, 2},
    {"dc.b", dir_values, 1},
    {"dc.w", dir_values, 2},
    {"dc.l", dir_values, 4},
    {"hword", dir_values, 2},
    {"short", dir_values, 2},
    {"word", dir_values, 2},
    {"int", dir_values, 4},
    {"long", dir_values, 4},
    {"quad", dir_values, 8},
    {"octa", dir_values, 16},
    {"rva", dir_rva, 4},
    {"dc.s", dir_float_values, 'f'},
    {"dc.d", dir_float_values, 'd'},
    {"dc.x", dir_float_values, 'x'},
    {"float", dir_float_values, 'f'},
    {"single", dir_float_values, 'f'},
    {"double", dir_float_values, 'd'},
    {"ds", dir_space, 2},
    {"ds.b", dir_space, 1},
    {"ds.w", dir_space, 2},
    {"ds.l", dir_space, 4},
    {"ds.s", dir_space, 4},
    {"ds.d", dir_space, 8},
    {"ds.x", dir_space, 12},
    {"ds.p", dir_space, 12},
    {"dcb", dir_space, 2},
    {"dcb.b", dir_space, 1},
    {"dcb.w", dir_space, 2},
    {"dcb.l", dir_space, 4},
    {"space", dir_space, 0},
    {"zero", dir_space, 0},
    {"dcb.s", dir_float_space, 'f'},
    {"dcb.d", dir_float_space, 'd'},
    {"dcb.x", dir_float_space, 'x'},
    {"fill", dir_fill, 0},
};

// Pads a wide value on its most significant side: 0xFFFF after a negative
// value.
std::uint16_t fill_word = 0;

// Room for the longest format, the 12 bytes of letter 'x'.
constexpr int float_buffer_size = 12;

// Values are 32-bit and wrap around.
std::int32_t wrap_multiply(std::int32_t a, std::int32_t b) {
  // Signed overflow is undefined in C++, so the product is formed unsigned. 0x40000000 times 2
  // becomes -2147483648, which dir_space then reports as a negative count.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void store_values(int size, bool rva) {
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  // An empty MRI operand field (its end is a NUL) holds no value either.
  if (!at_end_of_statement() && !(field.stop && input_pos == field.stop)) {
    int count = 0;
    char c;
    do {
      expression e;
      if (settings.mri_mode)
        read_mri_value(e, size);
      else
        expr(0, e);
      if (rva) {
        if (e.op != expr_kind::symbol) report_fatal("rva without symbol");
        e.op = expr_kind::symbol_rva;
      }
      store_value(e, size);
      ++count;
      c = *input_pos++;
    } while (c == ',');
    // The loop test has consumed the character after the last value; it is put back for the
    // end-of-statement check.
    --input_pos;
    // An odd number of single bytes leaves the position odd relative to the start of the list, so
    // alignment is left pending rather than done at once.
    if (settings.mri_mode && size == 1 && (count & 1)) mri_align_pending = true;
  }
  if (settings.mri_mode) mri_field_end(field);
  expect_end_of_statement();
}

// A wide value in big_digits with `digits` digits, stored most significant
// first behind fill words.
void store_big(int digits, int size, char* at) {
  // With too little room the low digits are kept and the high ones dropped. With room to spare
  // fill words go first: one digit 5 in 8 bytes has bytes = 2 and three fill words, giving seven
  // zero bytes and then 05.
  int bytes = 2 * digits;
  if (size < bytes) {
    report_warning("Bignum truncated to %d bytes", size);
    bytes = size;
  }
  if (size == 1) {
    *at = static_cast<char>(big_digits[0] & 0xff);
    return;
  }
  int fill_words = (size - bytes) / 2;
  for (int i = 0; i < fill_words; ++i, at += 2) number_to_chars_bigendian(at, fill_word, 2);
  for (int i = bytes / 2 - 1; i >= 0; --i, at += 2) number_to_chars_bigendian(at, big_digits[i], 2);
}

// Appends the bytes of a floating-point item; false after a message (the
// rest of the statement is then discarded by the caller).
bool read_float_item(int letter, unsigned char* buffer, int* length) {
  // Steps over a format prefix such as 0f or 0d; which letter it has is not checked.
  if (*input_pos == '0' && std::isalpha(static_cast<unsigned char>(input_pos[1]))) input_pos += 2;
  if (*input_pos == ':') {
    ++input_pos;
    *length = read_hex_float(letter, buffer);
    return *length >= 0;
  }
  int size = 0;
  if (!convert_float) {
    report_error("no floating-point conversion for `%c'", letter);
    return false;
  }
  // The converter advances input_pos itself, because it takes the position by reference, and
  // returns null on success.
  if (const char* message = convert_float(static_cast<char>(letter), input_pos, buffer, size)) {
    report_error("Bad floating literal: %s", message);
    return false;
  }
  *length = size;
  return true;
}

}  // namespace

void dir_values(int size) { store_values(size, false); }
void dir_rva(int size) { store_values(size, true); }

void store_value(expression& e, int size) {
  // The absolute section holds no bytes, so only the offset moves; a value other than constant
  // zero is an error but still advances it.
  if (current_segment == seg_absolute) {
    if (!(e.op == expr_kind::constant && e.number == 0))
      report_error("attempt to store value in absolute section");
    absolute_offset += size;
    return;
  }
  // Must be reset for each value, or the sign fill of an earlier negative one would pad this one.
  fill_word = 0;
  // Negates a wide integer in place by inverting the digits and adding one, lowest digit first.
  // For 2^32, the digits {0, 0, 1} become {0, 0, 0xFFFF}, and with 0xFFFF as fill an 8-byte value
  // is stored as FFFFFFFF 00000000.
  if (e.op == expr_kind::uminus && e.number == 0 && e.add_symbol &&
      e.add_symbol->value.op == expr_kind::big && e.add_symbol->value.number > 0) {
    int n = e.add_symbol->value.number;
    std::uint32_t carry = 1;
    for (int i = 0; i < n; ++i) {
      std::uint32_t digit = static_cast<std::uint16_t>(~big_digits[i]) + carry;
      big_digits[i] = static_cast<std::uint16_t>(digit);
      carry = digit >> 16;
    }
    fill_word = 0xffff;
    e = e.add_symbol->value;
  }
  switch (e.op) {
    case expr_kind::illegal:
    case expr_kind::absent:
      report_warning("zero assumed for missing expression");
      e = expression{};
      e.op = expr_kind::constant;
      break;
    case expr_kind::big:
      // For a wide integer this is a digit count, so zero or less means that big_digits holds no
      // integer to store.
      if (e.number <= 0) {
        report_error("floating point number invalid; zero assumed");
        e = expression{};
        e.op = expr_kind::constant;
      }
      break;
    case expr_kind::register_:
      report_warning("register value used as expression");
      // The expression's number is kept and stored as the value.
      e.op = expr_kind::constant;
      break;
    default:
      break;
  }

  char* at = frag_append(size);
  // A constant holds 32 bits, so for wider sizes it is split into digits and left to store_big. -1
  // in 8 bytes gives two digits 0xFFFF behind two fill words 0xFFFF; a negative number marked
  // unsigned gets zero fill instead.
  if (e.op == expr_kind::constant && size > 4) {
    if (!e.is_unsigned && e.number < 0) fill_word = 0xffff;
    std::uint32_t value = static_cast<std::uint32_t>(e.number);
    big_digits[0] = static_cast<std::uint16_t>(value);
    big_digits[1] = static_cast<std::uint16_t>(value >> 16);
    e.op = expr_kind::big;
    e.number = big_digits[1] ? 2 : 1;
  }
  if (e.op == expr_kind::constant) {
    std::uint32_t value = static_cast<std::uint32_t>(e.number);
    if (size < 4) {
      // The bits that do not fit must be all zero or all one. For one byte, 255 and -1 both pass
      // without a warning, while 300 (0x12C) loses 0x100 and is reported as truncated to 0x2c.
      std::uint32_t mask = ~std::uint32_t{0} << (8 * size);
      std::uint32_t discarded = value & mask;
      if (discarded != 0 && discarded != mask)
        report_warning("Value 0x%lx truncated to 0x%lx.", static_cast<unsigned long>(value),
                       static_cast<unsigned long>(value & ~mask));
    }
    number_to_chars_bigendian(at, value, size);
    return;
  }
  if (e.op == expr_kind::big) {
    store_big(e.number, size, at);
    return;
  }
  // The bytes stay zero until the fixup is resolved. Its offset is measured from the start of
  // current_frag, so the space must be appended before that offset is taken.
  std::memset(at, 0, static_cast<std::size_t>(size));
  if (e.op == expr_kind::symbol_rva) report_fatal("rva not supported");
  fix_new_expression(current_frag, static_cast<std::int32_t>(at - current_frag->bytes()), size, e,
                     false);
}

void read_mri_value(expression& e, int size) {
  char c = *input_pos;
  // A string opens with an apostrophe, or with A or E directly before one; anything else is an
  // ordinary expression.
  bool string = c == '\'' || ((c == 'A' || c == 'E') && input_pos[1] == '\'');
  if (!string) {
    expr(0, e);
    return;
  }
  if (c == 'E') report_error("EBCDIC constants are not supported");
  if (c != '\'') ++input_pos;
  ++input_pos;
  // The characters of one value, left-aligned with zero bytes after them.
  unsigned char bytes[16] = {};
  int taken = 0;
  for (; taken < size; ++taken) {
    // A string left open ends with its statement (or its MRI field).
    if (*input_pos == '\0' || is_end_of_statement(*input_pos)) break;
    // A doubled apostrophe yields one character; a lone one closes the string and is left for the
    // check after the loop.
    if (*input_pos == '\'') {
      if (input_pos[1] != '\'') break;
      ++input_pos;
    }
    bytes[taken] = static_cast<unsigned char>(*input_pos++);
  }
  e = expression{};
  if (size <= 4) {
    std::uint32_t value = 0;
    // The first character lands in the highest byte: 'AB' with size 4 gives 0x41420000.
    for (int i = 0; i < size; ++i) value = value << 8 | bytes[i];
    e.op = expr_kind::constant;
    e.number = static_cast<std::int32_t>(value);
  } else {
    // 8 and 16 bytes do not fit a 32-bit value: the characters are stored
    // as a wide integer of exactly the value's size.
    const int digits = size / 2;
    // Digit 0 takes the last two bytes, because store_big writes the highest digit first. With
    // size 8, digit 3 holds characters 0 and 1, so the text comes out in its original order.
    for (int i = 0; i < digits; ++i)
      big_digits[i] = static_cast<std::uint16_t>(bytes[size - 2 - 2 * i] << 8 | bytes[size - 1 - 2 * i]);
    e.op = expr_kind::big;
    e.number = digits;
  }
  // A string longer than one value is split by rewriting the input. For 'ABCD' with size 2, A and
  // B are overwritten by a comma and an apostrophe, and input_pos goes back to that comma, so the
  // loop in store_values reads 'CD' next. There is always room, since the opening apostrophe and
  // at least one character have been consumed.
  if (input_pos[0] == '\'' && input_pos[1] != '\'') {
    ++input_pos;
  } else if (taken == size && *input_pos != '\0' && !is_end_of_statement(*input_pos)) {
    // More characters follow: they become the next value of the list.
    input_pos[-2] = ',';
    input_pos[-1] = '\'';
    input_pos -= 2;
  }
}

int read_hex_float(int letter, unsigned char* buffer) {
  // Letters other than 'f' and 'd' get the 12-byte format.
  int size = letter == 'f' ? 4 : letter == 'd' ? 8 : 12;
  int i = 0;
  while (is_hex_digit(*input_pos) || *input_pos == '_') {
    if (*input_pos == '_') {
      ++input_pos;
      continue;
    }
    // Checked before another byte is begun, so buffer never receives more than size bytes.
    if (i == size) {
      report_warning("Floating point constant too large");
      return -1;
    }
    int byte = hex_value[static_cast<unsigned char>(*input_pos++)] << 4;
    while (*input_pos == '_') ++input_pos;
    // A single digit left over fills the high half of its byte: :3F8 with letter 'f' gives 3F 80
    // 00 00, the rest being zero padding.
    if (is_hex_digit(*input_pos)) byte += hex_value[static_cast<unsigned char>(*input_pos++)];
    buffer[i++] = static_cast<unsigned char>(byte);
  }
  std::memset(buffer + i, 0, static_cast<std::size_t>(size - i));
  return size;
}

void dir_float_values(int letter) {
  if (at_end_of_statement()) {
    expect_end_of_statement();
    return;
  }
  unsigned char buffer[float_buffer_size];
  for (;;) {
    skip_blank();
    int length = 0;
    if (!read_float_item(letter, buffer, &length)) {
      skip_rest_with_error();
      return;
    }
    // Appended only after a successful read, so a bad item adds nothing, while the items before it
    // stay.
    std::memcpy(frag_append(length), buffer, static_cast<std::size_t>(length));
    skip_blank();
    if (*input_pos != ',') break;
    ++input_pos;
  }
  expect_end_of_statement();
}

void dir_float_space(int letter) {
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  std::int32_t count = expect_absolute();
  skip_blank();
  unsigned char buffer[float_buffer_size];
  int length = 0;
  bool ok = *input_pos == ',';
  if (!ok) report_error("missing value");
  if (ok) {
    ++input_pos;
    skip_blank();
    // The value is converted once and its bytes are then copied count times; a count of zero or
    // less stores nothing, though the value must still be valid.
    ok = read_float_item(letter, buffer, &length);
  }
  if (!ok) {
    if (settings.mri_mode) mri_field_end(field);
    skip_rest_with_error();
    return;
  }
  for (std::int32_t i = 0; i < count; ++i)
    std::memcpy(frag_append(length), buffer, static_cast<std::size_t>(length));
  if (settings.mri_mode) mri_field_end(field);
  expect_end_of_statement();
}

void dir_string(int append_nul) {
  if (at_end_of_statement()) {
    expect_end_of_statement();
    return;
  }
  do {
    skip_blank();
    switch (*input_pos) {
      case '"':
        ++input_pos;
        // 256 marks the end of the string. It lies outside the byte range, so c must stay an int
        // until after the test. The NUL goes after each string, not after the list: .asciz "a","b"
        // stores 61 00 62 00.
        for (int c; (c = read_string_char()) != 256;) frag_append_byte(static_cast<char>(c));
        if (append_nul) frag_append_byte(0);
        break;
      case '<': {
        ++input_pos;
        std::int32_t v = single_term_value();
        frag_append_byte(static_cast<char>(v & 0xff));
        if (*input_pos != '>') report_error("Expected <nn>");
        // Never step over the end of the statement.
        if (!is_end_of_statement(*input_pos)) ++input_pos;
        break;
      }
      case ',':
        ++input_pos;
        break;
      default:
        break;
    }
    skip_blank();
  } while (*input_pos == '"' || *input_pos == ',' || *input_pos == '<');
  expect_end_of_statement();
}

void dir_space(int multiplier) {
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  expression e;
  expr(0, e);
  char* reserved = nullptr;
  bool read_fill = false;
  if (e.op == expr_kind::constant) {
    // A multiplier of 0 belongs to .space and .zero, whose count is already in bytes; ds.l 3
    // reserves 3 * 4 = 12.
    std::int32_t count = multiplier ? wrap_multiply(e.number, multiplier) : e.number;
    if (count <= 0) {
      if (count < 0 || !settings.mri_mode)
        report_warning(".space repeat count is %s, ignored", count < 0 ? "negative" : "zero");
    } else if (current_segment == seg_absolute) {
      absolute_offset += count;
    } else if (mri_common_pending) {
      // Storage in an MRI common block only raises the symbol's value by the count; nothing is
      // reserved in the section.
      symbol_set_value(mri_common_pending, wrap_add(symbol_value(mri_common_pending), count));
    } else {
      reserved = frag_close_variable(frag_fill, 1, 1, 0, nullptr, count, nullptr);
      read_fill = true;
    }
  } else {
    // A count that is not yet known needs a frag to hold it. After the error, the text section
    // takes the place of the absolute one so that assembly can go on.
    if (current_segment == seg_absolute) {
      report_error("space allocation too complex in absolute section");
      subseg_set_rest(seg_text, 0);
    }
    if (mri_common_pending) {
      report_error("space allocation too complex in common section");
      mri_common_pending = nullptr;
    }
    // The count is known at relaxation; a storage size scales it there.
    if (multiplier > 1) {
      // Builds the product as an expression of two symbols, so ds.l n becomes n * 4. Multipliers 0
      // and 1 need no scaling.
      expression scale;
      scale.op = expr_kind::constant;
      scale.number = multiplier;
      expression scaled;
      scaled.op = expr_kind::multiply;
      scaled.add_symbol = expression_symbol_for(e);
      scaled.op_symbol = expression_symbol_for(scale);
      scaled.is_unsigned = true;
      e = scaled;
    }
    reserved = frag_close_variable(frag_space, 1, 1, 0, expression_symbol_for(e), 0, nullptr);
    read_fill = true;
  }
  // True only on the two paths that set reserved, so the pointer is never null below. The block
  // repeats this one byte, which is 0 when no fill operand is given.
  if (read_fill) {
    skip_blank();
    std::int32_t fill = 0;
    if (*input_pos == ',') {
      ++input_pos;
      fill = expect_absolute();
    }
    *reserved = static_cast<char>(fill & 0xff);
  }
  if (settings.mri_mode) mri_field_end(field);
  expect_end_of_statement();
}

void dir_fill(int) {
  std::int32_t repeat = expect_absolute();
  std::int32_t size = 1;
  std::int32_t value = 0;
  if (*input_pos == ',') {
    ++input_pos;
    size = expect_absolute();
    if (*input_pos == ',') {
      ++input_pos;
      value = expect_absolute();
    }
  }
  // Clamped before the block is reserved, so a copy never exceeds 8 bytes. A size of 0 is accepted
  // and stores nothing.
  if (size > 8) {
    report_warning(".fill size clamped to %d.", 8);
    size = 8;
  }
  if (size < 0) {
    report_warning("Size negative: .fill ignored.");
  } else if (repeat <= 0) {
    report_warning("Repeat < 0, .fill ignored");
  } else if (size > 0) {
    // Only one copy is written; the frag carries the repeat count. The value covers at most the
    // first four bytes and the others stay zero, so a size of 6 with value 1 gives 00 00 00 01 00
    // 00 per copy.
    char* p = frag_close_variable(frag_fill, size, size, 0, nullptr, repeat, nullptr);
    std::memset(p, 0, static_cast<std::size_t>(size));
    number_to_chars_bigendian(p, static_cast<std::uint32_t>(value), size < 4 ? size : 4);
  }
  expect_end_of_statement();
}

std::span<const pseudo_entry> data_pseudo_list() { return data_list; }

void data_set_float_converter(float_converter convert) { convert_float = convert; }
