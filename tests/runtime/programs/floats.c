/* Single and double precision: arithmetic, conversions, comparisons,
 * special values, a small numerical loop, and doubles among variable
 * arguments (passed in the next 4-byte argument slot). */
#include <stdarg.h>

#include "print.h"

/* main feeds fixed inputs through small helpers and prints the results, so a wrong operation shows
   up as a changed output line. variadic picks each argument's type by format letter, which must
   match the promoted type passed, and multiplies the running total by 7 so that order matters too.
   Doubles are scaled by 4 to keep quarters: "id" with 7 and 2.5 gives 7, then 7 * 7 + 10 = 59. */
static long long variadic(const char *format, ...)
{
    va_list ap;
    long long total = 0;
    va_start(ap, format);
    for (; *format; format++) {
        if (*format == 'i') total = total * 7 + va_arg(ap, int);
        else if (*format == 'd') total = total * 7 + (long long)(va_arg(ap, double) * 4);
        else if (*format == 'l') total = total * 7 + va_arg(ap, long long);
    }
    va_end(ap);
    return total;
}

/* The 60 rounds are fixed, with no convergence test; x = 2 starts at 1 and goes to 1.5, then about
   1.4167. */
static double newton_sqrt(double x)
{
    double r = x > 1 ? x / 2 : 1;
    int i;
    for (i = 0; i < 60; i++) r = (r + x / r) / 2;
    return r;
}

static float harmonic(int n)
{
    float s = 0;
    int i;
    for (i = 1; i <= n; i++) s += 1.0f / (float)i;
    return s;
}

static double poly(double x) { return ((3.5 * x - 2.25) * x + 0.125) * x - 7; }

/* Volatile makes the divisions by zero in main happen at run time. */
volatile double zero = 0.0;
double values[] = {0.1, -2.5, 1e-310, 3.0e300, 123456.789, -0.0, 1.0 / 3.0};

int main(void)
{
    int i;
    float f = 1.1f;
    double d = 2.2;
    long long big = 9007199254740993ll;

    print_double(f + (float)d);
    print_char('\n');
    print_double(f * f - 1.21f);
    print_char('\n');
    print_double(d / 7.0);
    print_char('\n');
    print_double(newton_sqrt(2.0));
    print_char('\n');
    print_double(harmonic(1000));
    print_char('\n');
    for (i = 0; i < 7; i++) {
        print_double(values[i]);
        print_char(' ');
        print_double(poly(values[i]));
        print_char(' ');
        print_double((float)values[i]);
        print_char('\n');
    }
    print_double(1.0 / zero);
    print_char('\n');
    print_double(zero / zero);
    print_char('\n');
    print_double(values[3] * values[3]);
    print_char('\n');
    print_double(values[2] / 1e10);
    print_char('\n');
    print_line("to int", (int)(values[4] * 10));
    print_line("to int neg", (int)(values[1] * 3));
    print_line("to u32", (long long)(unsigned)3.9e9);
    print_line("to i64", (long long)(values[4] * 1e9));
    /* 2^53 + 1 has no exact double, and the tie rounds to even, giving 9007199254740992. */
    print_double((double)big);
    print_char('\n');
    print_double((float)big);
    print_char('\n');
    print_double((double)(unsigned long long)-1);
    print_char('\n');
    print_line("va id", variadic("id", 7, 2.5));
    print_line("va ddd", variadic("ddd", 1.25, -3.5, 1e3));
    print_line("va dldid", variadic("dldid", 0.75, 0x500000003ll, values[4], -9, 1e-3));
    /* A NaN differs from itself and -0.0 equals 0.0, so all four terms count: 1 + 2 + 4 + 8 = 15. */
    print_line("cmp", (f < d) + 2 * (values[5] == 0.0) + 4 * (zero / zero != zero / zero) + 8 * (d >= 2.2));
    return 0;
}
