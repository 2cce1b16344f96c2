/* x raised to an integer power by repeated squaring, the compiler's
 * __builtin_powi. Each step is one rounded multiply (through the float
 * helpers on a soft-float target); a negative power takes the reciprocal of
 * the positive one at the end. */
#include "helpers.h"

HELPER_EXTERN float HELPER_NAME(__powisf2)(float a, int b)
{
    int recip = b < 0;
    float r = 1;
    for (;;) {
        if (b & 1) r *= a;
        b /= 2;
        if (b == 0) break;
        a *= a;
    }
    return recip ? 1 / r : r;
}

HELPER_EXTERN double HELPER_NAME(__powidf2)(double a, int b)
{
    int recip = b < 0;
    double r = 1;
    for (;;) {
        if (b & 1) r *= a;
        b /= 2;
        if (b == 0) break;
        a *= a;
    }
    return recip ? 1 / r : r;
}
