// The condition-code repairs, case by case: translated compiler output in,
// repaired output out. The expected texts are worked out by hand from the
// 680x0 rules (programmer's reference): move and moveq set N and Z and
// clear V and C, cmp and tst leave X alone, s<cc> writes 0xff for true,
// movem, pea, lea and s<cc> leave the condition codes alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compilers/condition_codes.h"

namespace {

// One statement a line: labels as written, instructions after a tab.
std::string asm_text(std::initializer_list<const char*> lines) {
  std::string out;
  // A line ending in a colon is a label and stays at the left margin; anything else gets a tab in
  // front, so {"f:", "rts"} becomes "f:\n\trts\n". The last line ends in a newline too. Lines must
  // not be empty, because back() needs a character to look at.
  for (std::string l : lines) out += (l.back() == ':' ? l : "\t" + l) + "\n";
  return out;
}

// Both texts are whole functions rather than fragments, since whether a move does harm depends on
// who reads the codes later, possibly beyond a label or a backward branch.
struct codes_case {
  // Printed when a case fails. A name that starts with "..." continues the thought of the case
  // above it, so the order of the table matters to a reader.
  const char* name;
  // The text is already in ozm's syntax, with no blank after the commas and branches written as
  // jeq or jhi, because the repair works on translated output.
  std::string in;
  std::string out;
};

// Four repairs show in the expected texts. A long copy becomes two movem.l through the stack, and
// a constant becomes pea and movem.l; neither touches the codes. A compare whose operands are
// unchanged can be made again before its reader. Otherwise the condition is pushed as a byte
// before the clobbering instruction and tested afterwards. Last, an s<cc> result gets and.b #1,
// turning 0xff into 1; this and.b sets codes itself, so a second reader of the same codes needs
// one of the other repairs.
TEST(condition_codes, repairs) {
  // Take the byte spill: scs -(%sp) records the carry, and since a byte push moves %sp by two to
  // keep it even, (38,%sp) becomes (40,%sp). tst.b (%sp)+ pops the byte, and jne stands in for jcs
  // because 0xff is non-zero. In the nested case shi is pushed before seq, so the condition wanted
  // first lies on top. The branch taken while the outer byte is still there goes through
  // .Lcodes_exit_1, which adds 2 to %sp before jumping to .L1.
  const std::vector<codes_case> cases = {
      {"a long copy between compare and branch becomes flag-neutral",
       asm_text({"f:", "cmp.l\t%d1,%d0", "move.l\t%d2,%d1", "jhi\t.L1", "rts", ".L1:", "rts"}),
       asm_text({"f:", "cmp.l\t%d1,%d0", "movem.l\t%d2,-(%sp)", "movem.l\t(%sp)+,%d1", "jhi\t.L1", "rts", ".L1:",
                 "rts"})},
      {"a constant load there goes through the stack",
       asm_text({"f:", "sub.l\t#255,%d1", "moveq\t#0,%d0", "jeq\t.L1", "rts", ".L1:", "rts"}),
       asm_text({"f:", "sub.l\t#255,%d1", "pea\t(0).l", "movem.l\t(%sp)+,%d0", "jeq\t.L1", "rts", ".L1:", "rts"})},
      {"a negative constant keeps its 32-bit value",
       asm_text({"f:", "tst.l\t%d1", "moveq\t#-1,%d0", "jmi\t.L1", "rts", ".L1:", "rts"}),
       asm_text({"f:", "tst.l\t%d1", "pea\t(4294967295).l", "movem.l\t(%sp)+,%d0", "jmi\t.L1", "rts", ".L1:",
                 "rts"})},
      {"a byte spill is bridged by the recorded condition; stack offsets move by two",
       asm_text({"f:", "sub.l\t%d1,%d0", "move.b\t%d3,(38,%sp)", "jcs\t.L1", "rts", ".L1:", "rts"}),
       asm_text({"f:", "sub.l\t%d1,%d0", "scs\t-(%sp)", "move.b\t%d3,(40,%sp)", "tst.b\t(%sp)+", "jne\t.L1", "rts",
                 ".L1:", "rts"})},
      {"a plain stack operand and a symbolic displacement move too",
       asm_text({"f:", "sub.l\t%d1,%d0", "move.w\t(%sp),%d3", "move.w\t%d3,(x,%sp)", "jeq\t.L1", "rts", ".L1:",
                 "rts"}),
       asm_text({"f:", "sub.l\t%d1,%d0", "seq\t-(%sp)", "move.w\t(2,%sp),%d3", "move.w\t%d3,(x+2,%sp)",
                 "tst.b\t(%sp)+", "jne\t.L1", "rts", ".L1:", "rts"})},
      {"a move whose codes nobody reads stays",
       asm_text({"f:", "cmp.l\t%d1,%d0", "jhi\t.L1", "move.l\t%d2,%d1", "rts", ".L1:", "rts"}),
       asm_text({"f:", "cmp.l\t%d1,%d0", "jhi\t.L1", "move.l\t%d2,%d1", "rts", ".L1:", "rts"})},
      {"a compare after the move is what the branch reads: nothing to do",
       asm_text({"f:", "sub.l\t#1,%d0", "move.l\t(%a0),%d1", "tst.l\t%d1", "jeq\t.L1", "rts", ".L1:", "rts"}),
       asm_text({"f:", "sub.l\t#1,%d0", "move.l\t(%a0),%d1", "tst.l\t%d1", "jeq\t.L1", "rts", ".L1:", "rts"})},
      {"moves to address registers leave the codes alone",
       asm_text({"f:", "cmp.l\t%d1,%d0", "move.l\t%d2,%a0", "jhi\t.L1", "rts", ".L1:", "rts"}),
       asm_text({"f:", "cmp.l\t%d1,%d0", "move.l\t%d2,%a0", "jhi\t.L1", "rts", ".L1:", "rts"})},
      {"codes live into a label through the fall-through path",
       asm_text({"f:", "sub.l\t#65536,%d0", "jcs\t.L2", "move.l\t%d6,%d2", ".L2:", "scs\t%d0", "rts"}),
       asm_text({"f:", "sub.l\t#65536,%d0", "jcs\t.L2", "movem.l\t%d6,-(%sp)", "movem.l\t(%sp)+,%d2", ".L2:",
                 "scs\t%d0", "and.b\t#1,%d0", "rts"})},
      {"codes live into a loop head through a backward branch",
       asm_text({"f:", ".L1:", "addq.l\t#1,%a0", "jeq\t.L2", "tst.b\t(%a0)", "move.l\t%d1,%d0", "jra\t.L1", ".L2:",
                 "rts"}),
       asm_text({"f:", ".L1:", "addq.l\t#1,%a0", "jeq\t.L2", "tst.b\t(%a0)", "movem.l\t%d1,-(%sp)",
                 "movem.l\t(%sp)+,%d0", "jra\t.L1", ".L2:", "rts"})},
      {"s<cc> gives 1 for true", asm_text({"f:", "cmp.l\t%d1,%d0", "slt\t%d0", "and.l\t#255,%d0", "rts"}),
       asm_text({"f:", "cmp.l\t%d1,%d0", "slt\t%d0", "and.b\t#1,%d0", "and.l\t#255,%d0", "rts"})},
      {"also in memory", asm_text({"f:", "cmp.l\t%d1,%d0", "shi\t(3,%a0)", "rts"}),
       asm_text({"f:", "cmp.l\t%d1,%d0", "shi\t(3,%a0)", "and.b\t#1,(3,%a0)", "rts"})},
      {"two readers of one subtraction: the and.b is bridged for the second",
       asm_text({"f:", "sub.l\t%d1,%d0", "seq\t%d2", "sne\t%d3", "rts"}),
       asm_text({"f:", "sub.l\t%d1,%d0", "seq\t%d2", "sne\t-(%sp)", "and.b\t#1,%d2", "tst.b\t(%sp)+", "sne\t%d3",
                 "and.b\t#1,%d3", "rts"})},
      {"a compare of registers is made again before its reader instead",
       asm_text({"f:", "cmp.l\t%d1,%d0", "move.b\t%d3,(38,%sp)", "move.w\t%d4,-(%sp)", "jcs\t.L1", "rts", ".L1:",
                 "rts"}),
       asm_text({"f:", "cmp.l\t%d1,%d0", "move.b\t%d3,(38,%sp)", "move.w\t%d4,-(%sp)", "cmp.l\t%d1,%d0", "jcs\t.L1",
                 "rts", ".L1:", "rts"})},
      {"... and after a byte move whose codes a reader beyond a label takes",
       asm_text({"f:", "cmpi.b\t#0,%d2", "jeq\t.L1", "move.b\t%d2,%d3", ".L1:", "movem.l\t(44,%sp),%d1", "jeq\t.L2",
                 "rts", ".L2:", "rts"}),
       asm_text({"f:", "cmpi.b\t#0,%d2", "jeq\t.L1", "move.b\t%d2,%d3", "cmpi.b\t#0,%d2", ".L1:",
                 "movem.l\t(44,%sp),%d1", "jeq\t.L2", "rts", ".L2:", "rts"})},
      {"not when a register of the compare is written in between",
       asm_text({"f:", "tst.l\t%d0", "move.b\t%d3,%d0", "jeq\t.L1", "rts", ".L1:", "rts"}),
       asm_text({"f:", "tst.l\t%d0", "seq\t-(%sp)", "move.b\t%d3,%d0", "tst.b\t(%sp)+", "jne\t.L1", "rts", ".L1:",
                 "rts"})},
      {"nor when an address register of it is moved by an access",
       asm_text({"f:", "cmpa.l\t%a0,%a1", "move.w\t(%a0)+,%d3", "jeq\t.L1", "rts", ".L1:", "rts"}),
       asm_text({"f:", "cmpa.l\t%a0,%a1", "seq\t-(%sp)", "move.w\t(%a0)+,%d3", "tst.b\t(%sp)+", "jne\t.L1", "rts",
                 ".L1:", "rts"})},
      {"two readers of one compare: made again for the second",
       asm_text({"f:", "cmp.l\t%d1,%d0", "seq\t%d2", "sne\t%d3", "rts"}),
       asm_text({"f:", "cmp.l\t%d1,%d0", "seq\t%d2", "and.b\t#1,%d2", "cmp.l\t%d1,%d0", "sne\t%d3", "and.b\t#1,%d3",
                 "rts"})},
      {"a window may start after a label the codes flow into",
       asm_text({"f:", "sub.l\t#1,%d0", "jcs\t.L1", ".L1:", "sle\t%d4", "move.b\t%d4,(78,%sp)", "jgt\t.L2", "rts",
                 ".L2:", "rts"}),
       asm_text({"f:", "sub.l\t#1,%d0", "jcs\t.L1", ".L1:", "sle\t%d4", "sgt\t-(%sp)", "and.b\t#1,%d4",
                 "move.b\t%d4,(80,%sp)", "tst.b\t(%sp)+", "jne\t.L2", "rts", ".L2:", "rts"})},
      {"st and sf are no conditions", asm_text({"f:", "st\t%d0", "sf\t%d1", "rts"}),
       asm_text({"f:", "st\t%d0", "sf\t%d1", "rts"})},
      {"the carry after a compare is read from C, not X",
       asm_text({"f:", "cmpi.l\t#1,%d2", "subx.l\t%d2,%d2", "rts"}),
       asm_text({"f:", "cmpi.l\t#1,%d2", "scs\t%d2", "ext.w\t%d2", "ext.l\t%d2", "rts"})},
      {"subx after a subtraction reads the X it set and stays", asm_text({"f:", "sub.l\t%d1,%d3", "subx.l\t%d0,%d0", "rts"}),
       asm_text({"f:", "sub.l\t%d1,%d3", "subx.l\t%d0,%d0", "rts"})},
      {"codes read beyond a label and a move: the copies on every path into the label are made neutral",
       asm_text({"f:", "sub.l\t%d6,%d1", "jhi\t.L1", "move.l\t%d0,%d5", "jra\t.L2", ".L1:", "move.l\t%d0,%d4",
                 "move.l\t%d2,%d6", ".L2:", "move.b\t(54,%sp),%d0", "jcs\t.L3", "rts", ".L3:", "rts"}),
       asm_text({"f:", "sub.l\t%d6,%d1", "jhi\t.L1", "movem.l\t%d0,-(%sp)", "movem.l\t(%sp)+,%d5", "jra\t.L2", ".L1:",
                 "movem.l\t%d0,-(%sp)", "movem.l\t(%sp)+,%d4", "movem.l\t%d2,-(%sp)", "movem.l\t(%sp)+,%d6", ".L2:",
                 "scs\t-(%sp)", "move.b\t(56,%sp),%d0", "tst.b\t(%sp)+", "jne\t.L3", "rts", ".L3:", "rts"})},
      {"two windows in one, the inner branch leaves through a stub dropping the outer byte",
       asm_text({"f:", "sub.l\t%d1,%d0", "move.b\t%d3,(%a0)", "jeq\t.L1", "move.w\t%d4,(%a1)", "jhi\t.L2", "rts",
                 ".L1:", "rts", ".L2:", "rts"}),
       asm_text({"f:", "sub.l\t%d1,%d0", "shi\t-(%sp)", "seq\t-(%sp)", "move.b\t%d3,(%a0)", "tst.b\t(%sp)+",
                 "jne\t.Lcodes_exit_1", "move.w\t%d4,(%a1)", "tst.b\t(%sp)+", "jne\t.L2", "rts", ".Lcodes_exit_1:",
                 "lea\t(2,%sp),%sp", "jra\t.L1", ".L1:", "rts", ".L2:", "rts"})},
  };
  // The whole text is compared, so a needless repair fails just like a missing one. The cases with
  // equal input and output rely on this: there the codes are not disturbed, are set again before
  // the test, or have no reader.
  for (const codes_case& c : cases) EXPECT_EQ(compilers::repair_condition_codes(c.in), c.out) << c.name;
}

// These inputs have no repair that keeps the stack and the codes right. A subtraction cannot be
// made again, as it has already changed its operand, and movem has no byte size, so a byte move
// leaves just the recorded byte on the stack. While that byte is there, a push would bury it and
// make the later tst.b pop the wrong data, and a copy of the bare %sp would be off by two. A dbhi
// reads the codes themselves, not a byte.
TEST(condition_codes, refusals) {
  // Labels are the other obstacle. In the byte move across .L1, the path through jeq arrives
  // without a recorded byte and the fall-through path with one, so %sp would differ by two at the
  // same place. Where the target of a bridged branch reads the codes again, it would find those of
  // the tst.b that popped the byte, not those of the subtraction.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"dbcc reading clobbered codes",
       asm_text({"f:", "sub.l\t%d1,%d0", "move.b\t%d3,(4,%a6)", "dbhi\t%d4,.L1", "rts", ".L1:", "rts"})},
      {"the bare stack pointer inside a bridged window",
       asm_text({"f:", "sub.l\t%d1,%d0", "move.b\t%d3,(4,%a6)", "move.l\t%sp,%a0", "jhi\t.L1", "rts", ".L1:", "rts"})},
      {"a push inside a bridged window",
       asm_text({"f:", "sub.l\t%d1,%d0", "move.b\t%d3,-(%sp)", "jhi\t.L1", "rts", ".L1:", "rts"})},
      {"the first codes read again at the target of a bridged branch",
       asm_text({"f:", "sub.l\t#1,%d0", "move.b\t%d3,(%a0)", "jeq\t.L1", "rts", ".L1:", "jhi\t.L2", "rts", ".L2:", "rts"})},
      {"a byte move whose codes are needed across a label",
       asm_text({"f:", "sub.l\t%d1,%d0", "jeq\t.L1", "move.b\t%d3,(%a0)", ".L1:", "jhi\t.L2", "rts", ".L2:", "rts"})},
      {"... also when the reader beyond the label follows a move",
       asm_text({"f:", "sub.l\t%d1,%d0", "jeq\t.L1", "move.b\t%d3,(%a0)", ".L1:", "move.b\t%d4,(%a1)", "jhi\t.L2", "rts",
                 ".L2:", "rts"})},
      {"a bridged reader falling into a label whose reader wants the first codes",
       asm_text({"f:", "sub.l\t%d1,%d0", "move.b\t%d3,(%a0)", "jeq\t.L3", ".L1:", "move.b\t%d4,(%a1)", "jhi\t.L2", "rts",
                 ".L2:", "rts", ".L3:", "rts"})},
  };
  // The repair throws instead of returning text that would branch wrongly, and the type of the
  // exception is part of the contract: the dialect tests expect the same one to come out of the
  // full translation.
  for (const auto& [name, text] : cases)
    EXPECT_THROW(compilers::repair_condition_codes(text), compilers::condition_codes_error) << name;
}

}  // namespace
