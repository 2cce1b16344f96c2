// The translation rules, LLVM's dialect in and ozm's out. Each expected text
// is written from ozm's syntax: "|" starts comments there and ";" separates
// statements, data references must be absolute unless position-independent
// code is asked for, COFF holds at most 8 characters of a section name.
#include <gtest/gtest.h>

#include <string>

#include "compilers/condition_codes.h"
#include "compilers/dialect.h"

namespace {

// Both texts are compared to the last character, so blanks and line ends in the tables matter. The
// input separates operands with a comma and a blank, as LLVM writes them; the output drops the
// blank.
struct rule_case {
  const char* name;
  const char* in;
  const char* out;
};

// The defaults give absolute code without line numbers, so a table needs to name an option just
// where it departs from that. Both flags are plain bools in a fixed order: translate(in, false,
// true) asks for line numbers, not for position-independent code.
std::string translate(const char* text, bool pic = false, bool lines = false) {
  compilers::dialect_options options;
  options.position_independent = pic;
  options.line_numbers = lines;
  return compilers::translate_llvm_assembly(text, options);
}

// Some operand rules need a second look. $ffffffffff008000 is an address sign-extended to 64 bits;
// its low 32 bits give 0xff008000. A symbol such as main.w gets +0 so that .w is not read as a
// size, while x.w+2 already has an offset and needs nothing. An and.l cannot work on an address
// register, so pea 0.w pushes four zero bytes, movem.w stores the low word of %a0 at offset 2, the
// low half of a big-endian long, and movea.l pops the zero-extended result.
const rule_case absolute_cases[] = {
    {"comments go, also after statements", "\tmoveq\t#1, %d0 ; x\n; %bb.0:\n\t; -- End function\n",
     "\tmoveq\t#1,%d0\n"},
    {"a semicolon inside a string is kept", "\t.data\n\t.asciz\t\"a;b\" ; c\n", "\t.data\n\t.asciz\t\"a;b\"\n"},
    {"pc-relative source becomes absolute", "\tlea\t(counter,%pc), %a0\n", "\tlea\tcounter,%a0\n"},
    {"pc-relative destination becomes absolute", "\tmove.l\t%d0, (x,%pc)\n", "\tmove.l\t%d0,x\n"},
    {"pc-relative with an offset", "\tmove.l\t(tab+8,%pc), %d1\n", "\tmove.l\ttab+8,%d1\n"},
    {"a numeric pc displacement stays", "\tmove.l\t(4,%pc), %d1\n", "\tmove.l\t(4,%pc),%d1\n"},
    {"an index without size is 32-bit", "\tmove.l\t(0,%a0,%d1), (%sp)\n", "\tmove.l\t(0,%a0,%d1.l),(%sp)\n"},
    {"an index with size stays", "\tmove.w\t(2,%a0,%d1.w), %d0\n", "\tmove.w\t(2,%a0,%d1.w),%d0\n"},
    {"an index with scale gets the size before it", "\tmove.l\t(0,%a0,%d1*4), %d0\n",
     "\tmove.l\t(0,%a0,%d1.l*4),%d0\n"},
    {"absolute addresses are 32-bit numbers",
     "\tmove.w\t#1, $ffffffffff008000\n\tmove.l\t$fffffffffffffff0, %d0\n\tmove.b\t#2, $fffffe\n\tmove.l\t#3, $7ffe\n",
     "\tmove.w\t#1,0xff008000\n\tmove.l\t0xfffffff0,%d0\n\tmove.b\t#2,0xfffffe\n\tmove.l\t#3,0x7ffe\n"},
    {"a symbol ending like a size keeps its whole name",
     "\tlea\t(main.w,%pc), %a0\n\tmove.l\t#f.L, %d0\n\tmove.l\t(g.s,%pc), %d1\n\tmove.w\t(x.w+2,%pc), %d2\n",
     "\tlea\tmain.w+0,%a0\n\tmove.l\t#f.L+0,%d0\n\tmove.l\tg.s+0,%d1\n\tmove.w\tx.w+2,%d2\n"},
    {"a word zero-extended in an address register, through the stack",
     "\tand.l\t#65535, %a0\n\tand.l\t#65535, %d0\n",
     "\tpea\t0.w\n\tmovem.w\t%a0,(2,%sp)\n\tmovea.l\t(%sp)+,%a0\n\tand.l\t#65535,%d0\n"},
    {"a symbol with a dollar stays", "\tjsr\t$x\n", "\tjsr\t$x\n"},
    {"@PLT goes", "\tjsr\tprintf@PLT\n", "\tjsr\tprintf\n"},
    {"unsized branches become jumps that reach", "\tbra\t.LBB0_8\n\tbhi\t.LBB0_7\n\tbsr\tf\n\tbeq\tx\n",
     "\tjra\t.LBB0_8\n\tjhi\t.LBB0_7\n\tjbsr\tf\n\tjeq\tx\n"},
    {"sized branches stay", "\tbra.s\t.L1\n\tbne.w\t.L2\n", "\tbra.s\t.L1\n\tbne.w\t.L2\n"},
    {"dbra stays", "\tdbra\t%d0, .L3\n", "\tdbra\t%d0,.L3\n"},
    {"ext.l of an address register is movea.w; of a data register it stays", "\text.l\t%a0\n\text.l\t%d1\n",
     "\tmovea.w\t%a0,%a0\n\text.l\t%d1\n"},
    {"labels, also with a statement after them", ".LBB0_2:\nf: rts\n", ".LBB0_2:\nf:\n\trts\n"},
    {".type, .size, .ident, .addrsig and .cfi go",
     "\t.type\tf,@function\n\t.size\tf, .Lfunc_end0-f\n\t.ident\t\"clang\"\n\t.addrsig\n\t.addrsig_sym g\n\t.cfi_startproc\n",
     ""},
    {".globl, .global and .weak", "\t.globl\tf\n\t.global\tg\n\t.weak\twk\n", "\t.globl\tf\n\t.globl\tg\n\t.weak\twk\n"},
    {".p2align loses its limit, keeps its fill", "\t.p2align\t2, 0x0\n\t.p2align\t1\n\t.p2align\t4, 0, 7\n",
     "\t.p2align\t2,0x0\n\t.p2align\t1\n\t.p2align\t4,0\n"},
    {".balign", "\t.balign\t8\n", "\t.balign\t8\n"},
    {"data directives pass", "\t.data\nx:\n\t.long\t5\n\t.short\t3\n\t.byte\t1\n\t.quad\t12\n\t.zero\t40\n",
     "\t.data\nx:\n\t.long\t5\n\t.short\t3\n\t.byte\t1\n\t.quad\t12\n\t.zero\t40\n"},
    {".word and the sized forms", "\t.data\n\t.word\t1\n\t.2byte\t2\n\t.4byte\t3\n\t.8byte\t4\n",
     "\t.data\n\t.short\t1\n\t.short\t2\n\t.long\t3\n\t.quad\t4\n"},
    {"a global common keeps its size only", "\t.comm\tbuf,100,4\n", "\t.comm\tbuf,100\n"},
    {"a local common becomes aligned .bss storage, then the section comes back",
     "\t.data\n\t.long 1\n\t.local\tc\n\t.comm\tc,12,4\n\t.long 2\n",
     "\t.data\n\t.long\t1\n\t.bss\n\t.p2align\t2\nc:\n\t.zero\t12\n\t.data\n\t.long\t2\n"},
    {".lcomm is local", "\t.lcomm\tz,2\n", "\t.bss\nz:\n\t.zero\t2\n"},
    {"text sections fold into .text", "\t.data\n\t.section\t.text.startup,\"ax\",@progbits\nf:\n\trts\n",
     "f:\n\trts\n"},
    {"read-only data, strings and constants fold into .rodata",
     "\t.section\t.rodata.str1.1,\"aMS\",@progbits,1\n\t.asciz\t\"hi\"\n\t.section\t.rodata.cst16,\"aM\",@progbits,16\n\t.long\t1\n",
     "\t.section\t.rodata,\"d\"\n\t.asciz\t\"hi\"\n\t.long\t1\n"},
    {"data and storage sections fold", "\t.section\t.data.x,\"aw\",@progbits\n\t.long 1\n\t.section\t.bss.y,\"aw\",@nobits\n\t.zero 4\n",
     "\t.data\n\t.long\t1\n\t.bss\n\t.zero\t4\n"},
    {"constructor tables stay apart", "\t.section\t.init_array,\"aw\",@init_array\n\t.long\tc\n\t.section\t.ctors,\"aw\",@progbits\n\t.long\td\n",
     "\t.section\t.init_array,\"d\"\n\t.long\tc\n\t.section\t.ctors,\"d\"\n\t.long\td\n"},
    {"constructor priorities fold into one table", "\t.section\t.init_array.101,\"aw\",@init_array\n\t.long\tc\n",
     "\t.section\t.init_array,\"d\"\n\t.long\tc\n"},
    {"notes and debugging sections are left out with their contents",
     "\t.section\t\".note.GNU-stack\",\"\",@progbits\n\t.long 1\n\t.section\t.debug_abbrev,\"\",@progbits\nx:\n\t.byte 1\n\t.text\n\trts\n",
     "\trts\n"},
    {"symbol directives still count inside a left-out section",
     "\t.section\t.note.x,\"\",@note\n\t.globl\tq\n", "\t.globl\tq\n"},
    {"a section of the program's own keeps its name, its kind by the flags",
     "\t.section\tmycode,\"ax\",@progbits\n\trts\n\t.section\tmybuf,\"aw\",@nobits\n\t.zero 2\n\t.section\tmytab,\"a\",@progbits\n\t.long 1\n",
     "\t.section\tmycode,\"x\"\n\trts\n\t.section\tmybuf,\"b\"\n\t.zero\t2\n\t.section\tmytab,\"d\"\n\t.long\t1\n"},
    {".pushsection, .popsection and .previous",
     "\t.pushsection\t.data\n\t.long 1\n\t.popsection\n\trts\n\t.data\n\t.long 2\n\t.previous\n\tnop\n\t.previous\n\t.long 3\n",
     "\t.data\n\t.long\t1\n\t.text\n\trts\n\t.data\n\t.long\t2\n\t.text\n\tnop\n\t.data\n\t.long\t3\n"},
    {".file with a name passes, the numbered form goes",
     "\t.file\t\"a.c\"\n\t.file\t0 \"/d\" \"a.c\" md5 0x0123\n\t.loc\t0 3 0\n", "\t.file\t\"a.c\"\n"},
    {"assignments pass", "x = 4\n\t.set\ty, 5\n", "\tx = 4\n\t.set\ty, 5\n"},
    {"an unknown directive is passed on for ozm to judge", "\t.frobnicate 1\n", "\t.frobnicate\t1\n"},
};

// The section cases share one rule: output starts in .text, and a section line is written when a
// statement lands in a section other than the last one written. That is why .data followed at once
// by .text.startup leaves no trace, and why .data returns after a local common. For that common,
// .comm c,12,4 turns into .p2align 2, as 2 to the power 2 is 4, and .zero 12; .lcomm z,2 names no
// alignment and gets none.
TEST(dialect, rules_absolute) {
  for (const rule_case& c : absolute_cases) EXPECT_EQ(translate(c.in), c.out) << c.name;
}

// The 680x0 cannot store through a pc-relative operand, so a destination needs its address in a
// register first. %a0 is borrowed, or %a1 when the instruction uses %a0, and is saved on the stack
// around it. That push takes four bytes, so (8,%sp) becomes (8+4,%sp). Restoring is a move to an
// address register, which leaves the codes set by the instruction intact. Operands of cmp and tst
// are read, not written, and stay as they are.
const rule_case pic_cases[] = {
    {"a pc-relative source stays", "\tlea\t(counter,%pc), %a0\n", "\tlea\t(counter,%pc),%a0\n"},
    {"a compare reads its last operand", "\tcmp.l\t(x,%pc), %d0\n\ttst.l\t(x,%pc)\n",
     "\tcmp.l\t(x,%pc),%d0\n\ttst.l\t(x,%pc)\n"},
    {"a destination goes through a borrowed register",
     "\tmove.l\t%d0, (x,%pc)\n",
     "\tmove.l\t%a0,-(%sp)\n\tlea\t(x,%pc),%a0\n\tmove.l\t%d0,(%a0)\n\tmove.l\t(%sp)+,%a0\n"},
    {"the borrowed register is one the instruction does not use",
     "\tmove.l\t(%a0), (x,%pc)\n",
     "\tmove.l\t%a1,-(%sp)\n\tlea\t(x,%pc),%a1\n\tmove.l\t(%a0),(%a1)\n\tmove.l\t(%sp)+,%a1\n"},
    {"a stack-relative source moves by the pushed register",
     "\tmove.l\t(8,%sp), (x,%pc)\n\tclr.l\t(y,%pc)\n",
     "\tmove.l\t%a0,-(%sp)\n\tlea\t(x,%pc),%a0\n\tmove.l\t(8+4,%sp),(%a0)\n\tmove.l\t(%sp)+,%a0\n"
     "\tmove.l\t%a0,-(%sp)\n\tlea\t(y,%pc),%a0\n\tclr.l\t(%a0)\n\tmove.l\t(%sp)+,%a0\n"},
};

TEST(dialect, rules_position_independent) {
  // The flag decides between two outputs for the same input: lea (counter,%pc), %a0 keeps its
  // operand here but becomes lea counter,%a0 in the absolute table.
  for (const rule_case& c : pic_cases) EXPECT_EQ(translate(c.in, true), c.out) << c.name;
}

// MOVE sets N and Z and clears V and C, MOVE to an address register, MOVEM,
// PEA and Scc leave the codes alone, Scc writes 0xff for true (680x0
// programmer's reference): the back end's copies between a compare and the
// branch that tests it, and its Scc bytes, are repaired in every
// translation (the repairs themselves: condition_codes_test.cpp).
const rule_case codes_cases[] = {
    {"a copy between compare and branch becomes flag-neutral",
     "\tcmpi.l\t#0, %d0\n\tmove.l\t%d1, %d0\n\tbeq\t.L3\n",
     "\tcmpi.l\t#0,%d0\n\tmovem.l\t%d1,-(%sp)\n\tmovem.l\t(%sp)+,%d0\n\tjeq\t.L3\n"},
    {"two copies and an address-register move in between, all sizes",
     "\tcmpi.b\t#0, %d3\n\tmove.l\t%d2, %d0\n\tmove.l\t%d4, %a1\n\tmove.b\t%d3, %d5\n\tseq\t%d6\n",
     "\tcmpi.b\t#0,%d3\n\tmove.l\t%d2,%d0\n\tmove.l\t%d4,%a1\n\tmove.b\t%d3,%d5\n\tcmpi.b\t#0,%d3\n\tseq\t%d6\n"
     "\tand.b\t#1,%d6\n"},
    {"a copy leaves X alone: an extend chain after it needs nothing",
     "\tsub.l\t%d0, %d2\n\tmove.l\t%a0, %d1\n\tsubx.l\t%d3, %d4\n",
     "\tsub.l\t%d0,%d2\n\tmove.l\t%a0,%d1\n\tsubx.l\t%d3,%d4\n"},
    {"codes set again before the test: the copy stays plain",
     "\tcmpi.l\t#0, %d0\n\tmove.l\t%d1, %d0\n\ttst.l\t%d2\n\tbne\t.L1\n",
     "\tcmpi.l\t#0,%d0\n\tmove.l\t%d1,%d0\n\ttst.l\t%d2\n\tjne\t.L1\n"},
    {"codes read after a label are kept across it; a call ends the search",
     "\tmove.l\t%d1, %d0\n.L2:\n\tbeq\t.L3\n\tmove.l\t%d1, %d0\n\tjsr\tf\n\tbne\t.L3\n",
     "\tmovem.l\t%d1,-(%sp)\n\tmovem.l\t(%sp)+,%d0\n.L2:\n\tjeq\t.L3\n\tmove.l\t%d1,%d0\n\tjsr\tf\n\tjne\t.L3\n"},
    {"a reload, a spill and a constant: the compare is made again after them",
     "\tcmpi.l\t#0, %d1\n\tmove.l\t(%a0), %d0\n\tmove.b\t%d0, (-2,%a6)\n\tmoveq\t#0, %d2\n\tbeq\t.L1\n",
     "\tcmpi.l\t#0,%d1\n\tmove.l\t(%a0),%d0\n\tmove.b\t%d0,(-2,%a6)\n"
     "\tpea\t(0).l\n\tmovem.l\t(%sp)+,%d2\n\tcmpi.l\t#0,%d1\n\tjeq\t.L1\n"},
    {"after a subtraction the condition is recorded before them",
     "\tsub.l\t%d3, %d1\n\tmove.l\t(%a0), %d0\n\tmove.b\t%d0, (-2,%a6)\n\tmoveq\t#0, %d2\n\tbeq\t.L1\n",
     "\tsub.l\t%d3,%d1\n\tseq\t-(%sp)\n\tmove.l\t(%a0),%d0\n\tmove.b\t%d0,(-2,%a6)\n"
     "\tpea\t(0).l\n\tmovem.l\t(%sp)+,%d2\n\ttst.b\t(%sp)+\n\tjne\t.L1\n"},
    {"stack operands move by the recorded byte",
     "\tsub.l\t#1, %d1\n\tmove.l\t%d0, (8,%sp)\n\tmove.l\t(%sp), %d3\n\tbne\t.L1\n",
     "\tsub.l\t#1,%d1\n\tsne\t-(%sp)\n\tmove.l\t%d0,(10,%sp)\n\tmove.l\t(2,%sp),%d3\n\ttst.b\t(%sp)+\n\tjne\t.L1\n"},
    {"dbra does not read the codes, dbne does",
     "\tmove.l\t%d1, %d0\n\tdbra\t%d2, .L1\n\ttst.l\t%d3\n\tmove.l\t%d1, %d0\n\tdbne\t%d2, .L1\n",
     "\tmove.l\t%d1,%d0\n\tdbra\t%d2,.L1\n\ttst.l\t%d3\n\tmovem.l\t%d1,-(%sp)\n\tmovem.l\t(%sp)+,%d0\n"
     "\tdbne\t%d2,.L1\n"},
    {"a set-on-condition byte becomes 0 or 1", "\tsub.l\t%d1, %d0\n\tslt\t%d0\n\tand.l\t#255, %d0\n",
     "\tsub.l\t%d1,%d0\n\tslt\t%d0\n\tand.b\t#1,%d0\n\tand.l\t#255,%d0\n"},
    {"also in memory, keeping codes a second Scc reads", "\tcmp.l\t%d1, %d0\n\tshi\t(3,%sp)\n\tseq\t%d2\n",
     "\tcmp.l\t%d1,%d0\n\tshi\t(3,%sp)\n\tand.b\t#1,(3,%sp)\n\tcmp.l\t%d1,%d0\n\tseq\t%d2\n\tand.b\t#1,%d2\n"},
    {"st and sf are no conditions", "\tst\t%d0\n\tsf\t%d1\n", "\tst\t%d0\n\tsf\t%d1\n"},
};

// These cases start from LLVM's text, with beq and blanks after commas, and so check that the
// repairs run on the result of the other rules. The direct tests of the repair start one step
// later.
TEST(dialect, condition_code_repairs) {
  // Compare two entries to see how a repair is chosen. After cmpi.l #0,%d0 the copy overwrites
  // %d0, so the compare cannot be repeated and the copy goes through movem.l. After cmpi.l #0,%d1
  // the reload, spill and constant leave %d1 alone, so the compare is made again just before jeq.
  // With sub.l in its place the condition has to be recorded.
  for (const rule_case& c : codes_cases) EXPECT_EQ(translate(c.in), c.out) << c.name;
  // Inline assembly is the programmer's: its move sets the codes its jeq
  // tests, and nothing is repaired there.
  EXPECT_EQ(translate("\tcmpi.l\t#0, %d1\n;APP\n\tmove.l %d1,%d0\n\tjeq 1f\n;NO_APP\n\tseq\t%d2\n"),
            "\tcmpi.l\t#0,%d1\n\tmove.l\t%d1,%d0\n\tjeq\t1f\n\tseq\t%d2\n\tand.b\t#1,%d2\n");
  // A push between a subtraction and its branch cannot be bridged: the
  // translation stops.
  EXPECT_THROW(translate("\tsub.l\t%d2, %d1\n\tmove.l\t%d0, -(%sp)\n\tbne\t.L1\n"), compilers::condition_codes_error);
}

TEST(dialect, line_numbers_count_from_the_function_start) {
  const char* in =
      "\t.file\t0 \"/d\" \"a.c\"\n"
      "\t.file\t1 \"/d\" \"a.h\"\n"
      "\t.globl\tf\n"
      "\t.type\tf,@function\n"
      "f:\n"
      "\t.loc\t0 10 0\n"
      "\tlink.w\t%a6, #0\n"
      "\t.loc\t0 12 3 prologue_end\n"
      "\tmoveq\t#1, %d0\n"
      "\t.loc\t1 2 0\n"          // inlined from another file: left out
      "\tmoveq\t#2, %d0\n"
      "\t.loc\t0 12 9\n"         // same line again: no new entry
      "\tnop\n"
      "\t.loc\t0 9 1\n"          // before the first line: left out
      "\tunlk\t%a6\n"
      "\trts\n"
      ".Lfunc_end0:\n"
      "\t.size\tf, .Lfunc_end0-f\n";
  const char* out =
      "\t.globl\tf\n"
      "\t.def\tf\n\t.scl\t2\n\t.type\t0x24\n\t.endef\n"
      "f:\n"
      "\t.def\t.bf\n\t.val\t.\n\t.scl\t101\n\t.line\t10\n\t.endef\n"
      "\t.ln\t1\n"
      "\tlink.w\t%a6,#0\n"
      "\t.ln\t3\n"
      "\tmoveq\t#1,%d0\n"
      "\tmoveq\t#2,%d0\n"
      "\tnop\n"
      "\tunlk\t%a6\n"
      "\trts\n"
      ".Lfunc_end0:\n"
      "\t.def\t.ef\n\t.val\t.\n\t.scl\t101\n\t.line\t3\n\t.endef\n"
      "\t.def\tf\n\t.val\t.\n\t.scl\t-1\n\t.endef\n";
  EXPECT_EQ(translate(in, false, true), out);
  // Without line numbers asked for, the records simply go.
  EXPECT_EQ(translate(in), "\t.globl\tf\nf:\n\tlink.w\t%a6,#0\n\tmoveq\t#1,%d0\n\tmoveq\t#2,%d0\n\tnop\n\tunlk\t%a6\n\trts\n.Lfunc_end0:\n");
}

TEST(dialect, a_static_function_has_storage_class_3_and_a_weak_one_no_entry) {
  // There is no .globl for s, which makes it static, whereas f in the test above is global and
  // gets class 2. Both functions have a .loc, so the lack of an entry for w comes from .weak and
  // not from absent line records.
  const char* in = "\t.type\ts,@function\ns:\n\t.loc\t0 4 0\n\trts\n\t.weak\tw\n\t.type\tw,@function\nw:\n\t.loc\t0 7 0\n\trts\n";
  std::string out = translate(in, false, true);
  EXPECT_NE(out.find("\t.def\ts\n\t.scl\t3\n"), std::string::npos) << out;
  // Searching for the .def line alone rules out the opening and the closing entry of w together,
  // as both begin with it. The whole output is printed on failure, since a position would tell
  // little.
  EXPECT_EQ(out.find("\t.def\tw\n"), std::string::npos) << out;
}

TEST(dialect, pseudo_file_markers_go_and_real_ones_stay) {
  // In these markers a trailing 1 means a file is entered and 2 that it is returned to. The return
  // to x.S comes before any real text, so it repeats the first marker and goes with the pseudo
  // files. The quoted name after the instruction is part of an assembly comment, not a marker, and
  // must survive. The input ends without a newline, and so must the result.
  const char* in =
      "# 1 \"x.S\"\n# 1 \"<built-in>\" 1\n# 1 \"<built-in>\" 3\n# 350 \"<built-in>\" 3\n"
      "# 1 \"<command line>\" 1\n# 1 \"<built-in>\" 2\n# 1 \"x.S\" 2\n\tmoveq #1,%d0 | \"<built-in>\"\n"
      "# 3 \"inc.h\" 1\n\trts";
  // What remains is the first marker, the instruction with its comment, and the entry into inc.h.
  // In the second input nop has been seen before the return marker, so "# 2" has to stay: dropping
  // it would leave rts counted from the wrong line.
  EXPECT_EQ(compilers::drop_pseudo_file_markers(in),
            "# 1 \"x.S\"\n\tmoveq #1,%d0 | \"<built-in>\"\n# 3 \"inc.h\" 1\n\trts");
  // A return marker after real text stays.
  EXPECT_EQ(compilers::drop_pseudo_file_markers("# 1 \"a.S\"\nnop\n# 1 \"<built-in>\" 1\n# 2 \"a.S\" 2\nrts\n"),
            "# 1 \"a.S\"\nnop\n# 2 \"a.S\" 2\nrts\n");
}

}  // namespace
