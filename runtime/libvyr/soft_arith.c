/* IEEE 754 single and double add, subtract, multiply and divide in
 * software, each rounded once to nearest even by __vyr_pack_f32/f64 (see
 * soft_float.c). A NaN operand gives that NaN made quiet; an invalid
 * operation (inf - inf, 0 * inf, 0 / 0, inf / inf) the default quiet NaN.
 *
 * ARITH_NAME names the four operations: the coprocessor libraries build
 * this file a second time as their fallback for results in the subnormal
 * range (soft_arith_fallback.c), under other names.
 */
#include "helpers.h"
#include "soft_float.h"

#ifndef ARITH_NAME
#define ARITH_NAME(name) HELPER_NAME(name)
#endif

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

HELPER_EXTERN float ARITH_NAME(__addsf3)(float a, float b) { return add_f32(f32_bits(a), f32_bits(b)); }
HELPER_EXTERN float ARITH_NAME(__subsf3)(float a, float b)
{
    uint32_t ub = f32_bits(b);
    /* a - NaN keeps the NaN's own sign. */
    if ((ub & ~F32_SIGN) <= F32_INF) ub ^= F32_SIGN;
    return add_f32(f32_bits(a), ub);
}
HELPER_EXTERN double ARITH_NAME(__adddf3)(double a, double b) { return add_f64(f64_bits(a), f64_bits(b)); }
HELPER_EXTERN double ARITH_NAME(__subdf3)(double a, double b)
{
    uint64_t ub = f64_bits(b);
    if ((ub & ~F64_SIGN) <= F64_INF) ub ^= F64_SIGN;
    return add_f64(f64_bits(a), ub);
}

HELPER_EXTERN float ARITH_NAME(__mulsf3)(float a, float b)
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

HELPER_EXTERN double ARITH_NAME(__muldf3)(double a, double b)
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

HELPER_EXTERN float ARITH_NAME(__divsf3)(float a, float b)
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

HELPER_EXTERN double ARITH_NAME(__divdf3)(double a, double b)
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
