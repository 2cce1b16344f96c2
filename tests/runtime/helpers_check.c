/* Runs libvyr's helpers on the operands it reads from standard input and
 * writes the results to standard output, for run_helpers.py to compare with
 * the host's arithmetic. A record in is a 4-byte operation number and two
 * 8-byte operands (big-endian, a float in the low 4 bytes); a record out is
 * two 8-byte results. The helpers are reached the way compiled code reaches
 * them: through the C operators, and by name where the compiler would
 * expand the operation inline. */
typedef unsigned int u32;
/* The conversions below count on an int of 32 bits and a long long of 64. */
typedef int i32;
typedef unsigned long long u64;
typedef long long i64;

int read(int fd, void *buf, unsigned n);
int write(int fd, const void *buf, unsigned n);

/* The widths here must match the library's definitions, as C does not check a prototype against a
   function linked in from elsewhere. */
int __clzsi2(u32);
int __ctzsi2(u32);
int __popcountsi2(u32);
int __paritysi2(u32);
int __ffssi2(u32);
int __clzdi2(u64);
int __ctzdi2(u64);
int __popcountdi2(u64);
int __paritydi2(u64);
int __ffsdi2(u64);
u32 __bswapsi2(u32);
u64 __bswapdi2(u64);
int __cmpdi2(i64, i64);
int __ucmpdi2(u64, u64);
i64 __ashldi3(i64, int);
i64 __ashrdi3(i64, int);
u64 __lshrdi3(u64, int);
i64 __negdi2(i64);
i32 __mulosi4(i32, i32, int *);

/* Storing one member and reading the other keeps the bits and converts nothing, so NaN payloads
   and the sign of zero can be passed on. */
typedef union { float f; u32 u; } fbits;
typedef union { double d; u64 u; } dbits;

static float as_float(u64 v) { fbits b; b.u = (u32)v; return b.f; }
static double as_double(u64 v) { dbits b; b.u = v; return b.d; }
/* The upper half of the result is zero: 1.0f gives 0x3f800000. */
static u64 float_bits(float f) { fbits b; b.f = f; return b.u; }
static u64 double_bits(double d) { dbits b; b.d = d; return b.u; }

/* All seven comparisons as a bit mask: ==, !=, <, <=, >, >=, unordered. */
static u64 compare_float(float a, float b)
{
    /* Each comparison is written out, not derived from another, so that each one is put to the
       test. For 1 and 2 the mask is 2 + 4 + 8 = 14; with a NaN only != and unordered hold, 2 + 64
       = 66. */
    return (u64)(a == b) | (u64)(a != b) << 1 | (u64)(a < b) << 2 | (u64)(a <= b) << 3 |
           (u64)(a > b) << 4 | (u64)(a >= b) << 5 | (u64)__builtin_isunordered(a, b) << 6;
}
static u64 compare_double(double a, double b)
{
    return (u64)(a == b) | (u64)(a != b) << 1 | (u64)(a < b) << 2 | (u64)(a <= b) << 3 |
           (u64)(a > b) << 4 | (u64)(a >= b) << 5 | (u64)__builtin_isunordered(a, b) << 6;
}

static void run(u32 op, u64 a, u64 b, u64 *r)
{
    /* Every reading of the operands is made up front, and each case picks the one it needs. */
    float fa = as_float(a), fb = as_float(b);
    double da = as_double(a), db = as_double(b);
    i32 ia = (i32)(u32)a, ib = (i32)(u32)b;
    u32 ua = (u32)a, ub = (u32)b;
    /* Operations with a single result leave the second one at zero. */
    r[1] = 0;
    switch (op) {
    case 0: r[0] = float_bits(fa + fb); break;
    case 1: r[0] = float_bits(fa - fb); break;
    case 2: r[0] = float_bits(fa * fb); break;
    case 3: r[0] = float_bits(fa / fb); break;
    case 4: r[0] = double_bits(da + db); break;
    case 5: r[0] = double_bits(da - db); break;
    case 6: r[0] = double_bits(da * db); break;
    case 7: r[0] = double_bits(da / db); break;
    case 8: r[0] = compare_float(fa, fb); break;
    case 9: r[0] = compare_double(da, db); break;
    case 10: r[0] = double_bits((double)fa); break;
    /* The cast through i64 extends the sign: -5.0 gives 0xfffffffffffffffb. The 32-bit integer
       cases from 28 on cast through u32 instead, and there -5 would give 0xfffffffb. */
    case 11: r[0] = float_bits((float)da); break;
    case 12: r[0] = (u64)(i64)(i32)fa; break;
    case 13: r[0] = (u64)(u32)fa; break;
    case 14: r[0] = (u64)(i64)fa; break;
    case 15: r[0] = (u64)fa; break;
    case 16: r[0] = (u64)(i64)(i32)da; break;
    case 17: r[0] = (u64)(u32)da; break;
    case 18: r[0] = (u64)(i64)da; break;
    case 19: r[0] = (u64)da; break;
    case 20: r[0] = float_bits((float)ia); break;
    case 21: r[0] = float_bits((float)ua); break;
    case 22: r[0] = float_bits((float)(i64)a); break;
    case 23: r[0] = float_bits((float)a); break;
    case 24: r[0] = double_bits((double)ia); break;
    case 25: r[0] = double_bits((double)ua); break;
    case 26: r[0] = double_bits((double)(i64)a); break;
    case 27: r[0] = double_bits((double)a); break;
    case 28: r[0] = (u32)(ia * ib); break;
    case 29: r[0] = (u32)(ia / ib); break;
    case 30: r[0] = ua / ub; break;
    case 31: r[0] = (u32)(ia % ib); break;
    case 32: r[0] = ua % ub; break;
    case 33: r[0] = (u64)((i64)a * (i64)b); break;
    case 34: r[0] = (u64)((i64)a / (i64)b); break;
    case 35: r[0] = a / b; break;
    case 36: r[0] = (u64)((i64)a % (i64)b); break;
    case 37: r[0] = a % b; break;
    case 38: r[0] = (u64)__ashldi3((i64)a, (int)b); break;
    case 39: r[0] = (u64)__ashrdi3((i64)a, (int)b); break;
    case 40: r[0] = __lshrdi3(a, (int)b); break;
    case 41: r[0] = float_bits(-fa); break;
    case 42: r[0] = double_bits(-da); break;
    /* By name: for the 68000, Clang 19 expands the 32-bit overflow check
       with muls.l, which that processor lacks. */
    case 43: { int o; r[0] = (u32)__mulosi4(ia, ib, &o); r[1] = (u64)o; break; }
    /* The wrapped product goes into r[0] and the overflow flag into r[1]. The product is read in a
       statement of its own, after the builtin has stored it. */
    case 44: { i64 p; r[1] = __builtin_mul_overflow((i64)a, (i64)b, &p); r[0] = (u64)p; break; }
    /* From here to case 50 the first result is the 32-bit helper's, on the low half of a, and the
       second the 64-bit helper's, on all of a. */
    case 45: r[0] = (u64)__clzsi2(ua); r[1] = (u64)__clzdi2(a); break;
    case 46: r[0] = (u64)__ctzsi2(ua); r[1] = (u64)__ctzdi2(a); break;
    case 47: r[0] = (u64)__popcountsi2(ua); r[1] = (u64)__popcountdi2(a); break;
    case 48: r[0] = (u64)__paritysi2(ua); r[1] = (u64)__paritydi2(a); break;
    case 49: r[0] = (u64)__ffssi2(ua); r[1] = (u64)__ffsdi2(a); break;
    case 50: r[0] = __bswapsi2(ua); r[1] = __bswapdi2(a); break;
    /* The same bits compared as signed and as unsigned numbers: all ones against 0 is less in the
       first and greater in the second. */
    case 51: r[0] = (u64)__cmpdi2((i64)a, (i64)b); r[1] = (u64)__ucmpdi2(a, b); break;
    case 52: r[0] = (u64)__negdi2((i64)a); break;
    /* An unknown number still yields a record, so results stay in step with the input. */
    default: r[0] = r[1] = ~0ull; break;
    }
}

static u64 get64(const unsigned char *p)
{
    u64 v = 0;
    int i;
    /* Puts the bytes together by shifting, so the processor's byte order does not matter. */
    for (i = 0; i < 8; i++) v = v << 8 | p[i];
    return v;
}

static void put64(unsigned char *p, u64 v)
{
    int i;
    for (i = 7; i >= 0; i--) { p[i] = (unsigned char)v; v >>= 8; }
}

/* A record in is 4 + 8 + 8 bytes, a record out 8 + 8. */
enum { in_size = 20, out_size = 16, batch = 512 };
static unsigned char in[in_size * batch], out[out_size * batch];

int main(void)
{
    for (;;) {
        unsigned have = 0, i, n;
        while (have < sizeof in) {
            /* read may return less than asked for, as it does on a pipe, so the loop goes on until
               the buffer is full or the input ends or fails. */
            int got = read(0, in + have, sizeof in - have);
            if (got <= 0) break;
            have += (unsigned)got;
        }
        n = have / in_size;
        for (i = 0; i < n; i++) {
            const unsigned char *p = in + i * in_size;
            /* Reads 8 bytes and keeps the first 4. The extra ones belong to the same record. */
            u32 op = (u32)(get64(p) >> 32);
            u64 r[2];
            run(op, get64(p + 4), get64(p + 12), r);
            put64(out + i * out_size, r[0]);
            put64(out + i * out_size + 8, r[1]);
        }
        /* A short write counts as a failure. Without a whole record there is nothing to write. */
        if (n && write(1, out, n * out_size) != (int)(n * out_size)) return 2;
        /* A buffer that is not full means the end of the input: status 3 if part of a record is
           left over, else 0. Input that fills the last batch exactly takes one more round, with
           nothing read. */
        if (have < sizeof in) return have % in_size ? 3 : 0;
    }
}
