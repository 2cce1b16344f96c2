// The stack-object guard on LLVM IR text: which objects get one, which
// uses move to the guarded value, and what is left alone.
#include <gtest/gtest.h>

#include <string>

#include "compilers/ir_guard.h"

namespace {

// Feeds small pieces of LLVM IR text to three rewriting passes and compares the whole result with
// the expected text, so the order of the added lines, their spacing and the generated names all
// count. The three tables share one row type, and each test runs its own table through one pass.
// Each row is a separate call, so the numbers in generated names start again at 0. A row whose
// input and output are the same shows text that the pass must leave alone.
struct guard_case {
  const char* name;
  // Need not be a complete module: the rows for doubles and multiplies are bare instruction lines
  // without a function around them.
  const char* in;
  const char* out;
};

// The guard is an empty asm whose "0" constraint puts the input in the output's register, so the
// pointer is unchanged but the optimizer cannot see where it came from. It follows its alloca
// directly, so it is defined before the uses that move to it. It has a name, not a number, because
// LLVM numbers unnamed values in sequence and a new number would shift %3 and %4. In the third row
// the %1 of @b is a parameter, so the replacement made in @a must end with that function.
const guard_case cases[] = {
    {"an indexed local array goes through the guard",
     "define i32 @h(i32 %0) {\n"
     "  %2 = alloca [8 x i32], align 4\n"
     "  call void @llvm.lifetime.start.p0(i64 32, ptr %2)\n"
     "  %3 = getelementptr inbounds [8 x i32], ptr %2, i32 0, i32 %0\n"
     "  %4 = load i32, ptr %3, align 4\n"
     "  ret i32 %4\n"
     "}\n",
     "define i32 @h(i32 %0) {\n"
     "  %2 = alloca [8 x i32], align 4\n"
     "  %vyr.g.2 = call ptr asm \"\", \"=r,0\"(ptr %2)\n"
     "  call void @llvm.lifetime.start.p0(i64 32, ptr %2)\n"
     "  %3 = getelementptr inbounds [8 x i32], ptr %vyr.g.2, i32 0, i32 %0\n"
     "  %4 = load i32, ptr %3, align 4\n"
     "  ret i32 %4\n"
     "}\n"},
    {"structures and named values too; %20 is not %2; scalars stay",
     "define void @f() {\n"
     "  %buf = alloca %struct.rec, align 2\n"
     "  %2 = alloca { i32, i8 }, align 4\n"
     "  %n = alloca i32, align 4\n"
     "  store ptr %buf, ptr %n\n"
     "  %20 = add i32 1, 2\n"
     "  call void @g(ptr %2, i32 %20, ptr %n)\n"
     "  ret void\n"
     "}\n",
     "define void @f() {\n"
     "  %buf = alloca %struct.rec, align 2\n"
     "  %vyr.g.buf = call ptr asm \"\", \"=r,0\"(ptr %buf)\n"
     "  %2 = alloca { i32, i8 }, align 4\n"
     "  %vyr.g.2 = call ptr asm \"\", \"=r,0\"(ptr %2)\n"
     "  %n = alloca i32, align 4\n"
     "  store ptr %vyr.g.buf, ptr %n\n"
     "  %20 = add i32 1, 2\n"
     "  call void @g(ptr %vyr.g.2, i32 %20, ptr %n)\n"
     "  ret void\n"
     "}\n"},
    {"each function has its own values; text outside functions and strings stay",
     "@s = constant [3 x i8] c\"%2\\00\"\n"
     "define void @a() {\n"
     "  %1 = alloca [2 x i8]\n"
     "  call void @u(ptr %1)\n"
     "  ret void\n"
     "}\n"
     "define void @b(ptr %1) {\n"
     "  call void @u(ptr %1)\n"
     "  call void asm \"%1\", \"r\"(ptr %1)\n"
     "  ret void\n"
     "}\n",
     "@s = constant [3 x i8] c\"%2\\00\"\n"
     "define void @a() {\n"
     "  %1 = alloca [2 x i8]\n"
     "  %vyr.g.1 = call ptr asm \"\", \"=r,0\"(ptr %1)\n"
     "  call void @u(ptr %vyr.g.1)\n"
     "  ret void\n"
     "}\n"
     "define void @b(ptr %1) {\n"
     "  call void @u(ptr %1)\n"
     "  call void asm \"%1\", \"r\"(ptr %1)\n"
     "  ret void\n"
     "}\n"},
    {"debugging records keep the object itself",
     "define void @d() {\n"
     "  %x = alloca [4 x i16]\n"
     "  call void @llvm.dbg.declare(metadata ptr %x, metadata !1, metadata !DIExpression())\n"
     "  ret void\n"
     "}\n",
     "define void @d() {\n"
     "  %x = alloca [4 x i16]\n"
     "  %vyr.g.x = call ptr asm \"\", \"=r,0\"(ptr %x)\n"
     "  call void @llvm.dbg.declare(metadata ptr %x, metadata !1, metadata !DIExpression())\n"
     "  ret void\n"
     "}\n"},
};

TEST(ir_guard, cases) {
  // EXPECT_EQ does not stop the loop, so one run reports each row that differs, labelled with its
  // name.
  for (const guard_case& c : cases) EXPECT_EQ(compilers::guard_frame_arrays(c.in), c.out) << c.name;
}

// A double in variable arguments sits in the next 4-byte slot (680x0
// System V ABI): it is loaded where the list points, which then moves by 8.
const guard_case double_cases[] = {
    {"va_arg of a double becomes a load from the slot and an advance",
     "  %9 = va_arg ptr %2, double\n  %10 = fadd double %7, %9\n",
     "  %vyr.va.0 = load ptr, ptr %2, align 2\n"
     "  %vyr.vn.0 = getelementptr i8, ptr %vyr.va.0, i32 8\n"
     "  store ptr %vyr.vn.0, ptr %2, align 2\n"
     "  %9 = load double, ptr %vyr.va.0, align 2\n"
     "  %10 = fadd double %7, %9\n"},
    {"each one gets names of its own",
     "  %a = va_arg ptr %ap, double\n  %b = va_arg ptr %ap, double, !dbg !7\n",
     "  %vyr.va.0 = load ptr, ptr %ap, align 2\n"
     "  %vyr.vn.0 = getelementptr i8, ptr %vyr.va.0, i32 8\n"
     "  store ptr %vyr.vn.0, ptr %ap, align 2\n"
     "  %a = load double, ptr %vyr.va.0, align 2\n"
     "  %vyr.va.1 = load ptr, ptr %ap, align 2\n"
     "  %vyr.vn.1 = getelementptr i8, ptr %vyr.va.1, i32 8\n"
     "  store ptr %vyr.vn.1, ptr %ap, align 2\n"
     "  %b = load double, ptr %vyr.va.1, align 2\n"},
    {"other types are read as the back end does", "  %9 = va_arg ptr %2, i64\n  %8 = va_arg ptr %2, i32\n",
     "  %9 = va_arg ptr %2, i64\n  %8 = va_arg ptr %2, i32\n"},
};

// If the list in %2 points to 0x1004, the double is read from 0x1004 and the list is left at
// 0x100c. The advance is stored before the double is loaded, which works because the load uses the
// old pointer kept in %vyr.va.0. The last load takes the name of the va_arg it replaces, so later
// uses such as the fadd need no change.
TEST(ir_guard, doubles_in_variable_arguments) {
  for (const guard_case& c : double_cases) EXPECT_EQ(compilers::guard_double_arguments(c.in), c.out) << c.name;
}

// muls.l and mulu.l are 68020 instructions: on the 68000 an overflow check
// of a 32-bit product is a 64-bit product compared with its low half
// extended again (sign-extended for signed operands, zero-extended for
// unsigned ones).
const guard_case multiply_cases[] = {
    {"a signed overflow check",
     "  %4 = tail call { i32, i1 } @llvm.smul.with.overflow.i32(i32 %0, i32 %1)\n",
     "  %vyr.mx.0 = sext i32 %0 to i64\n"
     "  %vyr.my.0 = sext i32 %1 to i64\n"
     "  %vyr.mp.0 = mul i64 %vyr.mx.0, %vyr.my.0\n"
     "  %vyr.ml.0 = trunc i64 %vyr.mp.0 to i32\n"
     "  %vyr.mb.0 = sext i32 %vyr.ml.0 to i64\n"
     "  %vyr.mo.0 = icmp ne i64 %vyr.mp.0, %vyr.mb.0\n"
     "  %vyr.mr.0 = insertvalue { i32, i1 } poison, i32 %vyr.ml.0, 0\n"
     "  %4 = insertvalue { i32, i1 } %vyr.mr.0, i1 %vyr.mo.0, 1\n"},
    {"an unsigned one with a constant",
     "  %r = call { i32, i1 } @llvm.umul.with.overflow.i32(i32 %a, i32 10)\n",
     "  %vyr.mx.0 = zext i32 %a to i64\n"
     "  %vyr.my.0 = zext i32 10 to i64\n"
     "  %vyr.mp.0 = mul i64 %vyr.mx.0, %vyr.my.0\n"
     "  %vyr.ml.0 = trunc i64 %vyr.mp.0 to i32\n"
     "  %vyr.mb.0 = zext i32 %vyr.ml.0 to i64\n"
     "  %vyr.mo.0 = icmp ne i64 %vyr.mp.0, %vyr.mb.0\n"
     "  %vyr.mr.0 = insertvalue { i32, i1 } poison, i32 %vyr.ml.0, 0\n"
     "  %r = insertvalue { i32, i1 } %vyr.mr.0, i1 %vyr.mo.0, 1\n"},
    {"the declaration and 16-bit checks (muls.w) stay",
     "declare { i32, i1 } @llvm.smul.with.overflow.i32(i32, i32)\n"
     "  %4 = tail call { i16, i1 } @llvm.smul.with.overflow.i16(i16 %0, i16 %1)\n",
     "declare { i32, i1 } @llvm.smul.with.overflow.i32(i32, i32)\n"
     "  %4 = tail call { i16, i1 } @llvm.smul.with.overflow.i16(i16 %0, i16 %1)\n"},
};

// For 100000 * 100000 the 64-bit product is 0x2540be400 and its low half 0x540be400; extended
// again, that differs from the product, so the overflow bit is set. The kind of extension matters:
// 65536 * 32768 is 0x80000000, which overflows as a signed product because the low half extends to
// a negative number, but fits as an unsigned one. The last insertvalue keeps the call's result
// name, with the product at index 0 and the flag at index 1.
TEST(ir_guard, overflow_multiplies_without_long_multiply) {
  for (const guard_case& c : multiply_cases) EXPECT_EQ(compilers::lower_overflow_multiplies(c.in), c.out) << c.name;
}

}  // namespace
