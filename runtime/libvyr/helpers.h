/* Shared declarations of the libvyr helper functions.
 *
 * The sources are plain C that also compiles as C++, so the host can build
 * the very same code under other names (HELPER_NAME) and compare it with its
 * own arithmetic. On the target every helper keeps its ordinary name.
 *
 * Only fixed-width types are used: `long` is 32 bits on the 680x0 and 64 on
 * most hosts. The soft-float code never uses a floating-point operator on
 * its own operands (that would call the helper being defined); it works on
 * the bit patterns.
 */
#ifndef LIBVYR_HELPERS_H
#define LIBVYR_HELPERS_H

/* The target has no C library headers yet: the fixed-width types are
   spelled out (the same on the 680x0 and on the host's LP64/ILP32 models
   for these widths). The host build takes its own. */
#ifdef HELPER_HOST_BUILD
#include <stdint.h>
#else
typedef signed char int8_t;
typedef unsigned char uint8_t;
typedef short int16_t;
typedef unsigned short uint16_t;
typedef int int32_t;
typedef unsigned int uint32_t;
typedef long long int64_t;
typedef unsigned long long uint64_t;
#endif

#ifndef HELPER_NAME
#define HELPER_NAME(name) name
#endif

#ifdef __cplusplus
#define HELPER_EXTERN extern "C"
#else
#define HELPER_EXTERN
#endif

/* Raw bits of a float or a double and back. A union keeps the target free of
   calls to memcpy, which no C library may supply yet. */
typedef union { float f; uint32_t u; } helper_f32;
typedef union { double f; uint64_t u; } helper_f64;

static inline uint32_t f32_bits(float f) { helper_f32 v; v.f = f; return v.u; }
static inline float f32_from(uint32_t u) { helper_f32 v; v.u = u; return v.f; }
static inline uint64_t f64_bits(double f) { helper_f64 v; v.f = f; return v.u; }
static inline double f64_from(uint64_t u) { helper_f64 v; v.u = u; return v.f; }

/* Number of leading zero bits; 32 (64) for zero. Plain loops: these must not
   depend on any helper. */
static inline int helper_clz32(uint32_t x)
{
    int n = 0;
    if (x == 0) return 32;
    if (!(x & 0xffff0000u)) { n += 16; x <<= 16; }
    if (!(x & 0xff000000u)) { n += 8; x <<= 8; }
    if (!(x & 0xf0000000u)) { n += 4; x <<= 4; }
    if (!(x & 0xc0000000u)) { n += 2; x <<= 2; }
    if (!(x & 0x80000000u)) { n += 1; }
    return n;
}

static inline int helper_clz64(uint64_t x)
{
    uint32_t hi = (uint32_t)(x >> 32);
    return hi ? helper_clz32(hi) : 32 + helper_clz32((uint32_t)x);
}

/* 32 x 32 -> 64 bit product from 16-bit pieces, so the 68000 needs no
   64-bit multiply helper for it. */
static inline uint64_t helper_mul32x32(uint32_t a, uint32_t b)
{
    uint32_t al = a & 0xffffu, ah = a >> 16, bl = b & 0xffffu, bh = b >> 16;
    uint32_t ll = (uint32_t)(uint16_t)al * (uint16_t)bl;
    uint32_t lh = (uint32_t)(uint16_t)al * (uint16_t)bh;
    uint32_t hl = (uint32_t)(uint16_t)ah * (uint16_t)bl;
    uint32_t hh = (uint32_t)(uint16_t)ah * (uint16_t)bh;
    uint64_t mid = (uint64_t)lh + hl;
    return ((uint64_t)hh << 32) + (mid << 16) + ll;
}

/* 64 x 64 -> 128 bit product as two halves. */
static inline void helper_mul64x64(uint64_t a, uint64_t b, uint64_t *hi, uint64_t *lo)
{
    uint32_t a0 = (uint32_t)a, a1 = (uint32_t)(a >> 32);
    uint32_t b0 = (uint32_t)b, b1 = (uint32_t)(b >> 32);
    uint64_t p00 = helper_mul32x32(a0, b0), p01 = helper_mul32x32(a0, b1);
    uint64_t p10 = helper_mul32x32(a1, b0), p11 = helper_mul32x32(a1, b1);
    uint64_t mid = (p00 >> 32) + (uint32_t)p01 + (uint32_t)p10;
    *lo = (mid << 32) | (uint32_t)p00;
    *hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

/* Unsigned 64-bit quotient and remainder by shifting and subtracting. */
HELPER_EXTERN uint64_t HELPER_NAME(__udivmoddi4)(uint64_t a, uint64_t b, uint64_t *rem);

/* Rounding and packing of soft-float results (soft_float.c). */
HELPER_EXTERN float HELPER_NAME(__vyr_pack_f32)(uint32_t sign, int exp, uint32_t sig);
HELPER_EXTERN double HELPER_NAME(__vyr_pack_f64)(uint64_t sign, int exp, uint64_t sig);
HELPER_EXTERN float HELPER_NAME(__vyr_f32_from_u64)(uint32_t sign, uint64_t m, int scale);
HELPER_EXTERN double HELPER_NAME(__vyr_f64_from_u64)(uint64_t sign, uint64_t m, int scale);

#endif
