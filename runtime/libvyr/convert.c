/* Conversions between float, double and 32/64-bit integers in software.
 *
 * Integer to floating point rounds to nearest even. Floating point to
 * integer truncates toward zero; a value out of the integer's range (which
 * C leaves undefined) saturates to the nearest limit, a NaN gives 0 and a
 * negative value gives 0 for the unsigned forms.
 */
#include "helpers.h"

HELPER_EXTERN double HELPER_NAME(__extendsfdf2)(float a)
{
    uint32_t u = f32_bits(a);
    uint64_t sign = (uint64_t)(u & 0x80000000u) << 32;
    uint32_t e = (u >> 23) & 0xffu, m = u & 0x007fffffu;
    if (e == 0xff)
        return f64_from(sign | 0x7ff0000000000000ull | ((uint64_t)m << 29) |
                        (m ? 0x0008000000000000ull : 0u));
    if (e == 0) /* zero or subnormal: exact in double */
        return HELPER_NAME(__vyr_f64_from_u64)(sign, m, -149);
    return f64_from(sign | ((uint64_t)(e - 127 + 1023) << 52) | ((uint64_t)m << 29));
}

HELPER_EXTERN float HELPER_NAME(__truncdfsf2)(double a)
{
    uint64_t u = f64_bits(a);
    uint32_t sign = (uint32_t)(u >> 32) & 0x80000000u;
    int e = (int)((u >> 52) & 0x7ffu);
    uint64_t m = u & 0x000fffffffffffffull;
    if (e == 0x7ff)
        return f32_from(sign | 0x7f800000u | (uint32_t)(m >> 29) | (m ? 0x00400000u : 0u));
    if (e == 0) return HELPER_NAME(__vyr_f32_from_u64)(sign, m, -1074);
    return HELPER_NAME(__vyr_f32_from_u64)(sign, m | 0x0010000000000000ull, e - 1075);
}

/* Integer to floating point. */
HELPER_EXTERN float HELPER_NAME(__floatsisf)(int32_t a)
{
    return HELPER_NAME(__vyr_f32_from_u64)(a < 0 ? 0x80000000u : 0u,
                                           a < 0 ? 0u - (uint32_t)a : (uint32_t)a, 0);
}
HELPER_EXTERN float HELPER_NAME(__floatunsisf)(uint32_t a) { return HELPER_NAME(__vyr_f32_from_u64)(0, a, 0); }
HELPER_EXTERN float HELPER_NAME(__floatdisf)(int64_t a)
{
    return HELPER_NAME(__vyr_f32_from_u64)(a < 0 ? 0x80000000u : 0u,
                                           a < 0 ? 0u - (uint64_t)a : (uint64_t)a, 0);
}
HELPER_EXTERN float HELPER_NAME(__floatundisf)(uint64_t a) { return HELPER_NAME(__vyr_f32_from_u64)(0, a, 0); }
HELPER_EXTERN double HELPER_NAME(__floatsidf)(int32_t a)
{
    return HELPER_NAME(__vyr_f64_from_u64)(a < 0 ? 0x8000000000000000ull : 0u,
                                           a < 0 ? 0u - (uint32_t)a : (uint32_t)a, 0);
}
HELPER_EXTERN double HELPER_NAME(__floatunsidf)(uint32_t a) { return HELPER_NAME(__vyr_f64_from_u64)(0, a, 0); }
HELPER_EXTERN double HELPER_NAME(__floatdidf)(int64_t a)
{
    return HELPER_NAME(__vyr_f64_from_u64)(a < 0 ? 0x8000000000000000ull : 0u,
                                           a < 0 ? 0u - (uint64_t)a : (uint64_t)a, 0);
}
HELPER_EXTERN double HELPER_NAME(__floatundidf)(uint64_t a) { return HELPER_NAME(__vyr_f64_from_u64)(0, a, 0); }

/* Truncated magnitude of a finite double or float and whether it is at least
   2^limit (then the magnitude is not computed). Returns 0 for |x| < 1. */
static uint64_t trunc_magnitude(int e, uint64_t m, int frac_bits, int limit, int *too_big)
{
    /* value = m * 2^(e - frac_bits), m with its hidden bit */
    int shift = e - frac_bits;
    *too_big = 0;
    if (e < 0) return 0;
    if (e >= limit) { *too_big = 1; return 0; }
    return shift >= 0 ? m << shift : m >> -shift;
}

static int64_t fix_signed(int negative, int nan, int e, uint64_t m, int frac_bits, int bits)
{
    int too_big;
    uint64_t limit = (uint64_t)1 << (bits - 1), mag;
    if (nan) return 0;
    mag = trunc_magnitude(e, m, frac_bits, bits, &too_big);
    if (negative) {
        if (too_big || mag > limit) mag = limit;
        return (int64_t)(0u - mag);
    }
    if (too_big || mag > limit - 1) mag = limit - 1;
    return (int64_t)mag;
}

static uint64_t fix_unsigned(int negative, int nan, int e, uint64_t m, int frac_bits, int bits)
{
    int too_big;
    uint64_t mag;
    if (nan || negative) return 0;
    mag = trunc_magnitude(e, m, frac_bits, bits, &too_big);
    if (too_big) return bits == 64 ? ~(uint64_t)0 : (((uint64_t)1 << bits) - 1);
    return mag;
}

/* Unbiased exponent and significand (with hidden bit) of a float/double;
   zero and subnormals give an exponent below 0, so they truncate to 0. */
#define F32_PARTS(a)                                                        \
    uint32_t u = f32_bits(a);                                               \
    int negative = (u >> 31) != 0;                                          \
    int be = (int)((u >> 23) & 0xffu);                                      \
    int nan = be == 0xff && (u & 0x007fffffu) != 0;                         \
    int e = be == 0 ? -1 : be - 127;                                        \
    uint64_t m = (u & 0x007fffffu) | 0x00800000u
#define F64_PARTS(a)                                                        \
    uint64_t u = f64_bits(a);                                               \
    int negative = (u >> 63) != 0;                                          \
    int be = (int)((u >> 52) & 0x7ffu);                                     \
    int nan = be == 0x7ff && (u & 0x000fffffffffffffull) != 0;              \
    int e = be == 0 ? -1 : be - 1023;                                       \
    uint64_t m = (u & 0x000fffffffffffffull) | 0x0010000000000000ull

HELPER_EXTERN int32_t HELPER_NAME(__fixsfsi)(float a) { F32_PARTS(a); return (int32_t)fix_signed(negative, nan, e, m, 23, 32); }
HELPER_EXTERN int64_t HELPER_NAME(__fixsfdi)(float a) { F32_PARTS(a); return fix_signed(negative, nan, e, m, 23, 64); }
HELPER_EXTERN uint32_t HELPER_NAME(__fixunssfsi)(float a) { F32_PARTS(a); return (uint32_t)fix_unsigned(negative, nan, e, m, 23, 32); }
HELPER_EXTERN uint64_t HELPER_NAME(__fixunssfdi)(float a) { F32_PARTS(a); return fix_unsigned(negative, nan, e, m, 23, 64); }
HELPER_EXTERN int32_t HELPER_NAME(__fixdfsi)(double a) { F64_PARTS(a); return (int32_t)fix_signed(negative, nan, e, m, 52, 32); }
HELPER_EXTERN int64_t HELPER_NAME(__fixdfdi)(double a) { F64_PARTS(a); return fix_signed(negative, nan, e, m, 52, 64); }
HELPER_EXTERN uint32_t HELPER_NAME(__fixunsdfsi)(double a) { F64_PARTS(a); return (uint32_t)fix_unsigned(negative, nan, e, m, 52, 32); }
HELPER_EXTERN uint64_t HELPER_NAME(__fixunsdfdi)(double a) { F64_PARTS(a); return fix_unsigned(negative, nan, e, m, 52, 64); }
