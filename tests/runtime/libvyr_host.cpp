// The libvyr helper sources built for the host under other names
// (host__addsf3 ...), so the tests can compare them with the host's own
// arithmetic without clashing with the host compiler's run-time library.
#define HELPER_NAME(name) host##name
#define HELPER_HOST_BUILD 1
#include "../../runtime/libvyr/int32.c"
#include "../../runtime/libvyr/int64.c"
#include "../../runtime/libvyr/bits.c"
#include "../../runtime/libvyr/soft_float.c"
#include "../../runtime/libvyr/soft_arith.c"
#include "../../runtime/libvyr/convert.c"
#include "../../runtime/libvyr/powi.c"
