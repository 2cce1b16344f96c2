// The disassembler on words assembled by hand from the instruction formats
// of the M68000 Family Programmer's Reference Manual, the MC68881 and
// MC68851 user's manuals and the CPU32 reference manual: the statement each
// one must print, or data when the chosen processor lacks the instruction
// or no statement of ozm writes those words.
#include "tools/ozdump/disasm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytes_of(const char* hex) {
  std::vector<std::uint8_t> out;
  std::string digits;
  for (const char* p = hex; *p; ++p)
    if (*p != ' ') digits += *p;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

unsigned processors(const char* list) {
  std::string error;
  const std::optional<unsigned> p = disasm_parse_processors(list, error);
  EXPECT_TRUE(p.has_value()) << list << ": " << error;
  return p.value_or(0);
}

struct decode_case {
  const char* cpu;
  const char* words;
  std::uint32_t address;
  const char* text;  // mnemonic, a tab and the operands; null: data
  unsigned length;
};

// Text of a decoding: "mnemonic\toperands", or null for data.
std::optional<std::string> decode(const decode_case& c, disasm_syntax syntax, unsigned* length = nullptr) {
  disasm_config config;
  config.processors = processors(c.cpu);
  config.syntax = syntax;
  const std::vector<std::uint8_t> code = bytes_of(c.words);
  const disasm_result r = disasm_decode(code, c.address, config);
  if (length) *length = r.length;
  if (r.length == 0) return std::nullopt;
  return r.operands.empty() ? r.mnemonic : r.mnemonic + "\t" + r.operands;
}

TEST(disasm, hand_assembled_words) {
  const decode_case cases[] = {
      {"68000", "4e71", 0, "nop", 2},
      {"68000", "4e75", 0, "rts", 2},
      // MOVEQ 0111 rrr0 dddddddd; a long move of a quick value is written
      // as moveq by ozm, so its long form is data.
      {"68000", "7005", 0, "moveq\t#5,%d0", 2},
      {"68000", "76ff", 0, "moveq\t#-1,%d3", 2},
      {"68000", "203c 0000 0005", 0, nullptr, 0},
      {"68000", "203c 0001 0000", 0, "move.l\t#0x10000,%d0", 6},
      // ADDQ 0101 ddd0 ss eeeeee and ADDI 0000 0110 ss eeeeee.
      {"68000", "5240", 0, "addq.w\t#1,%d0", 2},
      {"68000", "5049", 0, "addq.w\t#8,%a1", 2},
      {"68000", "0640 0001", 0, "addi.w\t#1,%d0", 4},
      {"68000", "0652 1234", 0, "addi.w\t#0x1234,(%a2)", 4},
      // MOVE 00ss RRRMMM mmmrrr: move.w (a1)+,-(a7).
      {"68000", "3f19", 0, "move.w\t(%a1)+,-(%a7)", 2},
      {"68000", "23c8 0000 1234", 0, "move.l\t%a0,0x1234.l", 6},  // fits a word, written long
      {"68000", "31c8 8000", 0, "move.w\t%a0,0x8000.w", 4},
      // Branches: the displacement counts from the word after the opcode.
      {"68000", "6000 000e", 0, "bra.w\t0x10", 4},
      {"68000", "6000 0000", 0x100, "bra.w\t0x102", 4},
      {"68000", "6702", 0x10, "beq.s\t0x14", 2},
      {"68000", "66fe", 0x10, "bne.s\t0x10", 2},
      {"68000", "60ff 0000 0010", 0, nullptr, 0},  // no long branch, and 0xff is not a byte offset
      {"68020", "60ff 0000 0010", 0, "bra.l\t0x12", 6},
      {"68020", "61ff ffff fffe", 0x20, "bsr.l\t0x20", 6},
      {"68000", "51c8 fffe", 0x100, "dbf\t%d0,0x100", 4},
      // MOVEC 0100 1110 0111 101d, then A/D, register and the 12-bit code.
      {"68010", "4e7a 0801", 0, "movec\t%vbr,%d0", 4},
      {"68000", "4e7a 0801", 0, nullptr, 0},
      // cacr is a 68020 register; the 68010 takes its code as a number.
      {"68010", "4e7b 9002", 0, "movec\t%a1,#2", 4},
      {"68020", "4e7b 9002", 0, "movec\t%a1,%cacr", 4},
      {"68060", "4e7a 0808", 0, "movec\t%pcr,%d0", 4},
      // EXTB.L 0100 1001 1100 0rrr: 68020 and later.
      {"68020", "49c3", 0, "extb.l\t%d3", 2},
      {"68000", "49c3", 0, nullptr, 0},
      // Brief extension words: D/A, register, W/L, scale, 0, displacement.
      {"68000", "2030 0800", 0, "move.l\t(0,%a0,%d0.l),%d0", 4},
      {"68000", "3231 a0fc", 0, "move.w\t(-4,%a1,%a2.w),%d1", 4},
      {"68000", "2030 0a00", 0, nullptr, 0},  // a scale on the 68000
      {"68020", "2030 0a00", 0, "move.l\t(0,%a0,%d0.l*2),%d0", 4},
      {"68000", "203b 0806", 0, "move.l\t(6,%pc,%d0.l),%d0", 4},
      {"68000", "203a fffe", 0, "move.l\t(-2,%pc),%d0", 4},
      // Full extension words: ... 1 BS IS BDSIZE 0 I/IS.
      {"68020", "2030 0170 0000 0010", 0, "move.l\t(16.l,%a0,%zd0),%d0", 8},
      {"68000", "2030 0170 0000 0010", 0, nullptr, 0},
      {"68020", "2030 1922 0010 0020", 0, "move.l\t([16.w,%a0,%d1.l],32.w),%d0", 8},
      {"68020", "2030 1126 0010 0020", 0, "move.l\t([16.w,%a0],%d1.w,32.w),%d0", 8},
      {"68020", "2030 01d1", 0, "move.l\t([%za0,%zd0]),%d0", 4},
      // A null displacement with nothing suppressed: ozm writes the brief form.
      {"68020", "2030 0110", 0, nullptr, 0},
      {"68020", "2030 0100", 0, nullptr, 0},  // reserved displacement size
      {"68020", "2030 0114", 0, nullptr, 0},  // reserved I/IS
      // Immediates of byte size: ozm writes -255..255 as a word.
      {"68000", "0000 00ff", 0, "ori.b\t#255,%d0", 4},
      {"68000", "0000 ffff", 0, "ori.b\t#-1,%d0", 4},
      {"68000", "0000 1234", 0, nullptr, 0},
      // Floating point: F-line, coprocessor 1, command word 0 R/M 0 src dst opmode.
      {"68020", "f200 0522", 0, "fadd.x\t%fp1,%fp2", 4},
      {"68020", "f201 5022", 0, "fadd.w\t%d1,%fp0", 4},
      {"68020", "f210 4418", 0, "fabs.s\t(%a0),%fp0", 4},
      {"68000", "f200 0522", 0, nullptr, 0},  // no 68881 on the 68000
      {"68020", "f400 0522", 0, nullptr, 0},  // coprocessor 2: ozm always writes 1
      {"68020", "f23c 4422 3f80 0000", 0, "fadd.s\t#0x3f800000,%fp0", 8},
      {"68020", "f281 0010", 0x100, "fbeq\t0x112", 4},
      {"68020", "f2c1 0000 0010", 0x100, "fbeq.l\t0x112", 6},
      // 68851: PMOVE tc to memory, 010 preg R/W 0...
      {"68020", "f010 4200", 0, "pmove\t%tc,(%a0)", 4},
      {"68040", "f010 4200", 0, nullptr, 0},
      // CPU32.
      {"cpu32", "4afa", 0, "bgnd", 2},
      {"68020", "4afa", 0, nullptr, 0},
      {"cpu32", "f801 3042", 0, "tblu.w\t%d1,%d2,%d3", 4},
      // Bit fields: 1110 1kkk 11 eeeeee, then 0 rrr Do offset Dw width.
      {"68020", "e8c1 00c5", 0, "bftst\t%d1{#3:#5}", 4},
      {"68020", "e9d3 5863", 0, "bfextu\t(%a3){%d1:%d3},%d5", 4},
      {"68020", "efc1 5000", 0, "bfins\t%d5,%d1{#0:#0}", 4},
      // Words that run past the end of the code.
      {"68000", "203c 0001", 0, nullptr, 0},
      {"68000", "4e", 0, nullptr, 0},
  };
  for (const decode_case& c : cases) {
    unsigned length = 0;
    const std::optional<std::string> text = decode(c, disasm_syntax::motorola, &length);
    if (c.text) {
      EXPECT_EQ(text.value_or("(data)"), c.text) << c.cpu << " " << c.words;
      EXPECT_EQ(length, c.length) << c.cpu << " " << c.words;
    } else {
      EXPECT_FALSE(text.has_value()) << c.cpu << " " << c.words << " printed " << text.value_or("");
    }
  }
}

TEST(disasm, floating_point_immediates_are_their_bits_with_the_value_noted) {
  disasm_config config;
  config.processors = processors("68040");
  struct note_case {
    const char* words;
    const char* operands;
    const char* note;
  };
  // IEEE single 1.5 = 3fc00000, double -2.5 = c004000000000000; an
  // extended immediate gets no note.
  const note_case cases[] = {
      {"f23c 4422 3fc0 0000", "#0x3fc00000,%fp0", "1.5"},
      {"f23c 5422 c004 0000 0000 0000", "#0xc004000000000000,%fp0", "-2.5"},
      {"f23c 4822 3fff 0000 8000 0000 0000 0000", "#0x3fff00008000000000000000,%fp0", ""},
  };
  for (const note_case& c : cases) {
    const std::vector<std::uint8_t> code = bytes_of(c.words);
    const disasm_result r = disasm_decode(code, 0, config);
    EXPECT_EQ(r.operands, c.operands) << c.words;
    EXPECT_EQ(r.note, c.note) << c.words;
  }
}

TEST(disasm, mit_syntax) {
  const decode_case cases[] = {
      {"68000", "2030 0800", 0, "movel\t%a0@(0,%d0:l),%d0", 4},
      {"68020", "2030 0a00", 0, "movel\t%a0@(0,%d0:l:2),%d0", 4},
      {"68000", "3f19", 0, "movew\t%a1@+,%a7@-", 2},
      {"68000", "31c8 8000", 0, "movew\t%a0,0x8000:w", 4},
      {"68020", "2030 1922 0010 0020", 0, "movel\t%a0@(16:w,%d1:l)@(32:w),%d0", 8},
      {"68020", "2030 1126 0010 0020", 0, "movel\t%a0@(16:w)@(32:w,%d1:w),%d0", 8},
      {"68000", "6702", 0x10, "beqs\t0x14", 2},
  };
  for (const decode_case& c : cases)
    EXPECT_EQ(decode(c, disasm_syntax::mit).value_or("(data)"), c.text) << c.words;
}

TEST(disasm, value_fields_are_offered_to_the_namer) {
  disasm_config config;
  config.processors = processors("68020");
  std::vector<disasm_field> seen;
  const disasm_field_namer namer = [&](const disasm_field& f,
                                       std::int64_t value) -> std::optional<std::string> {
    seen.push_back(f);
    if (f.offset == 2 && f.size == 4 && value == 4) return "buffer+4";
    return std::nullopt;
  };
  // jsr 4.l: the address is the long word at offset 2.
  const std::vector<std::uint8_t> jsr = bytes_of("4eb9 0000 0004");
  const disasm_result r = disasm_decode(jsr, 0, config, namer);
  EXPECT_EQ(r.mnemonic + " " + r.operands, "jsr buffer+4");
  ASSERT_FALSE(seen.empty());
  // move.b #1,d0: the byte immediate is the low byte of the word at 2.
  seen.clear();
  const std::vector<std::uint8_t> move = bytes_of("103c 0001");
  EXPECT_EQ(disasm_decode(move, 0, config, namer).operands, "#1,%d0");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].offset, 3u);
  EXPECT_EQ(seen[0].size, 1u);
}

TEST(disasm, processor_lists) {
  struct list_case {
    const char* list;
    unsigned bits;
  };
  // As ozm's -m options: the 68881 with the 68020, 68030 and CPU32; the
  // 68851 with the 68020 and 68030.
  const list_case cases[] = {
      {"", 0x004 | 0x040 | 0x080},
      {"68000", 0x001},
      {"68010", 0x002},
      {"68030,no-68851", 0x008 | 0x040},
      {"68020,no-68881", 0x004 | 0x080},
      {"cpu32", 0x100 | 0x040},
      {"68332", 0x100 | 0x040},
      {"68040", 0x010},
      {"68060", 0x020},
      {"68000,68881", 0x001 | 0x040},
      {"m68040", 0x010},
      {"68ec020", 0x004 | 0x040 | 0x080},
  };
  for (const list_case& c : cases) EXPECT_EQ(processors(c.list), c.bits) << c.list;
  for (const char* bad : {"68050", "no-68020", "x"}) {
    std::string error;
    EXPECT_FALSE(disasm_parse_processors(bad, error).has_value()) << bad;
    EXPECT_NE(error.find("unknown processor"), std::string::npos) << bad;
  }
}

TEST(disasm, mnemonic_text) {
  struct text_case {
    const char* mnemonic;
    const char* motorola;
  };
  const text_case cases[] = {
      {"movel", "move.l"},
      {"bras", "bra.s"},
      {"bcss", "bcs.s"},
      {"bcs", "bcs"},
      {"rts", "rts"},
      {"rtd", "rtd"},
      {"scs", "scs"},
      {"fmovemx", "fmovem.x"},
      {"cinvl", "cinvl"},
      {"pflushs", "pflushs"},
      {"fcoss", "fcos.s"},
      {"dbls", "dbls"},
      {"fmovecrx", "fmovecr.x"},
      {"tas", "tas"},
      {"trapvs", "trapvs"},
      {"trapvsw", "trapvs.w"},
  };
  for (const text_case& c : cases) {
    EXPECT_EQ(disasm_mnemonic_text(c.mnemonic, disasm_syntax::motorola), c.motorola);
    EXPECT_EQ(disasm_mnemonic_text(c.mnemonic, disasm_syntax::mit), c.mnemonic);
  }
}

}  // namespace
