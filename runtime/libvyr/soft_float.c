/* IEEE 754 single and double arithmetic in software: add, subtract,
 * multiply, divide, negate and the comparison helpers.
 *
 * Every result is rounded once, to nearest with ties to even, by
 * __vyr_pack_f32/__vyr_pack_f64. Working significands carry three extra low
 * bits (guard, round and a sticky bit that records whether anything nonzero
 * was shifted out), so a single rounding step gives the exact IEEE result,
 * subnormals included. A NaN operand gives that NaN made quiet; an invalid
 * operation (inf - inf, 0 * inf, 0 / 0, inf / inf) gives the default quiet
 * NaN. Exceptions are not signalled.
 */
#include "helpers.h"

#define F32_SIGN 0x80000000u
#define F32_INF 0x7f800000u
#define F32_FRAC 0x007fffffu
#define F32_HIDDEN 0x00800000u
#define F32_QUIET 0x00400000u
#define F32_QNAN 0x7fc00000u

#define F64_SIGN 0x8000000000000000ull
#define F64_INF 0x7ff0000000000000ull
#define F64_FRAC 0x000fffffffffffffull
#define F64_HIDDEN 0x0010000000000000ull
#define F64_QUIET 0x0008000000000000ull
#define F64_QNAN 0x7ff8000000000000ull

/* sig * 2^(exp - 127 - 26) with the leading bit of sig at 26 (or higher:
   it is shifted down keeping the sticky bit; lower: shifted up, which the
   callers only ask when no bit has been dropped yet). */
HELPER_EXTERN float HELPER_NAME(__vyr_pack_f32)(uint32_t sign, int exp, uint32_t sig)
{
    uint32_t round;
    if (sig == 0) return f32_from(sign);
    while (sig >= (1u << 27)) { sig = (sig >> 1) | (sig & 1u); exp++; }
    while (sig < (1u << 26)) { sig <<= 1; exp--; }
    if (exp >= 0xff) return f32_from(sign | F32_INF);
    if (exp <= 0) {
        int shift = 1 - exp;
        sig = shift >= 32 ? (sig != 0) : (sig >> shift) | ((sig << (32 - shift)) != 0);
        exp = 0;
    }
    round = sig & 7u;
    sig >>= 3;
    if (round > 4u || (round == 4u && (sig & 1u))) sig++;
    /* The hidden bit of a normal significand adds one to the exponent field,
       and a carry out of the rounding moves on to the next binade. */
    return f32_from(sign | ((exp ? (uint32_t)(exp - 1) << 23 : 0u) + sig));
}

/* sig * 2^(exp - 1023 - 55), leading bit at 55. */
HELPER_EXTERN double HELPER_NAME(__vyr_pack_f64)(uint64_t sign, int exp, uint64_t sig)
{
    uint32_t round;
    if (sig == 0) return f64_from(sign);
    while (sig >= (1ull << 56)) { sig = (sig >> 1) | (sig & 1u); exp++; }
    while (sig < (1ull << 55)) { sig <<= 1; exp--; }
    if (exp >= 0x7ff) return f64_from(sign | F64_INF);
    if (exp <= 0) {
        int shift = 1 - exp;
        sig = shift >= 64 ? (sig != 0) : (sig >> shift) | ((sig << (64 - shift)) != 0);
        exp = 0;
    }
    round = (uint32_t)sig & 7u;
    sig >>= 3;
    if (round > 4u || (round == 4u && (sig & 1u))) sig++;
    return f64_from(sign | ((exp ? (uint64_t)(exp - 1) << 52 : 0u) + sig));
}

/* m * 2^scale, rounded. */
HELPER_EXTERN float HELPER_NAME(__vyr_f32_from_u64)(uint32_t sign, uint64_t m, int scale)
{
    int lead;
    uint32_t sig;
    if (m == 0) return f32_from(sign);
    lead = 63 - helper_clz64(m);
    if (lead > 26) {
        int shift = lead - 26;
        sig = (uint32_t)(m >> shift) | ((m << (64 - shift)) != 0);
    } else {
        sig = (uint32_t)m << (26 - lead);
    }
    return HELPER_NAME(__vyr_pack_f32)(sign, lead + scale + 127, sig);
}

HELPER_EXTERN double HELPER_NAME(__vyr_f64_from_u64)(uint64_t sign, uint64_t m, int scale)
{
    int lead;
    uint64_t sig;
    if (m == 0) return f64_from(sign);
    lead = 63 - helper_clz64(m);
    if (lead > 55) {
        int shift = lead - 55;
        sig = (m >> shift) | ((m << (64 - shift)) != 0);
    } else {
        sig = m << (55 - lead);
    }
    return HELPER_NAME(__vyr_pack_f64)(sign, lead + scale + 1023, sig);
}

/* Significand with its hidden bit and the exponent, a subnormal normalized
   so the hidden-bit position holds its leading one (exponent below 1). */
static uint32_t unpack_f32(uint32_t bits, int *exp)
{
    int e = (int)((bits >> 23) & 0xffu);
    uint32_t m = bits & F32_FRAC;
    if (e) { *exp = e; return m | F32_HIDDEN; }
    e = 1;
    while (!(m & F32_HIDDEN)) { m <<= 1; e--; }
    *exp = e;
    return m;
}

static uint64_t unpack_f64(uint64_t bits, int *exp)
{
    int e = (int)((bits >> 52) & 0x7ffu);
    uint64_t m = bits & F64_FRAC;
    if (e) { *exp = e; return m | F64_HIDDEN; }
    e = 1;
    while (!(m & F64_HIDDEN)) { m <<= 1; e--; }
    *exp = e;
    return m;
}

static float add_f32(uint32_t ua, uint32_t ub)
{
    uint32_t absa = ua & ~F32_SIGN, absb = ub & ~F32_SIGN, sign, ma, mb;
    int ea, eb, d;
    if (absa > F32_INF) return f32_from(ua | F32_QUIET);
    if (absb > F32_INF) return f32_from(ub | F32_QUIET);
    if (absa == F32_INF) return f32_from(absb == F32_INF && (ua ^ ub) == F32_SIGN ? F32_QNAN : ua);
    if (absb == F32_INF) return f32_from(ub);
    if (absa == 0) return f32_from(absb == 0 ? ua & ub : ub);
    if (absb == 0) return f32_from(ua);
    if (absb > absa) { uint32_t t = ua; ua = ub; ub = t; }
    sign = ua & F32_SIGN;
    /* Subnormals keep exponent 1 without the hidden bit here: both
       significands then share one scale. */
    ea = (int)((ua >> 23) & 0xffu); ma = ua & F32_FRAC;
    eb = (int)((ub >> 23) & 0xffu); mb = ub & F32_FRAC;
    if (ea) ma |= F32_HIDDEN; else ea = 1;
    if (eb) mb |= F32_HIDDEN; else eb = 1;
    ma <<= 3; mb <<= 3;
    d = ea - eb;
    if (d) mb = d >= 32 ? 1u : (mb >> d) | ((mb << (32 - d)) != 0);
    if ((ua ^ ub) & F32_SIGN) {
        ma -= mb;
        if (ma == 0) return f32_from(0);
        /* Bring the leading bit back to 26 without passing below the
           smallest exponent; below that the value is subnormal and exact. */
        while (ma < (1u << 26) && ea > 1) { ma <<= 1; ea--; }
        if (ma < (1u << 26)) return f32_from(sign | (ma >> 3));
    } else {
        ma += mb;
        if (ma < (1u << 26)) return f32_from(sign | (ma >> 3));
    }
    return HELPER_NAME(__vyr_pack_f32)(sign, ea, ma);
}

static double add_f64(uint64_t ua, uint64_t ub)
{
    uint64_t absa = ua & ~F64_SIGN, absb = ub & ~F64_SIGN, sign, ma, mb;
    int ea, eb, d;
    if (absa > F64_INF) return f64_from(ua | F64_QUIET);
    if (absb > F64_INF) return f64_from(ub | F64_QUIET);
    if (absa == F64_INF) return f64_from(absb == F64_INF && (ua ^ ub) == F64_SIGN ? F64_QNAN : ua);
    if (absb == F64_INF) return f64_from(ub);
    if (absa == 0) return f64_from(absb == 0 ? ua & ub : ub);
    if (absb == 0) return f64_from(ua);
    if (absb > absa) { uint64_t t = ua; ua = ub; ub = t; }
    sign = ua & F64_SIGN;
    ea = (int)((ua >> 52) & 0x7ffu); ma = ua & F64_FRAC;
    eb = (int)((ub >> 52) & 0x7ffu); mb = ub & F64_FRAC;
    if (ea) ma |= F64_HIDDEN; else ea = 1;
    if (eb) mb |= F64_HIDDEN; else eb = 1;
    ma <<= 3; mb <<= 3;
    d = ea - eb;
    if (d) mb = d >= 64 ? 1u : (mb >> d) | ((mb << (64 - d)) != 0);
    if ((ua ^ ub) & F64_SIGN) {
        ma -= mb;
        if (ma == 0) return f64_from(0);
        while (ma < (1ull << 55) && ea > 1) { ma <<= 1; ea--; }
        if (ma < (1ull << 55)) return f64_from(sign | (ma >> 3));
    } else {
        ma += mb;
        if (ma < (1ull << 55)) return f64_from(sign | (ma >> 3));
    }
    return HELPER_NAME(__vyr_pack_f64)(sign, ea, ma);
}

HELPER_EXTERN float HELPER_NAME(__addsf3)(float a, float b) { return add_f32(f32_bits(a), f32_bits(b)); }
HELPER_EXTERN float HELPER_NAME(__subsf3)(float a, float b)
{
    uint32_t ub = f32_bits(b);
    /* a - NaN keeps the NaN's own sign. */
    if ((ub & ~F32_SIGN) <= F32_INF) ub ^= F32_SIGN;
    return add_f32(f32_bits(a), ub);
}
HELPER_EXTERN double HELPER_NAME(__adddf3)(double a, double b) { return add_f64(f64_bits(a), f64_bits(b)); }
HELPER_EXTERN double HELPER_NAME(__subdf3)(double a, double b)
{
    uint64_t ub = f64_bits(b);
    if ((ub & ~F64_SIGN) <= F64_INF) ub ^= F64_SIGN;
    return add_f64(f64_bits(a), ub);
}

HELPER_EXTERN float HELPER_NAME(__negsf2)(float a) { return f32_from(f32_bits(a) ^ F32_SIGN); }
HELPER_EXTERN double HELPER_NAME(__negdf2)(double a) { return f64_from(f64_bits(a) ^ F64_SIGN); }

HELPER_EXTERN float HELPER_NAME(__mulsf3)(float a, float b)
{
    uint32_t ua = f32_bits(a), ub = f32_bits(b);
    uint32_t absa = ua & ~F32_SIGN, absb = ub & ~F32_SIGN, sign = (ua ^ ub) & F32_SIGN;
    uint64_t p;
    int ea, eb;
    if (absa > F32_INF) return f32_from(ua | F32_QUIET);
    if (absb > F32_INF) return f32_from(ub | F32_QUIET);
    if (absa == F32_INF || absb == F32_INF)
        return f32_from(absa == 0 || absb == 0 ? F32_QNAN : sign | F32_INF);
    if (absa == 0 || absb == 0) return f32_from(sign);
    p = helper_mul32x32(unpack_f32(ua, &ea), unpack_f32(ub, &eb));
    /* Product's leading bit at 46 or 47; keep it at 26/27 with a sticky bit. */
    return HELPER_NAME(__vyr_pack_f32)(sign, ea + eb - 127,
                                       (uint32_t)(p >> 20) | ((p & 0xfffffu) != 0));
}

HELPER_EXTERN double HELPER_NAME(__muldf3)(double a, double b)
{
    uint64_t ua = f64_bits(a), ub = f64_bits(b);
    uint64_t absa = ua & ~F64_SIGN, absb = ub & ~F64_SIGN, sign = (ua ^ ub) & F64_SIGN, hi, lo;
    int ea, eb;
    if (absa > F64_INF) return f64_from(ua | F64_QUIET);
    if (absb > F64_INF) return f64_from(ub | F64_QUIET);
    if (absa == F64_INF || absb == F64_INF)
        return f64_from(absa == 0 || absb == 0 ? F64_QNAN : sign | F64_INF);
    if (absa == 0 || absb == 0) return f64_from(sign);
    helper_mul64x64(unpack_f64(ua, &ea), unpack_f64(ub, &eb), &hi, &lo);
    /* Leading bit at 104 or 105 of the 128-bit product; move it to 55/56. */
    return HELPER_NAME(__vyr_pack_f64)(sign, ea + eb - 1023,
                                       (hi << 15) | (lo >> 49) | ((lo << 15) != 0));
}

HELPER_EXTERN float HELPER_NAME(__divsf3)(float a, float b)
{
    uint32_t ua = f32_bits(a), ub = f32_bits(b);
    uint32_t absa = ua & ~F32_SIGN, absb = ub & ~F32_SIGN, sign = (ua ^ ub) & F32_SIGN;
    uint32_t ma, mb, q = 0;
    int ea, eb, i;
    if (absa > F32_INF) return f32_from(ua | F32_QUIET);
    if (absb > F32_INF) return f32_from(ub | F32_QUIET);
    if (absa == F32_INF) return f32_from(absb == F32_INF ? F32_QNAN : sign | F32_INF);
    if (absb == F32_INF) return f32_from(sign);
    if (absb == 0) return f32_from(absa == 0 ? F32_QNAN : sign | F32_INF);
    if (absa == 0) return f32_from(sign);
    ma = unpack_f32(ua, &ea);
    mb = unpack_f32(ub, &eb);
    /* q = floor(ma * 2^27 / mb): 28 quotient bits, leading bit at 26 or 27. */
    for (i = 0; i < 28; i++) {
        q <<= 1;
        if (ma >= mb) { ma -= mb; q |= 1u; }
        ma <<= 1;
    }
    return HELPER_NAME(__vyr_pack_f32)(sign, ea - eb + 126, q | (ma != 0));
}

HELPER_EXTERN double HELPER_NAME(__divdf3)(double a, double b)
{
    uint64_t ua = f64_bits(a), ub = f64_bits(b);
    uint64_t absa = ua & ~F64_SIGN, absb = ub & ~F64_SIGN, sign = (ua ^ ub) & F64_SIGN;
    uint64_t ma, mb, q = 0;
    int ea, eb, i;
    if (absa > F64_INF) return f64_from(ua | F64_QUIET);
    if (absb > F64_INF) return f64_from(ub | F64_QUIET);
    if (absa == F64_INF) return f64_from(absb == F64_INF ? F64_QNAN : sign | F64_INF);
    if (absb == F64_INF) return f64_from(sign);
    if (absb == 0) return f64_from(absa == 0 ? F64_QNAN : sign | F64_INF);
    if (absa == 0) return f64_from(sign);
    ma = unpack_f64(ua, &ea);
    mb = unpack_f64(ub, &eb);
    /* q = floor(ma * 2^56 / mb): leading bit at 55 or 56. */
    for (i = 0; i < 57; i++) {
        q <<= 1;
        if (ma >= mb) { ma -= mb; q |= 1u; }
        ma <<= 1;
    }
    return HELPER_NAME(__vyr_pack_f64)(sign, ea - eb + 1022, q | (ma != 0));
}

/* Comparisons. cmp_* give -1, 0 or 1 for ordered operands and 2 when
   either is a NaN; +0 and -0 are equal. */
static int cmp_f32(float a, float b)
{
    uint32_t ua = f32_bits(a), ub = f32_bits(b);
    uint32_t absa = ua & ~F32_SIGN, absb = ub & ~F32_SIGN;
    if (absa > F32_INF || absb > F32_INF) return 2;
    if ((absa | absb) == 0 || ua == ub) return 0;
    if ((ua ^ ub) & F32_SIGN) return (ua & F32_SIGN) ? -1 : 1;
    /* Same sign: the bit patterns order the magnitudes. */
    return ((absa < absb) != ((ua & F32_SIGN) != 0)) ? -1 : 1;
}

static int cmp_f64(double a, double b)
{
    uint64_t ua = f64_bits(a), ub = f64_bits(b);
    uint64_t absa = ua & ~F64_SIGN, absb = ub & ~F64_SIGN;
    if (absa > F64_INF || absb > F64_INF) return 2;
    if ((absa | absb) == 0 || ua == ub) return 0;
    if ((ua ^ ub) & F64_SIGN) return (ua & F64_SIGN) ? -1 : 1;
    return ((absa < absb) != ((ua & F64_SIGN) != 0)) ? -1 : 1;
}

/* The compiler tests each result against zero: ==/!= use eq/ne (zero means
   equal), < uses lt (< 0), <= le (<= 0), > gt (> 0), >= ge (>= 0). An
   unordered pair must make every one of those tests false except !=, so
   eq, ne, lt and le answer 1 and ge and gt answer -1; unord is nonzero for
   a NaN operand. cmp is the same as le. */
#define ORDERED(r, unordered) ((r) == 2 ? (unordered) : (r))
HELPER_EXTERN int HELPER_NAME(__eqsf2)(float a, float b) { return ORDERED(cmp_f32(a, b), 1); }
HELPER_EXTERN int HELPER_NAME(__nesf2)(float a, float b) { return ORDERED(cmp_f32(a, b), 1); }
HELPER_EXTERN int HELPER_NAME(__ltsf2)(float a, float b) { return ORDERED(cmp_f32(a, b), 1); }
HELPER_EXTERN int HELPER_NAME(__lesf2)(float a, float b) { return ORDERED(cmp_f32(a, b), 1); }
HELPER_EXTERN int HELPER_NAME(__cmpsf2)(float a, float b) { return ORDERED(cmp_f32(a, b), 1); }
HELPER_EXTERN int HELPER_NAME(__gesf2)(float a, float b) { return ORDERED(cmp_f32(a, b), -1); }
HELPER_EXTERN int HELPER_NAME(__gtsf2)(float a, float b) { return ORDERED(cmp_f32(a, b), -1); }
HELPER_EXTERN int HELPER_NAME(__unordsf2)(float a, float b) { return cmp_f32(a, b) == 2; }
HELPER_EXTERN int HELPER_NAME(__eqdf2)(double a, double b) { return ORDERED(cmp_f64(a, b), 1); }
HELPER_EXTERN int HELPER_NAME(__nedf2)(double a, double b) { return ORDERED(cmp_f64(a, b), 1); }
HELPER_EXTERN int HELPER_NAME(__ltdf2)(double a, double b) { return ORDERED(cmp_f64(a, b), 1); }
HELPER_EXTERN int HELPER_NAME(__ledf2)(double a, double b) { return ORDERED(cmp_f64(a, b), 1); }
HELPER_EXTERN int HELPER_NAME(__cmpdf2)(double a, double b) { return ORDERED(cmp_f64(a, b), 1); }
HELPER_EXTERN int HELPER_NAME(__gedf2)(double a, double b) { return ORDERED(cmp_f64(a, b), -1); }
HELPER_EXTERN int HELPER_NAME(__gtdf2)(double a, double b) { return ORDERED(cmp_f64(a, b), -1); }
HELPER_EXTERN int HELPER_NAME(__unorddf2)(double a, double b) { return cmp_f64(a, b) == 2; }
