/* The system calls both bare-board layers share: the run-time's own
 * (board.c) and the one written for newlib (libc/sys/board). Each layer
 * includes this once, after it has declared what these need and what
 * differs between the two: errno with EBADF and ENOMEM (newlib's errno.h,
 * or the run-time's stand-in), size_t and ptrdiff_t.
 *
 * Output goes a character at a time to __board_putchar (a line feed is sent
 * as CR LF) and the end of the program to __board_exit. The heap grows from
 * the end of .bss up to 64 KiB below __stack, the top of RAM where the stack
 * starts. */
#ifndef VYR_BOARD_CALLS_H
#define VYR_BOARD_CALLS_H

void __board_putchar(int c);
void __board_exit(int status) __attribute__((noreturn));

enum { stack_reserve = 0x10000 };

extern char _end[], __stack[];

void _exit(int status) { __board_exit(status); }

int write(int fd, const void *buf, size_t n)
{
    const unsigned char *p = (const unsigned char *)buf;
    size_t i;
    if (fd != 1 && fd != 2) {
        errno = EBADF;
        return -1;
    }
    for (i = 0; i < n; i++) {
        if (p[i] == '\n') __board_putchar('\r');
        __board_putchar(p[i]);
    }
    return (int)n;
}

void *sbrk(ptrdiff_t increment)
{
    static char *current;
    char *old;
    if (!current) current = _end;
    old = current;
    if (increment > (__stack - stack_reserve) - current || increment < _end - current) {
        errno = ENOMEM;
        return (void *)-1;
    }
    current += increment;
    return old;
}

#endif
