/* 64-bit integers: arithmetic, division, shifts, comparisons, and a
 * pseudo-random generator whose whole sequence depends on them; at the end
 * the atexit handlers (last registered first), then a destructor function. */
#include "print.h"

int atexit(void (*fn)(void));

/* The closing newline makes print_char flush, so no text is left in print_buffer when the process
   ends. */
static void first_registered(void) { print_str("atexit first\n"); }
static void second_registered(void) { print_str("atexit second\n"); }
__attribute__((destructor)) static void finish(void) { print_str("destructor\n"); }

static unsigned long long state = 88172645463325252ull;

/* The state must never be zero, since the shifts and XORs would then return zero forever. */
static unsigned long long next(void)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

static long long gcd(long long a, long long b)
{
    while (b) {
        long long t = a % b;
        a = b;
        b = t;
    }
    /* A remainder takes the sign of its dividend, so a negative argument can leave a negative
       result here. */
    return a < 0 ? -a : a;
}

int main(void)
{
    int i;
    long long acc = 0;
    atexit(first_registered);
    atexit(second_registered);
    for (i = 0; i < 200; i++) {
        unsigned long long a = next(), b = next() >> (i % 64);
        long long sa = (long long)a, sb = (long long)b;
        /* At large shifts b can be 0; sb was copied before this, so the divisors become 3 and -5. */
        if (b == 0) b = 3;
        if (sb == 0) sb = -5;
        acc += (long long)(a / b) ^ (long long)(a % b);
        acc ^= sa / sb + sa % sb;
        acc += (long long)(a * b);
        acc ^= (sa >> (i % 63)) + (long long)(a << (i % 61));
        acc += (sa < sb) - (a > b);
    }
    print_line("acc", acc);
    print_hex((unsigned long long)acc, 16);
    print_char('\n');
    /* The remainders run 147, 21, 0 times the common factor, giving 21000000147. */
    print_line("gcd", gcd(1071ll * 1000000007ll, 462ll * 1000000007ll));
    /* The cast binds before the division, so this is signed and truncates toward zero:
       -3074457345618258602. */
    print_line("min", (long long)0x8000000000000000ull / 3);
    print_line("neg", -(long long)next());
    return (int)(acc & 63);
}
