/* 64-bit integer helpers: multiply, divide, remainder, shifts, negation,
 * comparisons and multiply with overflow report (also the 32-bit one, which
 * needs the 64-bit product).
 *
 * Quotients come from one shift-and-subtract loop over the significant
 * bits of the dividend (__udivmoddi4), so no 64-bit division is asked of
 * the compiler. Division by zero gives an all-ones quotient and the dividend
 * as the remainder, without trapping.
 */
#include "helpers.h"

HELPER_EXTERN uint64_t HELPER_NAME(__udivmoddi4)(uint64_t a, uint64_t b, uint64_t *rem)
{
    uint64_t q = 0, r = 0;
    int i;
    if (b == 0) {
        if (rem) *rem = a;
        return ~(uint64_t)0;
    }
    if (a < b) {
        if (rem) *rem = a;
        return 0;
    }
    if ((a >> 32) == 0) {
        /* Both operands fit in 32 bits (b <= a): the same loop on 32-bit
           values, much cheaper on the 680x0. */
        uint32_t d = (uint32_t)b, x = (uint32_t)a, qq = 0, rr = 0;
        for (i = helper_clz32(x); i < 32; i++) {
            rr = (rr << 1) | ((x >> (31 - i)) & 1u);
            qq <<= 1;
            if (rr >= d) { rr -= d; qq |= 1u; }
        }
        if (rem) *rem = rr;
        return qq;
    }
    for (i = helper_clz64(a); i < 64; i++) {
        r = (r << 1) | ((a >> (63 - i)) & 1u);
        q <<= 1;
        if (r >= b) { r -= b; q |= 1u; }
    }
    if (rem) *rem = r;
    return q;
}

HELPER_EXTERN uint64_t HELPER_NAME(__udivdi3)(uint64_t a, uint64_t b)
{
    return HELPER_NAME(__udivmoddi4)(a, b, 0);
}

HELPER_EXTERN uint64_t HELPER_NAME(__umoddi3)(uint64_t a, uint64_t b)
{
    uint64_t r;
    HELPER_NAME(__udivmoddi4)(a, b, &r);
    return r;
}

static uint64_t magnitude64(int64_t a) { return a < 0 ? 0u - (uint64_t)a : (uint64_t)a; }

HELPER_EXTERN int64_t HELPER_NAME(__divdi3)(int64_t a, int64_t b)
{
    uint64_t q = HELPER_NAME(__udivmoddi4)(magnitude64(a), magnitude64(b), 0);
    return (int64_t)((a < 0) != (b < 0) ? 0u - q : q);
}

HELPER_EXTERN int64_t HELPER_NAME(__moddi3)(int64_t a, int64_t b)
{
    uint64_t r;
    HELPER_NAME(__udivmoddi4)(magnitude64(a), magnitude64(b), &r);
    return (int64_t)(a < 0 ? 0u - r : r);
}

/* Quotient and remainder at once; the remainder takes the dividend's sign. */
HELPER_EXTERN int64_t HELPER_NAME(__divmoddi4)(int64_t a, int64_t b, int64_t *rem)
{
    uint64_t r, q = HELPER_NAME(__udivmoddi4)(magnitude64(a), magnitude64(b), &r);
    *rem = (int64_t)(a < 0 ? 0u - r : r);
    return (int64_t)((a < 0) != (b < 0) ? 0u - q : q);
}

HELPER_EXTERN int64_t HELPER_NAME(__muldi3)(int64_t a, int64_t b)
{
    uint64_t ua = (uint64_t)a, ub = (uint64_t)b;
    uint64_t p = helper_mul32x32((uint32_t)ua, (uint32_t)ub);
    uint32_t cross = (uint32_t)helper_mul32x32((uint32_t)ua, (uint32_t)(ub >> 32)) +
                     (uint32_t)helper_mul32x32((uint32_t)(ua >> 32), (uint32_t)ub);
    return (int64_t)(p + ((uint64_t)cross << 32));
}

HELPER_EXTERN int64_t HELPER_NAME(__mulodi4)(int64_t a, int64_t b, int *overflow)
{
    uint64_t ua = magnitude64(a), ub = magnitude64(b), hi, lo;
    int negative = (a < 0) != (b < 0);
    helper_mul64x64(ua, ub, &hi, &lo);
    if (negative)
        *overflow = hi != 0 || lo > ((uint64_t)1 << 63);
    else
        *overflow = hi != 0 || lo > (((uint64_t)1 << 63) - 1);
    return (int64_t)(negative ? 0u - lo : lo);
}

/* Shifts by 0 to 63; other counts are undefined in C and give what the
   count modulo 64 gives. */
HELPER_EXTERN int64_t HELPER_NAME(__ashldi3)(int64_t a, int n)
{
    uint32_t lo = (uint32_t)(uint64_t)a, hi = (uint32_t)((uint64_t)a >> 32);
    n &= 63;
    if (n == 0) return a;
    if (n >= 32) { hi = lo << (n - 32); lo = 0; }
    else { hi = (hi << n) | (lo >> (32 - n)); lo <<= n; }
    return (int64_t)(((uint64_t)hi << 32) | lo);
}

HELPER_EXTERN uint64_t HELPER_NAME(__lshrdi3)(uint64_t a, int n)
{
    uint32_t lo = (uint32_t)a, hi = (uint32_t)(a >> 32);
    n &= 63;
    if (n == 0) return a;
    if (n >= 32) { lo = hi >> (n - 32); hi = 0; }
    else { lo = (lo >> n) | (hi << (32 - n)); hi >>= n; }
    return ((uint64_t)hi << 32) | lo;
}

HELPER_EXTERN int64_t HELPER_NAME(__ashrdi3)(int64_t a, int n)
{
    uint64_t u = HELPER_NAME(__lshrdi3)((uint64_t)a, n);
    n &= 63;
    if (a < 0 && n != 0) u |= ~(uint64_t)0 << (64 - n);
    return (int64_t)u;
}

HELPER_EXTERN int64_t HELPER_NAME(__negdi2)(int64_t a) { return (int64_t)(0u - (uint64_t)a); }

/* Three-way comparisons: 0 for less, 1 for equal, 2 for greater. */
HELPER_EXTERN int HELPER_NAME(__cmpdi2)(int64_t a, int64_t b) { return a < b ? 0 : a == b ? 1 : 2; }
HELPER_EXTERN int HELPER_NAME(__ucmpdi2)(uint64_t a, uint64_t b) { return a < b ? 0 : a == b ? 1 : 2; }

/* 32-bit multiply with overflow report: *overflow is 1 when the exact
   product does not fit in 32 bits. */
HELPER_EXTERN int32_t HELPER_NAME(__mulosi4)(int32_t a, int32_t b, int *overflow)
{
    uint32_t ua = a < 0 ? 0u - (uint32_t)a : (uint32_t)a;
    uint32_t ub = b < 0 ? 0u - (uint32_t)b : (uint32_t)b;
    uint64_t p = helper_mul32x32(ua, ub);
    int negative = (a < 0) != (b < 0);
    *overflow = negative ? p > 0x80000000u : p > 0x7fffffffu;
    return (int32_t)(uint32_t)(negative ? 0u - (uint32_t)p : (uint32_t)p);
}
