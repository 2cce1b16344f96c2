/* A small output layer over write() for the test programs, the same on the
 * host and on the 680x0 (where no C library is there yet). Numbers are
 * printed by integer arithmetic only, so the output is the same wherever
 * the arithmetic is right. */
#ifndef PRINT_H
#define PRINT_H

#if defined(__mc68000__) || defined(mc68000)
#ifdef __cplusplus
extern "C"
#endif
int write(int fd, const void *buf, unsigned n);
#else
#include <unistd.h>
#endif

typedef long long print_int64;
typedef unsigned long long print_uint64;

static char print_buffer[512];
static unsigned print_used;

static void print_flush(void)
{
    if (print_used) write(1, print_buffer, print_used);
    print_used = 0;
}

static void print_char(char c)
{
    if (print_used == sizeof print_buffer) print_flush();
    print_buffer[print_used++] = c;
    if (c == '\n') print_flush();
}

static void print_str(const char *s)
{
    while (*s) print_char(*s++);
}

/* The digits go through a static buffer: Clang 19 drops the index register
   of a variable-indexed access to an array on the stack. */
static char print_digits[24];

static void print_u64(print_uint64 v)
{
    char *digits = print_digits;
    int n = 0;
    do {
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    while (n) print_char(digits[--n]);
}

static void print_i64(print_int64 v)
{
    if (v < 0) {
        print_char('-');
        print_u64(0u - (print_uint64)v);
    } else {
        print_u64((print_uint64)v);
    }
}

static void print_hex(print_uint64 v, int digits)
{
    int i;
    for (i = digits - 1; i >= 0; i--) print_char("0123456789abcdef"[(v >> (4 * i)) & 15]);
}

/* A double as its bit pattern and as a decimal with nine fraction digits
   worked out in floating point (so the arithmetic is exercised too). */
static void print_double(double d)
{
    union { double d; print_uint64 u; } b;
    /* Processors differ in the sign and payload of the NaN they make. */
    if (d != d) {
        print_str("nan");
        return;
    }
    b.d = d;
    print_hex(b.u, 16);
    print_char(' ');
    if (d < 0) {
        print_char('-');
        d = -d;
    }
    if (d >= 1e18) {
        print_str("big");
        return;
    }
    {
        print_uint64 whole = (print_uint64)d;
        double frac = d - (double)whole;
        int i;
        print_u64(whole);
        print_char('.');
        for (i = 0; i < 9; i++) {
            int digit;
            frac *= 10;
            digit = (int)frac;
            print_char((char)('0' + digit));
            frac -= digit;
        }
    }
}

static void print_line(const char *label, print_int64 v)
{
    print_str(label);
    print_str(" = ");
    print_i64(v);
    print_char('\n');
}

#endif
