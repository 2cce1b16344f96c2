/* Bit layouts of IEEE single and double, shared by the soft-float sources. */
#ifndef LIBVYR_SOFT_FLOAT_H
#define LIBVYR_SOFT_FLOAT_H

#define F32_SIGN 0x80000000u
#define F32_INF 0x7f800000u
#define F32_FRAC 0x007fffffu
#define F32_HIDDEN 0x00800000u
#define F32_QUIET 0x00400000u
#define F32_QNAN 0x7fc00000u

#define F64_SIGN 0x8000000000000000ull
#define F64_INF 0x7ff0000000000000ull
#define F64_FRAC 0x000fffffffffffffull
#define F64_HIDDEN 0x0010000000000000ull
#define F64_QUIET 0x0008000000000000ull
#define F64_QNAN 0x7ff8000000000000ull

#endif
