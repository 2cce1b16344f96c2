/* Bit counting and byte swapping. Results for a zero argument of the
 * count-leading/trailing helpers are undefined in C; these give the width. */
#include "helpers.h"

HELPER_EXTERN int HELPER_NAME(__clzsi2)(uint32_t a) { return helper_clz32(a); }
HELPER_EXTERN int HELPER_NAME(__clzdi2)(uint64_t a) { return helper_clz64(a); }

HELPER_EXTERN int HELPER_NAME(__ctzsi2)(uint32_t a)
{
    int n = 0;
    if (a == 0) return 32;
    /* Each step halves the range that can hold the lowest set bit. For 0x50 only the 4-bit test
       finds zeros: n becomes 4, a becomes 5, and bit 0 ends the search at 4. */
    if (!(a & 0xffffu)) { n += 16; a >>= 16; }
    if (!(a & 0xffu)) { n += 8; a >>= 8; }
    if (!(a & 0xfu)) { n += 4; a >>= 4; }
    if (!(a & 0x3u)) { n += 2; a >>= 2; }
    if (!(a & 0x1u)) { n += 1; }
    return n;
}

HELPER_EXTERN int HELPER_NAME(__ctzdi2)(uint64_t a)
{
    /* A zero argument falls through to the high word and gives 32 + 32 = 64. */
    uint32_t lo = (uint32_t)a;
    return lo ? HELPER_NAME(__ctzsi2)(lo) : 32 + HELPER_NAME(__ctzsi2)((uint32_t)(a >> 32));
}

HELPER_EXTERN int HELPER_NAME(__popcountsi2)(uint32_t a)
{
    /* Each bit pair becomes its own count: 3 - 1 = 2, 2 - 1 = 1. */
    a = a - ((a >> 1) & 0x55555555u);
    a = (a & 0x33333333u) + ((a >> 2) & 0x33333333u);
    a = (a + (a >> 4)) & 0x0f0f0f0fu;
    a = a + (a >> 8);
    a = a + (a >> 16);
    /* The upper bytes still hold partial sums; the total is at most 32, so six bits keep it. */
    return (int)(a & 0x3fu);
}

HELPER_EXTERN int HELPER_NAME(__popcountdi2)(uint64_t a)
{
    return HELPER_NAME(__popcountsi2)((uint32_t)a) + HELPER_NAME(__popcountsi2)((uint32_t)(a >> 32));
}

HELPER_EXTERN int HELPER_NAME(__paritysi2)(uint32_t a)
{
    a ^= a >> 16;
    a ^= a >> 8;
    a ^= a >> 4;
    /* Bit i of the constant is the parity of i: 7 has three set bits, and bit 7 is 1. */
    return (int)((0x6996u >> (a & 0xfu)) & 1u);
}

HELPER_EXTERN int HELPER_NAME(__paritydi2)(uint64_t a)
{
    /* Equal bits cancel in pairs, so the folding keeps the parity. */
    return HELPER_NAME(__paritysi2)((uint32_t)a ^ (uint32_t)(a >> 32));
}

/* One plus the index of the lowest set bit, 0 for zero. */
HELPER_EXTERN int HELPER_NAME(__ffssi2)(uint32_t a) { return a ? HELPER_NAME(__ctzsi2)(a) + 1 : 0; }
HELPER_EXTERN int HELPER_NAME(__ffsdi2)(uint64_t a) { return a ? HELPER_NAME(__ctzdi2)(a) + 1 : 0; }

HELPER_EXTERN uint32_t HELPER_NAME(__bswapsi2)(uint32_t a)
{
    return (a >> 24) | ((a >> 8) & 0xff00u) | ((a << 8) & 0xff0000u) | (a << 24);
}

HELPER_EXTERN uint64_t HELPER_NAME(__bswapdi2)(uint64_t a)
{
    return ((uint64_t)HELPER_NAME(__bswapsi2)((uint32_t)a) << 32) | HELPER_NAME(__bswapsi2)((uint32_t)(a >> 32));
}
