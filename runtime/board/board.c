/* The system-call layer of the bare-board environment. Output goes a
 * character at a time to __board_putchar and the end of the program to
 * __board_exit; a board's own code defines those two (the defaults in
 * board_hooks_* drop the output and stop the processor). There is no file
 * system: reads see an empty input, the heap grows from the end of .bss up
 * to 64 KiB below the top of RAM, where the stack lives. _exit, write and
 * sbrk come from board_calls.h, which newlib's board layer shares. */
#include "../sys/sys.h"

/* The run-time's stand-in errno takes the Linux numbers. */
#define EBADF 9
#define ENOMEM 12
typedef long ptrdiff_t; /* as sys.h declares sbrk */

enum { enosys = 38 };

#include "board_calls.h"

int read(int fd, void *buf, size_t n)
{
    (void)fd;
    (void)buf;
    (void)n;
    return 0;
}

static int unsupported(void)
{
    errno = enosys;
    return -1;
}

int open(const char *path, int flags, ...) { (void)path; (void)flags; return unsupported(); }
int close(int fd) { (void)fd; return unsupported(); }
long lseek(int fd, long offset, int whence) { (void)fd; (void)offset; (void)whence; return unsupported(); }
int fstat(int fd, void *st) { (void)fd; (void)st; return unsupported(); }
int isatty(int fd) { return fd >= 0 && fd <= 2; }
long times(void *buf) { (void)buf; return unsupported(); }
int gettimeofday(void *tv, void *tz) { (void)tv; (void)tz; return unsupported(); }
int kill(int pid, int sig) { (void)pid; (void)sig; return unsupported(); }
int getpid(void) { return 1; }
