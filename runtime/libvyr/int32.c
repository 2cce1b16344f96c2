/* 32-bit multiply, divide and remainder for processors without the long
 * forms of mulu/divu. Shift-and-add / shift-and-subtract loops, so they use
 * no operator that would call back into these helpers. The 68000 libraries
 * take the hand-written versions in int32_68000.s instead; these serve the
 * other processors (where the compiler still calls the remainder helpers)
 * and the host tests.
 *
 * Division by zero gives an all-ones quotient and the dividend as the
 * remainder, without trapping.
 */
#include "helpers.h"

static uint32_t udivmod32(uint32_t a, uint32_t b, uint32_t *rem)
{
    uint32_t q = 0, r = 0;
    int i;
    if (b == 0) { *rem = a; return 0xffffffffu; }
    if (a < b) { *rem = a; return 0; }
    for (i = helper_clz32(a); i < 32; i++) {
        int bit = 31 - i;
        r = (r << 1) | ((a >> bit) & 1u);
        q <<= 1;
        if (r >= b) { r -= b; q |= 1u; }
    }
    *rem = r;
    return q;
}

HELPER_EXTERN int32_t HELPER_NAME(__mulsi3)(int32_t a, int32_t b)
{
    uint32_t x = (uint32_t)a, y = (uint32_t)b, p = 0;
    while (y) {
        if (y & 1u) p += x;
        x <<= 1;
        y >>= 1;
    }
    return (int32_t)p;
}

HELPER_EXTERN uint32_t HELPER_NAME(__udivsi3)(uint32_t a, uint32_t b)
{
    uint32_t r;
    return udivmod32(a, b, &r);
}

HELPER_EXTERN uint32_t HELPER_NAME(__umodsi3)(uint32_t a, uint32_t b)
{
    uint32_t r;
    udivmod32(a, b, &r);
    return r;
}

/* Signed forms truncate toward zero; the remainder takes the dividend's sign. */
HELPER_EXTERN int32_t HELPER_NAME(__divsi3)(int32_t a, int32_t b)
{
    uint32_t ua = a < 0 ? 0u - (uint32_t)a : (uint32_t)a;
    uint32_t ub = b < 0 ? 0u - (uint32_t)b : (uint32_t)b;
    uint32_t r, q = udivmod32(ua, ub, &r);
    return (int32_t)((a < 0) != (b < 0) ? 0u - q : q);
}

HELPER_EXTERN int32_t HELPER_NAME(__modsi3)(int32_t a, int32_t b)
{
    uint32_t ua = a < 0 ? 0u - (uint32_t)a : (uint32_t)a;
    uint32_t ub = b < 0 ? 0u - (uint32_t)b : (uint32_t)b;
    uint32_t r;
    udivmod32(ua, ub, &r);
    return (int32_t)(a < 0 ? 0u - r : r);
}
