/* exit and the handlers registered to run at it: atexit functions and the
 * destructors of C++ static objects (__cxa_atexit), last registered first,
 * then the .fini_array table from its last entry to its first (functions
 * marked destructor). A fixed table: registration fails (non-zero) once it
 * is full. */
#include "sys.h"

enum { max_handlers = 64 };

static struct {
    void (*fn)(void *);
    void *arg;
    int with_arg;
} handlers[max_handlers];
static int handler_count;

/* Identifies this program's objects to __cxa_atexit. */
void *__dso_handle = &__dso_handle;

int errno;

/* Bounds of .fini_array, defined by the linker. */
extern void (*__fini_array_start[])(void);
extern void (*__fini_array_end[])(void);

int __cxa_atexit(void (*fn)(void *), void *arg, void *dso)
{
    (void)dso;
    if (handler_count == max_handlers) return -1;
    handlers[handler_count].fn = fn;
    handlers[handler_count].arg = arg;
    handlers[handler_count].with_arg = 1;
    handler_count++;
    return 0;
}

int atexit(void (*fn)(void))
{
    if (handler_count == max_handlers) return -1;
    handlers[handler_count].fn = (void (*)(void *))fn;
    handlers[handler_count].with_arg = 0;
    handler_count++;
    return 0;
}

void exit(int status)
{
    /* A handler may register more; take them from the top each time. */
    while (handler_count > 0) {
        handler_count--;
        if (handlers[handler_count].with_arg)
            handlers[handler_count].fn(handlers[handler_count].arg);
        else
            ((void (*)(void))handlers[handler_count].fn)();
    }
    {
        void (**fn)(void) = __fini_array_end;
        while (fn != __fini_array_start) (*--fn)();
    }
    _exit(status);
}
