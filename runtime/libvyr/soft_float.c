/* IEEE 754 single and double in software: rounding and packing of results
 * (used by soft_arith.c and convert.c), negation and the comparison helpers.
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

#include "soft_float.h"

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

HELPER_EXTERN float HELPER_NAME(__negsf2)(float a) { return f32_from(f32_bits(a) ^ F32_SIGN); }
HELPER_EXTERN double HELPER_NAME(__negdf2)(double a) { return f64_from(f64_bits(a) ^ F64_SIGN); }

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
