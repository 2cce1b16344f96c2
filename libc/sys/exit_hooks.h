/* What newlib's exit leaves to the environment, included by each
 * system-call layer (in the object of _exit, which every program that
 * reaches exit takes): __dso_handle, the program's identity for
 * __cxa_atexit (C++ static objects), and the functions of .fini_array
 * (marked destructor), run from the last entry to the first after the
 * handlers registered with atexit: the runner is registered by a
 * constructor, before main registers any. */
#include <stdlib.h>

void *__dso_handle = &__dso_handle;

extern void (*__fini_array_start[])(void);
extern void (*__fini_array_end[])(void);

static void run_fini_array(void)
{
    void (**fn)(void) = __fini_array_end;
    while (fn != __fini_array_start) (*--fn)();
}

__attribute__((constructor)) static void register_fini_array(void) { atexit(run_fini_array); }
