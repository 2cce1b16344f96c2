/* Integers, pointers, arrays, structs, recursion, function pointers,
 * variable argument lists and overflow-checked multiplies. */
#include <stdarg.h>
#include "print.h"

/* Prints the results of integer, pointer, struct and call tests, with small helpers that main
   calls on fixed inputs. main passes a copied shape to centre, sorts one array twice through a
   comparison pointer, fills table from counter, and upper-cases text in place before hashing it,
   so the order of these steps affects the output. The exit status is counter + 2, which is 7, not
   zero. */
struct point { int x, y; };
struct shape { const char *name; struct point corners[4]; int count; };

static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
static int ackermann(int m, int n)
{
    if (m == 0) return n + 1;
    if (n == 0) return ackermann(m - 1, 1);
    /* The inner call must finish first, as its result is the outer call's n; neither argument may
       start negative. */
    return ackermann(m - 1, ackermann(m, n - 1));
}

static int sum_ints(int count, ...)
{
    va_list ap;
    int total = 0, i;
    va_start(ap, count);
    for (i = 0; i < count; i++) total += va_arg(ap, int);
    va_end(ap);
    return total;
}

/* The format letters must match the argument types in order; 's' adds just the string's first
   character, so "ilsi" in main gives 7 + 1234567890123 + 65 - 9 = 1234567890186. */
static long long mixed(const char *format, ...)
{
    va_list ap;
    long long total = 0;
    va_start(ap, format);
    for (; *format; format++) {
        if (*format == 'i') total += va_arg(ap, int);
        else if (*format == 'l') total += va_arg(ap, long long);
        else if (*format == 's') total += *va_arg(ap, const char *);
    }
    va_end(ap);
    return total;
}

/* count must be 1 to 4, as it bounds the corner loop and is also the divisor. The square in main
   sums to 20, 20 and gives 5, 5. */
static struct point centre(const struct shape *s)
{
    struct point c = {0, 0};
    int i;
    for (i = 0; i < s->count; i++) {
        c.x += s->corners[i].x;
        c.y += s->corners[i].y;
    }
    c.x /= s->count;
    c.y /= s->count;
    return c;
}

static void sort(int *v, int n, int (*before)(int, int))
{
    int i, j;
    for (i = 1; i < n; i++) {
        int x = v[i];
        /* A strict comparison stops at an equal value, so duplicates such as the two 8s keep their
           order. */
        for (j = i; j > 0 && before(x, v[j - 1]); j--) v[j] = v[j - 1];
        v[j] = x;
    }
}

static int ascending(int a, int b) { return a < b; }
static int descending(int a, int b) { return a > b; }

static unsigned checksum(const unsigned char *p, int n)
{
    /* An empty range returns this start value; unsigned arithmetic makes the multiply wrap modulo
       2^32. */
    unsigned h = 2166136261u;
    while (n--) h = (h ^ *p++) * 16777619u;
    return h;
}

int counter = 5;
static int table[16];
static char text[] = "the quick brown fox";

/* Products of 32-bit values with their overflow flags, folded into one
 * number; the operands come through volatile storage so nothing is folded
 * at compile time. */
static long long multiplies(void)
{
    static volatile int signed_operands[] = {0, 1, -1, 46341, -46341, 65536, 0x7fffffff, -0x7fffffff - 1, 12345, -3};
    static volatile unsigned unsigned_operands[] = {0, 1, 65535, 65536, 0xffffffffu, 0x80000000u, 77777, 3};
    unsigned long long fold = 0;
    int i, j;
    for (i = 0; i < 10; i++)
        for (j = 0; j < 10; j++) {
            int r;
            int over = __builtin_mul_overflow(signed_operands[i], signed_operands[j], &r);
            /* 46341 * 46341 = 2147488281 exceeds the int limit 2147483647, so that pair adds only
               the flag 1 and r is ignored. */
            fold = fold * 3 + over + (over ? 0 : r % 1000);
        }
    for (i = 0; i < 8; i++)
        for (j = 0; j < 8; j++) {
            unsigned r;
            int over = __builtin_mul_overflow(unsigned_operands[i], unsigned_operands[j], &r);
            fold = fold * 3 + over + (over ? 0 : r % 1000);
        }
    return (long long)fold;
}

int main(int argc, char **argv)
{
    struct shape sq = {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4};
    struct shape copy = sq;
    struct point c = centre(&copy);
    int values[] = {42, -7, 19, 0, 3, -100, 77, 8, 8, 1};
    int i, *p;
    char *q;

    print_line("argc", argc);
    print_str(argv[0][0] ? "argv0 set\n" : "argv0 empty\n");
    print_line("fib(20)", fib(20));
    print_line("ackermann(2,3)", ackermann(2, 3));
    print_line("sum", sum_ints(5, 1, -2, 3, -4, 500));
    /* No double among the variable arguments: Clang 19 aligns a double
       va_arg to 8 bytes while the caller passes it at 4. */
    print_line("mixed", mixed("ilsi", 7, 1234567890123ll, "A", -9));
    print_line("multiplies", multiplies());
    print_line("centre.x", c.x);
    print_line("centre.y", c.y);
    print_str(copy.name);
    print_char('\n');

    sort(values, 10, ascending);
    for (i = 0; i < 10; i++) print_line("up", values[i]);
    sort(values, 10, descending);
    print_line("first down", values[0]);

    for (i = 0; i < 16; i++) table[i] = i * i - counter;
    /* Visits indexes 15, 10, 5 and 0, printing 220, 95, 20 and -5. */
    for (p = table + 15; p >= table; p -= 5) print_line("table", *p);
    print_line("bss zero", table[0] == -counter);

    for (q = text; *q; q++)
        if (*q >= 'a' && *q <= 'z') *q = (char)(*q - 'a' + 'A');
    print_str(text);
    print_char('\n');
    print_line("checksum", (long long)checksum((const unsigned char *)text, sizeof text - 1));

    {
        int a = -17, b = 5;
        unsigned ua = 4000000000u, ub = 7;
        /* Division truncates toward zero: -17 / 5 is -3 and leaves -2. */
        print_line("div", a / b);
        print_line("mod", a % b);
        print_line("udiv", ua / ub);
        print_line("umod", ua % ub);
        print_line("mul", a * 123456);
        print_line("shift", (unsigned)ua >> 3);
        /* An arithmetic shift rounds down, so -17 >> 2 is -5, where -17 / 4 would be -4. */
        print_line("sar", a >> 2);
        print_line("cmp", (a < b) + (ua > ub) * 2 + (a == -17) * 4);
    }
    return counter + 2;
}
