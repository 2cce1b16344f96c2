/* The system-call layer of the bare-board environment. Output goes a
 * character at a time to __board_putchar and the end of the program to
 * __board_exit; a board's own code defines those two (the defaults in
 * board_hooks_* drop the output and stop the processor). There is no file
 * system: reads see an empty input, the heap grows from the end of .bss up
 * to 64 KiB below the top of RAM, where the stack lives. */
#include "../sys/sys.h"

void __board_putchar(int c);
void __board_exit(int status) __attribute__((noreturn));

enum { enosys = 38, enomem = 12, ebadf = 9, stack_reserve = 0x10000 };

extern char _end[], __stack[];

void _exit(int status) { __board_exit(status); }

int write(int fd, const void *buf, size_t n)
{
    const unsigned char *p = (const unsigned char *)buf;
    size_t i;
    if (fd != 1 && fd != 2) {
        errno = ebadf;
        return -1;
    }
    for (i = 0; i < n; i++) {
        if (p[i] == '\n') __board_putchar('\r');
        __board_putchar(p[i]);
    }
    return (int)n;
}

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

void *sbrk(long increment)
{
    static char *current;
    char *old;
    if (!current) current = _end;
    old = current;
    if (increment > (__stack - stack_reserve) - current || increment < _end - current) {
        errno = enomem;
        return (void *)-1;
    }
    current += increment;
    return old;
}
