/* The software add, subtract, multiply and divide under the names the
 * coprocessor versions (float_68881.s) call for results the coprocessor
 * cannot round exactly: __vyr_soft__adddf3 and so on. */
#define ARITH_NAME(name) __vyr_soft##name
#include "soft_arith.c"
