// The libvyr helpers against the host: every soft-float result must equal
// the host's IEEE result bit for bit (any NaN where the host gives a NaN),
// every integer helper the host's own 64-bit arithmetic. Edge values are
// tried in every pairing, then a few million random operands drawn so that
// exponents meet closely (cancellation, ties), land in the subnormal range
// and overflow.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

extern "C" {
// In spite of the prefix these are the helpers under test, callable on the host; the expected
// values come from the host's own operators. The prefix keeps them apart from the functions of the
// same names in the compiler's runtime.
int32_t host__mulsi3(int32_t, int32_t);
int32_t host__divsi3(int32_t, int32_t);
int32_t host__modsi3(int32_t, int32_t);
uint32_t host__udivsi3(uint32_t, uint32_t);
uint32_t host__umodsi3(uint32_t, uint32_t);
int32_t host__mulosi4(int32_t, int32_t, int *);
int64_t host__muldi3(int64_t, int64_t);
int64_t host__divdi3(int64_t, int64_t);
int64_t host__moddi3(int64_t, int64_t);
int64_t host__divmoddi4(int64_t, int64_t, int64_t *);
uint64_t host__udivdi3(uint64_t, uint64_t);
uint64_t host__umoddi3(uint64_t, uint64_t);
uint64_t host__udivmoddi4(uint64_t, uint64_t, uint64_t *);
int64_t host__mulodi4(int64_t, int64_t, int *);
int64_t host__ashldi3(int64_t, int);
int64_t host__ashrdi3(int64_t, int);
uint64_t host__lshrdi3(uint64_t, int);
int64_t host__negdi2(int64_t);
int host__cmpdi2(int64_t, int64_t);
int host__ucmpdi2(uint64_t, uint64_t);
int host__clzsi2(uint32_t);
int host__clzdi2(uint64_t);
int host__ctzsi2(uint32_t);
int host__ctzdi2(uint64_t);
int host__popcountsi2(uint32_t);
int host__popcountdi2(uint64_t);
int host__paritysi2(uint32_t);
int host__paritydi2(uint64_t);
int host__ffssi2(uint32_t);
int host__ffsdi2(uint64_t);
uint32_t host__bswapsi2(uint32_t);
uint64_t host__bswapdi2(uint64_t);

float host__addsf3(float, float);
float host__subsf3(float, float);
float host__mulsf3(float, float);
float host__divsf3(float, float);
float host__negsf2(float);
double host__adddf3(double, double);
double host__subdf3(double, double);
double host__muldf3(double, double);
double host__divdf3(double, double);
double host__negdf2(double);
int host__eqsf2(float, float);
int host__nesf2(float, float);
int host__ltsf2(float, float);
int host__lesf2(float, float);
int host__gtsf2(float, float);
int host__gesf2(float, float);
int host__cmpsf2(float, float);
int host__unordsf2(float, float);
int host__eqdf2(double, double);
int host__nedf2(double, double);
int host__ltdf2(double, double);
int host__ledf2(double, double);
int host__gtdf2(double, double);
int host__gedf2(double, double);
int host__cmpdf2(double, double);
int host__unorddf2(double, double);
double host__extendsfdf2(float);
float host__truncdfsf2(double);
float host__floatsisf(int32_t);
float host__floatunsisf(uint32_t);
float host__floatdisf(int64_t);
float host__floatundisf(uint64_t);
double host__floatsidf(int32_t);
double host__floatunsidf(uint32_t);
double host__floatdidf(int64_t);
double host__floatundidf(uint64_t);
int32_t host__fixsfsi(float);
int64_t host__fixsfdi(float);
uint32_t host__fixunssfsi(float);
uint64_t host__fixunssfdi(float);
int32_t host__fixdfsi(double);
int64_t host__fixdfdi(double);
uint32_t host__fixunsdfsi(double);
uint64_t host__fixunsdfdi(double);
float host__powisf2(float, int);
double host__powidf2(double, int);
}

namespace {

// The host's float operations must be the IEEE ones, one rounding each.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

// About a million rounds for each arithmetic operation. The comparisons use a sixteenth of that,
// 65536.
constexpr int kRandomRounds = 1 << 20;

template <class F> using Bits = std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>;

// Layout of the format: exponent width and fraction width.
template <class F> constexpr int frac_bits = sizeof(F) == 4 ? 23 : 52;
// The exponent field with all bits set, which marks infinities and NaNs. The largest finite
// exponent is one less, and half of it, rounded down, is the bias: 127 or 1023.
template <class F> constexpr int exp_max = sizeof(F) == 4 ? 0xff : 0x7ff;

template <class F> F from_bits(Bits<F> b) { return std::bit_cast<F>(b); }
template <class F> Bits<F> to_bits(F f) { return std::bit_cast<Bits<F>>(f); }

// Values where faults hide: zeros, the subnormal range and its edge, one and
// its neighbours, halfway cases, the largest finite values, infinities and
// NaNs (quiet and signalling).
template <class F> std::vector<F> edge_values()
{
    using L = std::numeric_limits<F>;
    // The signalling NaN at the end is built from its bits: a full exponent and a fraction of 1,
    // with the quiet bit clear. L::min() - L::denorm_min() is the largest subnormal, and 1 / max
    // is subnormal too.
    std::vector<F> base = {0, L::denorm_min(), 2 * L::denorm_min(), 3 * L::denorm_min(),
                           L::min() - L::denorm_min(), L::min(), L::min() + L::denorm_min(),
                           L::min() / 2, L::min() * 1.5f, L::epsilon(), L::epsilon() / 2,
                           1, std::nextafter(F(1), F(2)), std::nextafter(F(1), F(0)), 1.5f, 2, 3, 0.1f,
                           F(1) + L::epsilon() / 2 * 3, L::max(), std::nextafter(L::max(), F(0)),
                           L::max() / 2, F(1) / L::max(), L::infinity(), L::quiet_NaN(),
                           from_bits<F>(Bits<F>(exp_max<F>) << frac_bits<F> | 1)};
    std::vector<F> all;
    for (F v : base) {
        all.push_back(v);
        // Negating also supplies -0. The 26 values become 52, which makes 2704 pairs for an
        // operation with two operands.
        all.push_back(-v);
    }
    return all;
}

// Random operands: a mix of raw bit patterns, values with an exponent close
// to a given one, tiny values and values with few significant bits (so sums
// and products tie often).
template <class F> class OperandSource {
  public:
    explicit OperandSource(uint64_t seed) : rng_(seed) {}

    // For float this keeps the low 32 bits of the draw.
    Bits<F> raw() { return Bits<F>(rng_()); }

    F any()
    {
        // Half of the draws take the default, a full random fraction with an exponent within about
        // 100 of the bias. Raw patterns alone would seldom give two operands whose exponents are
        // close enough to affect each other.
        switch (rng_() % 8) {
        case 0: return from_bits<F>(raw());
        // The exponent field runs from 0 to 39, and 0 gives a subnormal or a zero.
        case 1: return with_exponent(int(rng_() % 40), raw());                    // subnormal or barely normal
        // Starts at the largest finite exponent and goes down: 254 to 215 for float.
        case 2: return with_exponent(exp_max<F> - 1 - int(rng_() % 40), raw());   // near overflow
        case 3: return with_exponent(exp_max<F> / 2 + int(rng_() % 60) - 30, short_fraction());
        default: return with_exponent(exp_max<F> / 2 + int(rng_() % 200) - 100, raw());
        }
    }

    // An operand whose exponent is within a few steps of x's.
    F near(F x)
    {
        // Takes the exponent field of x and moves it by -3 to 3. The limits keep the result finite
        // even for an infinite x: 255 + 2 becomes 254.
        int e = int((to_bits(x) >> frac_bits<F>) & Bits<F>(exp_max<F>));
        int d = int(rng_() % 7) - 3;
        int ne = e + d;
        if (ne < 0) ne = 0;
        if (ne >= exp_max<F>) ne = exp_max<F> - 1;
        return with_exponent(ne, rng_() % 2 ? raw() : short_fraction());
    }

    // Lets a test draw further numbers from the same sequence, so that one seed fixes the whole
    // run.
    std::mt19937_64 &rng() { return rng_; }

  private:
    // At most 8 significant bits, placed at the top of the fraction or up to 7 places lower. The
    // sign bit stays clear, so operands made from this are positive.
    Bits<F> short_fraction() { return Bits<F>(rng_() & 0xff) << (frac_bits<F> - 8 - rng_() % 8); }

    F with_exponent(int e, Bits<F> frac_and_sign)
    {
        // Only the sign and the fraction of the given bits are used; their exponent field is
        // replaced by e, which must lie between 0 and exp_max. For float, e = 127 with no other
        // bits set gives 1.0.
        Bits<F> sign = frac_and_sign & (Bits<F>(1) << (sizeof(F) * 8 - 1));
        Bits<F> frac = frac_and_sign & ((Bits<F>(1) << frac_bits<F>) - 1);
        return from_bits<F>(sign | Bits<F>(e) << frac_bits<F> | frac);
    }

    std::mt19937_64 rng_;
};

template <class F> bool same_result(F got, F want)
{
    // Sign and payload of a NaN are not compared. All else is compared as bits, since == would
    // take -0 for +0.
    if (std::isnan(want)) return std::isnan(got);
    return to_bits(got) == to_bits(want);
}

template <class F> std::string show(F v)
{
    char buf[64];
    // %a prints the value exactly, where a decimal form might round. The bits tell NaNs apart.
    snprintf(buf, sizeof buf, "%a (0x%llx)", double(v), (unsigned long long)to_bits(v));
    return buf;
}

struct Counter {
    int failures = 0;
    bool stop() const { return failures >= 10; }  // a broken helper reports a few cases, not millions
};

// `ours` is the helper and `host` the built-in operator, wrapped in a lambda without captures so
// that it converts to a plain function pointer.
template <class F> struct BinaryOp {
    const char *name;
    F (*ours)(F, F);
    F (*host)(F, F);
};

template <class F> void check_binary(const BinaryOp<F> &op, F a, F b, Counter &c)
{
    F got = op.ours(a, b), want = op.host(a, b);
    if (!same_result(got, want)) {
        ++c.failures;
        ADD_FAILURE() << op.name << "(" << show(a) << ", " << show(b) << ") = " << show(got)
                      << ", host gives " << show(want);
    }
}

template <class F> void run_binary(const BinaryOp<F> &op, uint64_t seed)
{
    // One counter serves both passes. The edge pairs are all tried whatever happens, but ten
    // failures among them skip the random pass.
    Counter c;
    auto edges = edge_values<F>();
    for (F a : edges)
        for (F b : edges) check_binary(op, a, b, c);
    OperandSource<F> src(seed);
    for (int i = 0; i < kRandomRounds && !c.stop(); i++) {
        F a = src.any();
        // In odd rounds the exponents lie at most 3 apart, where sums cancel and need careful
        // rounding; in even rounds the operands are independent.
        F b = i % 2 ? src.near(a) : src.any();
        check_binary(op, a, b, c);
    }
}

const BinaryOp<float> float_ops[] = {
    {"__addsf3", host__addsf3, [](float a, float b) { return a + b; }},
    {"__subsf3", host__subsf3, [](float a, float b) { return a - b; }},
    {"__mulsf3", host__mulsf3, [](float a, float b) { return a * b; }},
    {"__divsf3", host__divsf3, [](float a, float b) { return a / b; }},
};
const BinaryOp<double> double_ops[] = {
    {"__adddf3", host__adddf3, [](double a, double b) { return a + b; }},
    {"__subdf3", host__subdf3, [](double a, double b) { return a - b; }},
    {"__muldf3", host__muldf3, [](double a, double b) { return a * b; }},
    {"__divdf3", host__divdf3, [](double a, double b) { return a / b; }},
};

TEST(SoftFloat, SingleArithmeticMatchesHost)
{
    uint64_t seed = 1;
    for (const auto &op : float_ops) {
        SCOPED_TRACE(op.name);
        // Each operation has a seed of its own, so it meets its own operands, the same ones on
        // every run.
        run_binary(op, seed++);
    }
}

TEST(SoftFloat, DoubleArithmeticMatchesHost)
{
    uint64_t seed = 11;
    for (const auto &op : double_ops) {
        SCOPED_TRACE(op.name);
        run_binary(op, seed++);
    }
}

TEST(SoftFloat, NegateFlipsOnlyTheSign)
{
    // Compared as bits because the list holds zeros and NaNs: == cannot see the sign of a zero,
    // and a NaN equals nothing.
    for (float v : edge_values<float>()) EXPECT_EQ(to_bits(host__negsf2(v)), to_bits(v) ^ 0x80000000u);
    for (double v : edge_values<double>())
        EXPECT_EQ(to_bits(host__negdf2(v)), to_bits(v) ^ 0x8000000000000000ull);
}

// Each comparison helper's answer, tested against zero the way compiled code
// tests it, must agree with the host's comparison, NaNs and signed zeros
// included.
template <class F> struct CompareOp {
    const char *name;
    int (*ours)(F, F);
    bool (*use)(int);      // how compiled code reads the answer
    bool (*host)(F, F);
};

template <class F> void run_compare(const CompareOp<F> &op, uint64_t seed)
{
    Counter c;
    // Only the truth value read from the answer is compared; the helper may return any number of
    // the right sign.
    auto check = [&](F a, F b) {
        bool got = op.use(op.ours(a, b)), want = op.host(a, b);
        if (got != want) {
            ++c.failures;
            ADD_FAILURE() << op.name << "(" << show(a) << ", " << show(b) << ") reads " << got;
        }
    };
    auto edges = edge_values<F>();
    for (F a : edges)
        for (F b : edges) check(a, b);
    OperandSource<F> src(seed);
    for (int i = 0; i < kRandomRounds / 16 && !c.stop(); i++) {
        F a = src.any();
        // Every third round compares a value with itself, because random operands would hardly
        // ever be equal.
        check(a, i % 3 == 0 ? a : src.near(a));
    }
}

// S is pasted into the name, so s gives host__eqsf2 and d gives host__eqdf2. With a NaN all the
// ordered comparisons must read false, so the answer depends on the helper: "le" and "cmp" need a
// positive number there, "ge" a negative one. One shared answer for unordered operands could not
// serve both.
#define COMPARE_OPS(F, S)                                                                        \
    {                                                                                            \
        {"eq", host__eq##S##f2, [](int r) { return r == 0; }, [](F a, F b) { return a == b; }},  \
        {"ne", host__ne##S##f2, [](int r) { return r != 0; }, [](F a, F b) { return a != b; }},  \
        {"lt", host__lt##S##f2, [](int r) { return r < 0; }, [](F a, F b) { return a < b; }},    \
        {"le", host__le##S##f2, [](int r) { return r <= 0; }, [](F a, F b) { return a <= b; }},  \
        {"cmp", host__cmp##S##f2, [](int r) { return r <= 0; }, [](F a, F b) { return a <= b; }}, \
        {"gt", host__gt##S##f2, [](int r) { return r > 0; }, [](F a, F b) { return a > b; }},    \
        {"ge", host__ge##S##f2, [](int r) { return r >= 0; }, [](F a, F b) { return a >= b; }},  \
        {"unord", host__unord##S##f2, [](int r) { return r != 0; },                              \
         [](F a, F b) { return std::isunordered(a, b); }},                                       \
    }

const CompareOp<float> float_compares[] = COMPARE_OPS(float, s);
const CompareOp<double> double_compares[] = COMPARE_OPS(double, d);

TEST(SoftFloat, ComparisonsMatchHost)
{
    for (const auto &op : float_compares) {
        SCOPED_TRACE(std::string("single ") + op.name);
        // The seed is the same for every comparison, so all of them see the same pairs.
        run_compare(op, 21);
    }
    for (const auto &op : double_compares) {
        SCOPED_TRACE(std::string("double ") + op.name);
        run_compare(op, 22);
    }
}

TEST(SoftFloat, FloatDoubleConversionsMatchHost)
{
    Counter c;
    auto check_trunc = [&](double d) {
        // The conversion to float is the host's own rounding, to nearest with ties to even.
        float got = host__truncdfsf2(d), want = float(d);
        if (!same_result(got, want) && !c.stop()) {
            ++c.failures;
            ADD_FAILURE() << "__truncdfsf2(" << show(d) << ") = " << show(got) << ", host " << show(want);
        }
    };
    for (float f : edge_values<float>()) {
        // Every float is exact as a double, so this direction never rounds. The value then goes
        // back through the narrowing helper.
        EXPECT_TRUE(same_result(host__extendsfdf2(f), double(f))) << show(f);
        check_trunc(double(f));
    }
    for (double d : edge_values<double>()) check_trunc(d);
    OperandSource<float> fs(31);
    OperandSource<double> ds(32);
    for (int i = 0; i < kRandomRounds && !c.stop(); i++) {
        float f = fs.any();
        if (!same_result(host__extendsfdf2(f), double(f))) {
            ++c.failures;
            ADD_FAILURE() << "__extendsfdf2(" << show(f) << ")";
        }
        // Doubles around the single range: the rounding and underflow edges.
        double d = ds.any();
        // Replaces the exponent by one from -170 to 169. Floats reach from 2^-149 to just under
        // 2^128, so the range goes past both ends and covers complete underflow and overflow.
        int e = int(fs.rng()() % 340) - 170 + 1023;
        d = std::bit_cast<double>((to_bits(d) & 0x800fffffffffffffull) | uint64_t(e) << 52);
        check_trunc(d);
        // Halfway between two floats, and just beside it.
        uint64_t h = to_bits(double(f)) + (uint64_t(1) << 28);
        // A double has 29 more fraction bits than a float, so for a normal f adding 1 << 28 to the
        // bits lands halfway to the next float. From 1.0 the tie goes back to 1.0, as does h - 1,
        // while h + 1 rounds up. An infinity is left out because the addition would make it a NaN.
        if (std::isfinite(f)) {
            check_trunc(std::bit_cast<double>(h));
            check_trunc(std::bit_cast<double>(h + 1));
            check_trunc(std::bit_cast<double>(h - 1));
        }
    }
}

// Integer to floating point over all magnitudes, with halfway patterns.
TEST(SoftFloat, IntegerToFloatMatchesHost)
{
    Counter c;
    std::mt19937_64 rng(41);
    // One pattern is read as four integer types and each goes to float and to double. A failure
    // reports the pattern, not which of the eight conversions was wrong.
    auto check = [&](uint64_t raw) {
        int32_t s32 = int32_t(uint32_t(raw));
        uint32_t u32 = uint32_t(raw);
        int64_t s64 = int64_t(raw);
        bool ok = same_result(host__floatsisf(s32), float(s32)) &&
                  same_result(host__floatunsisf(u32), float(u32)) &&
                  same_result(host__floatdisf(s64), float(s64)) &&
                  same_result(host__floatundisf(raw), float(raw)) &&
                  same_result(host__floatsidf(s32), double(s32)) &&
                  same_result(host__floatunsidf(u32), double(u32)) &&
                  same_result(host__floatdidf(s64), double(s64)) &&
                  same_result(host__floatundidf(raw), double(raw));
        if (!ok && !c.stop()) {
            ++c.failures;
            ADD_FAILURE() << "conversion of 0x" << std::hex << raw;
        }
    };
    // 0x1000001 is 2^24 + 1, halfway between two floats, and rounds down to the even 2^24;
    // 0x1000003 rounds up to 2^24 + 4. The two values just above 2^53 do the same for double. The
    // last value has 25 leading ones, so as an unsigned number it rounds up to 2^64 and the carry
    // reaches the exponent.
    const uint64_t fixed[] = {0, 1, 2, 3, 0x7fffffff, 0x80000000, 0xffffffff, 0x1000001, 0x1000003,
                              0x20000000000001ull, 0x20000000000003ull, 0x7fffffffffffffffull,
                              0x8000000000000000ull, 0xffffffffffffffffull, 0xffffff8000000000ull};
    for (uint64_t v : fixed) check(v);
    for (int i = 0; i < kRandomRounds && !c.stop(); i++) {
        uint64_t v = rng();
        int keep = int(rng() % 64) + 1;
        // Leaves at most `keep` bits, 1 to 64. Without the shift nearly all values would be close
        // to 2^64.
        v = keep == 64 ? v : v >> (64 - keep);  // every magnitude
        if (i % 4 == 0) v |= uint64_t(1) << (rng() % 64);
        check(v);
        // The two's complement negative, which gives the signed conversions negative numbers of
        // every size.
        check(0u - v);
    }
}

// Floating point to integer, truncating; only values the integer type can
// hold are compared with the host (elsewhere C leaves the result undefined);
// out-of-range values saturate.
TEST(SoftFloat, FloatToIntegerTruncatesLikeHost)
{
    Counter c;
    auto check_double = [&](double d) {
        bool ok = true;
        // The limits are those of the truncated value: -2147483648.9 still becomes -2147483648,
        // and -0.999 becomes 0 as an unsigned number. At -2^63 the test is >= because the next
        // double below is already out of range. A NaN fails every condition and is skipped.
        if (d > -2147483649.0 && d < 2147483648.0) ok &= host__fixdfsi(d) == int32_t(d);
        if (d > -1.0 && d < 4294967296.0) ok &= host__fixunsdfsi(d) == uint32_t(d);
        if (d >= -0x1p63 && d < 0x1p63) ok &= host__fixdfdi(d) == int64_t(d);
        if (d > -1.0 && d < 0x1p64) ok &= host__fixunsdfdi(d) == uint64_t(d);
        if (!ok && !c.stop()) {
            ++c.failures;
            ADD_FAILURE() << "double " << show(d);
        }
    };
    auto check_float = [&](float f) {
        bool ok = true;
        // Here -2^31 itself is the limit, as no float lies between it and -2^31 - 1.
        if (f >= -0x1p31f && f < 0x1p31f) ok &= host__fixsfsi(f) == int32_t(f);
        if (f > -1.0f && f < 0x1p32f) ok &= host__fixunssfsi(f) == uint32_t(f);
        if (f >= -0x1p63f && f < 0x1p63f) ok &= host__fixsfdi(f) == int64_t(f);
        if (f > -1.0f && f < 0x1p64f) ok &= host__fixunssfdi(f) == uint64_t(f);
        if (!ok && !c.stop()) {
            ++c.failures;
            ADD_FAILURE() << "float " << show(f);
        }
    };
    for (double d : edge_values<double>()) check_double(d);
    for (float f : edge_values<float>()) check_float(f);
    // Values at the very limits: 2^63 - 1024 is the largest double below 2^63, and the fractions
    // must be cut off, not rounded up into overflow.
    for (double d : {-0x1p63, 0x1p63 - 1024, 4294967295.5, -0.999, 2147483647.9, -2147483648.9})
        check_double(d);
    std::mt19937_64 rng(51);
    for (int i = 0; i < kRandomRounds && !c.stop(); i++) {
        // Magnitudes from below one up to past 2^64.
        int e = int(rng() % 70) - 3;
        // The upper 53 bits of a draw, divided by 2^53, give an exact fraction from 0 to below 1.
        // ldexp then scales it by 2^-3 to 2^66.
        double d = std::ldexp(double(rng() >> 11) / 0x1p53, e) * (rng() % 2 ? 1 : -1);
        check_double(d);
        // Rounding to float can carry the value up to a limit, so check_float applies limits of
        // its own.
        check_float(float(d));
    }

    // The results are written down here because the language defines none for values out of range.
    struct Saturated { double value; int32_t si; uint32_t usi; int64_t di; uint64_t udi; };
    constexpr auto i32 = std::numeric_limits<int32_t>{};
    constexpr auto i64 = std::numeric_limits<int64_t>{};
    // What does not fit goes to the nearest limit, so negative values become 0 as unsigned
    // numbers, and a NaN becomes 0 everywhere. 2^32 is too large for the 32-bit types but exact in
    // the 64-bit ones.
    const Saturated table[] = {
        {1e300, i32.max(), 0xffffffffu, i64.max(), ~0ull},
        {-1e300, i32.min(), 0, i64.min(), 0},
        {INFINITY, i32.max(), 0xffffffffu, i64.max(), ~0ull},
        {-INFINITY, i32.min(), 0, i64.min(), 0},
        {NAN, 0, 0, 0, 0},
        {-5.5, -5, 0, -5, 0},
        {0x1p32, i32.max(), 0xffffffffu, 0x100000000ll, 0x100000000ull},
        {0x1p64, i32.max(), 0xffffffffu, i64.max(), ~0ull},
    };
    for (const auto &s : table) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(host__fixdfsi(s.value), s.si);
        EXPECT_EQ(host__fixunsdfsi(s.value), s.usi);
        EXPECT_EQ(host__fixdfdi(s.value), s.di);
        EXPECT_EQ(host__fixunsdfdi(s.value), s.udi);
        // As a float, 1e300 becomes an infinity, which saturates to the same limits.
        EXPECT_EQ(host__fixsfsi(float(s.value)), s.si);
        EXPECT_EQ(host__fixunssfdi(float(s.value)), s.udi);
    }
}

TEST(SoftFloat, IntegerPowersMatchHost)
{
    std::mt19937_64 rng(61);
    const float fbase[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, 0.5f, 1.1f, -3.3f, 1e-20f, INFINITY, NAN};
    const double dbase[] = {0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 1.1, -3.3, 1e-200, INFINITY, NAN};
    // INT32_MIN is among the powers because its negative does not fit an int, so a helper cannot
    // simply negate the power.
    const int powers[] = {0, 1, -1, 2, 3, -3, 7, 31, -31, 1000, -1000, INT32_MAX, INT32_MIN};
    for (int p : powers) {
        // Each multiplication rounds, so the bits agree only if the helper's chain of products
        // rounds as the host's does.
        for (float f : fbase) EXPECT_TRUE(same_result(host__powisf2(f, p), __builtin_powif(f, p))) << f << "^" << p;
        for (double d : dbase) EXPECT_TRUE(same_result(host__powidf2(d, p), __builtin_powi(d, p))) << d << "^" << p;
    }
    OperandSource<double> src(62);
    for (int i = 0; i < 20000; i++) {
        double d = src.any();
        int p = int(rng() % 64) - 32;
        ASSERT_TRUE(same_result(host__powidf2(d, p), __builtin_powi(d, p))) << show(d) << "^" << p;
        float f = float(d);
        ASSERT_TRUE(same_result(host__powisf2(f, p), __builtin_powif(f, p))) << show(f) << "^" << p;
    }
}

// ---- integers ----

// Operands of every width, signs and the extremes of both types.
uint64_t random_int(std::mt19937_64 &rng)
{
    // Zero, and the pairs of a smallest value with -1, come from here; the division tests have to
    // step round them.
    static const uint64_t extremes[] = {0, 1, 2, 0x7fffffff, 0x80000000, 0xffffffff, 0x100000000ull,
                                        0x7fffffffffffffffull, 0x8000000000000000ull, ~0ull, ~1ull};
    switch (rng() % 6) {
    case 0: return extremes[rng() % std::size(extremes)];
    // Shifting by 0 to 63 gives operands of every width, and the next case gives their negatives.
    case 1: return rng() >> (rng() % 64);
    case 2: return 0u - (rng() >> (rng() % 64));
    case 3: return rng() & 0xffff;
    default: return rng();
    }
}

TEST(IntegerHelpers, ThirtyTwoBitMatchesHost)
{
    std::mt19937_64 rng(71);
    for (int i = 0; i < kRandomRounds; i++) {
        uint32_t a = uint32_t(random_int(rng)), b = uint32_t(random_int(rng));
        // Makes every third divisor shorter. Two full-width numbers mostly have a very small
        // quotient, which would exercise little of the division.
        if (i % 3 == 0) b >>= rng() % 32;
        int32_t sa = int32_t(a), sb = int32_t(b);
        // Multiplied as unsigned numbers, where wrapping is defined; the signed product could
        // overflow.
        ASSERT_EQ(host__mulsi3(sa, sb), int32_t(a * b));
        int ov;
        int64_t wide = int64_t(sa) * sb;
        ASSERT_EQ(host__mulosi4(sa, sb, &ov), int32_t(uint32_t(uint64_t(wide))));
        // The exact product overflows when cutting it to 32 bits changes it: 65536 * 65536 is
        // 2^32, whose low word is 0. The flag has to be exactly 0 or 1.
        ASSERT_EQ(ov, wide != int32_t(wide)) << sa << " * " << sb;
        // Zero divisors have a test of their own below.
        if (b == 0) continue;
        ASSERT_EQ(host__udivsi3(a, b), a / b) << a << " / " << b;
        ASSERT_EQ(host__umodsi3(a, b), a % b) << a << " % " << b;
        if (sa == INT32_MIN && sb == -1) continue;  // overflows in C
        ASSERT_EQ(host__divsi3(sa, sb), sa / sb) << sa << " / " << sb;
        ASSERT_EQ(host__modsi3(sa, sb), sa % sb) << sa << " % " << sb;
    }
}

TEST(IntegerHelpers, SixtyFourBitMatchesHost)
{
    std::mt19937_64 rng(72);
    for (int i = 0; i < kRandomRounds; i++) {
        uint64_t a = random_int(rng), b = random_int(rng);
        if (i % 3 == 0) b >>= rng() % 64;
        int64_t sa = int64_t(a), sb = int64_t(b);
        ASSERT_EQ(host__muldi3(sa, sb), int64_t(a * b));
        int ov;
        // Needs 128 bits to hold the exact product; overflow is then found as in the 32-bit test.
        __int128 wide = __int128(sa) * sb;
        ASSERT_EQ(host__mulodi4(sa, sb, &ov), int64_t(uint64_t(wide)));
        ASSERT_EQ(ov, wide != int64_t(wide)) << sa << " * " << sb;
        // Shift counts stay below 64, as the host's operators define no result for larger ones.
        int n = int(rng() % 64);
        ASSERT_EQ(host__ashldi3(sa, n), int64_t(a << n));
        ASSERT_EQ(host__ashrdi3(sa, n), sa >> n);
        ASSERT_EQ(host__lshrdi3(a, n), a >> n);
        // Negating as unsigned leaves INT64_MIN as it is, where the signed operator would
        // overflow.
        ASSERT_EQ(host__negdi2(sa), int64_t(0u - a));
        // These two answer 0 for less, 1 for equal and 2 for greater, unlike the floating-point
        // comparisons, which are read against zero.
        ASSERT_EQ(host__cmpdi2(sa, sb), sa < sb ? 0 : sa == sb ? 1 : 2);
        ASSERT_EQ(host__ucmpdi2(a, b), a < b ? 0 : a == b ? 1 : 2);
        if (b == 0) continue;
        uint64_t r;
        ASSERT_EQ(host__udivdi3(a, b), a / b) << a << " / " << b;
        ASSERT_EQ(host__umoddi3(a, b), a % b) << a << " % " << b;
        ASSERT_EQ(host__udivmoddi4(a, b, &r), a / b);
        ASSERT_EQ(r, a % b);
        // The quotient would be 2^63, one more than the type can hold.
        if (sa == INT64_MIN && sb == -1) continue;
        int64_t sr;
        ASSERT_EQ(host__divdi3(sa, sb), sa / sb) << sa << " / " << sb;
        ASSERT_EQ(host__moddi3(sa, sb), sa % sb) << sa << " % " << sb;
        ASSERT_EQ(host__divmoddi4(sa, sb, &sr), sa / sb);
        ASSERT_EQ(sr, sa % sb);
    }
}

TEST(IntegerHelpers, DivisionByZeroDoesNotTrap)
{
    uint64_t r;
    // The language defines no such division, so the expected values state the library's own rule:
    // a quotient of all ones, and the dividend as remainder.
    EXPECT_EQ(host__udivmoddi4(12345, 0, &r), ~0ull);
    EXPECT_EQ(r, 12345u);
    EXPECT_EQ(host__udivsi3(7, 0), 0xffffffffu);
    EXPECT_EQ(host__umodsi3(7, 0), 7u);
}

TEST(IntegerHelpers, BitCountingMatchesHost)
{
    std::mt19937_64 rng(81);
    for (int i = 0; i < kRandomRounds; i++) {
        uint64_t v = random_int(rng);
        // Clears 0 to 63 low bits in odd rounds. Half of all random numbers are odd, and long runs
        // of trailing zeros would hardly occur.
        if (i % 2) v &= ~0ull << (rng() % 64);  // trailing zeros of every count
        uint32_t w = uint32_t(v);
        ASSERT_EQ(host__popcountsi2(w), std::popcount(w));
        ASSERT_EQ(host__popcountdi2(v), std::popcount(v));
        ASSERT_EQ(host__paritysi2(w), std::popcount(w) & 1);
        ASSERT_EQ(host__paritydi2(v), std::popcount(v) & 1);
        // The standard functions define the result for zero as the full width, so the helpers must
        // return 32 or 64 there. Zero does come up, among the extremes.
        ASSERT_EQ(host__clzsi2(w), std::countl_zero(w));
        ASSERT_EQ(host__clzdi2(v), std::countl_zero(v));
        ASSERT_EQ(host__ctzsi2(w), std::countr_zero(w));
        ASSERT_EQ(host__ctzdi2(v), std::countr_zero(v));
        // Counts from one, which leaves 0 to mean that no bit is set: 8 has three trailing zeros
        // and gives 4.
        ASSERT_EQ(host__ffssi2(w), w ? std::countr_zero(w) + 1 : 0);
        ASSERT_EQ(host__ffsdi2(v), v ? std::countr_zero(v) + 1 : 0);
        ASSERT_EQ(host__bswapsi2(w), __builtin_bswap32(w));
        ASSERT_EQ(host__bswapdi2(v), __builtin_bswap64(v));
    }
}

}  // namespace
