/* The system calls a C library needs, for Linux user space on the m68k
 * (the simulator environment). Each wraps one kernel call through
 * __vyr_syscall; a failure sets errno and gives -1 as POSIX has it.
 * Structures (stat, tms, timeval) are the kernel's m68k layouts and are
 * passed through unchanged.
 */
#include "../sys/sys.h"

long __vyr_syscall(long number, long a1, long a2, long a3, long a4, long a5);

/* Linux m68k system call numbers. */
enum {
    sys_exit = 1,
    sys_read = 3,
    sys_write = 4,
    sys_open = 5,
    sys_close = 6,
    sys_lseek = 19,
    sys_getpid = 20,
    sys_kill = 37,
    sys_times = 43,
    sys_brk = 45,
    sys_ioctl = 54,
    sys_gettimeofday = 78,
    sys_fstat = 108,
};

static long checked(long r)
{
    if (r < 0 && r > -4096) {
        errno = (int)-r;
        return -1;
    }
    return r;
}

static long call(long number, long a1, long a2, long a3)
{
    return checked(__vyr_syscall(number, a1, a2, a3, 0, 0));
}

void _exit(int status)
{
    for (;;) __vyr_syscall(sys_exit, status, 0, 0, 0, 0);
}

int read(int fd, void *buf, size_t n) { return (int)call(sys_read, fd, (long)buf, (long)n); }
int write(int fd, const void *buf, size_t n) { return (int)call(sys_write, fd, (long)buf, (long)n); }
int open(const char *path, int flags, ...)
{
    /* The mode is the third argument when O_CREAT is given; the kernel
       ignores it otherwise, so it is read in any case. */
    __builtin_va_list ap;
    int mode;
    __builtin_va_start(ap, flags);
    mode = __builtin_va_arg(ap, int);
    __builtin_va_end(ap);
    return (int)call(sys_open, (long)path, flags, mode);
}
int close(int fd) { return (int)call(sys_close, fd, 0, 0); }
long lseek(int fd, long offset, int whence) { return call(sys_lseek, fd, offset, whence); }
int fstat(int fd, void *st) { return (int)call(sys_fstat, fd, (long)st, 0); }
int getpid(void) { return (int)call(sys_getpid, 0, 0, 0); }
int kill(int pid, int sig) { return (int)call(sys_kill, pid, sig, 0); }
long times(void *buf) { return call(sys_times, (long)buf, 0, 0); }
int gettimeofday(void *tv, void *tz) { return (int)call(sys_gettimeofday, (long)tv, (long)tz, 0); }

/* A terminal answers the TCGETS request. */
int isatty(int fd)
{
    unsigned char termios[64];
    long r = __vyr_syscall(sys_ioctl, fd, 0x5401, (long)termios, 0, 0);
    if (r == 0) return 1;
    errno = (int)-r; /* ENOTTY for a file or pipe, EBADF for a closed fd */
    return 0;
}

/* The heap grows with brk from the end of .bss; the kernel answers every
   brk call with the break it actually set. */
void *sbrk(long increment)
{
    static long current;
    long old, wanted;
    if (current == 0) current = __vyr_syscall(sys_brk, 0, 0, 0, 0, 0);
    old = current;
    if (increment == 0) return (void *)old;
    wanted = old + increment;
    if (__vyr_syscall(sys_brk, wanted, 0, 0, 0, 0) != wanted) {
        errno = 12; /* ENOMEM */
        return (void *)-1;
    }
    current = wanted;
    return (void *)old;
}
