/* newlib's system calls for Linux user space on the m68k (the simulator
 * environment, qemu-m68k). newlib is configured with MISSING_SYSCALL_NAMES,
 * so its reentrant wrappers call these plain names. Each is one kernel call
 * through __libc_linux_call; a failure stores the error in newlib's errno
 * and gives -1. Where newlib's structures or constants differ from the
 * kernel's (open flags, struct stat, struct timeval, error numbers) they
 * are translated here.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/times.h>
#include <unistd.h>

#include "../exit_hooks.h"

long __libc_linux_call(long number, long a1, long a2, long a3);

/* Linux m68k system call numbers. */
enum {
    nr_exit = 1, nr_fork = 2, nr_read = 3, nr_write = 4, nr_open = 5, nr_close = 6,
    nr_waitpid = 7, nr_link = 9, nr_unlink = 10, nr_execve = 11, nr_lseek = 19,
    nr_getpid = 20, nr_kill = 37, nr_rename = 38, nr_times = 43, nr_brk = 45,
    nr_ioctl = 54, nr_gettimeofday = 78, nr_stat = 106, nr_fstat = 108,
};

/* Linux error numbers above the ones both systems share (1 to 34). */
static const struct { unsigned char linux_number, newlib_number; } errno_table[] = {
    {35, EDEADLK}, {36, ENAMETOOLONG}, {37, ENOLCK}, {38, ENOSYS}, {39, ENOTEMPTY},
    {40, ELOOP}, {75, EOVERFLOW}, {95, EOPNOTSUPP}, {110, ETIMEDOUT},
};

static long checked(long r)
{
    if (r < 0 && r > -4096) {
        int e = (int)-r;
        unsigned i;
        if (e > 34) {
            for (i = 0; i < sizeof errno_table / sizeof errno_table[0]; i++)
                if (errno_table[i].linux_number == e) {
                    e = errno_table[i].newlib_number;
                    break;
                }
        }
        errno = e;
        return -1;
    }
    return r;
}

static long call(long number, long a1, long a2, long a3)
{
    return checked(__libc_linux_call(number, a1, a2, a3));
}

void _exit(int status)
{
    for (;;) __libc_linux_call(nr_exit, status, 0, 0);
}

int read(int fd, void *buf, size_t n) { return (int)call(nr_read, fd, (long)buf, (long)n); }
int write(int fd, const void *buf, size_t n) { return (int)call(nr_write, fd, (long)buf, (long)n); }
int close(int fd) { return (int)call(nr_close, fd, 0, 0); }
off_t lseek(int fd, off_t offset, int whence) { return call(nr_lseek, fd, offset, whence); }
int unlink(const char *path) { return (int)call(nr_unlink, (long)path, 0, 0); }
int link(const char *old, const char *new) { return (int)call(nr_link, (long)old, (long)new, 0); }
int rename(const char *old, const char *new) { return (int)call(nr_rename, (long)old, (long)new, 0); }
int getpid(void) { return (int)call(nr_getpid, 0, 0, 0); }
int kill(int pid, int sig) { return (int)call(nr_kill, pid, sig, 0); }
int fork(void) { return (int)call(nr_fork, 0, 0, 0); }
int wait(int *status) { return (int)call(nr_waitpid, -1, (long)status, 0); }
int execve(const char *path, char *const argv[], char *const envp[])
{
    return (int)call(nr_execve, (long)path, (long)argv, (long)envp);
}

/* newlib's open flags, as the kernel numbers them. */
static const struct { int newlib_flag, linux_flag; } open_flags[] = {
    {O_CREAT, 0100}, {O_EXCL, 0200}, {O_NOCTTY, 0400}, {O_TRUNC, 01000},
    {O_APPEND, 02000}, {O_NONBLOCK, 04000},
};

int open(const char *path, int flags, ...)
{
    va_list ap;
    int mode = 0, linux_flags = flags & O_ACCMODE;
    unsigned i;
    if (flags & O_CREAT) {
        va_start(ap, flags);
        mode = va_arg(ap, int);
        va_end(ap);
    }
    for (i = 0; i < sizeof open_flags / sizeof open_flags[0]; i++)
        if (flags & open_flags[i].newlib_flag) linux_flags |= open_flags[i].linux_flag;
    return (int)call(nr_open, (long)path, linux_flags, mode);
}

/* The kernel's struct stat on the m68k. */
struct linux_stat {
    unsigned short st_dev, pad1;
    unsigned long st_ino;
    unsigned short st_mode, st_nlink, st_uid, st_gid, st_rdev, pad2;
    unsigned long st_size, st_blksize, st_blocks;
    unsigned long st_atime_, st_atime_nsec, st_mtime_, st_mtime_nsec, st_ctime_, st_ctime_nsec;
    unsigned long unused4, unused5;
};

static void from_linux_stat(const struct linux_stat *k, struct stat *st)
{
    st->st_dev = k->st_dev;
    st->st_ino = k->st_ino;
    st->st_mode = k->st_mode;
    st->st_nlink = k->st_nlink;
    st->st_uid = k->st_uid;
    st->st_gid = k->st_gid;
    st->st_rdev = k->st_rdev;
    st->st_size = k->st_size;
    st->st_blksize = k->st_blksize;
    st->st_blocks = k->st_blocks;
    st->st_atim.tv_sec = k->st_atime_;
    st->st_atim.tv_nsec = k->st_atime_nsec;
    st->st_mtim.tv_sec = k->st_mtime_;
    st->st_mtim.tv_nsec = k->st_mtime_nsec;
    st->st_ctim.tv_sec = k->st_ctime_;
    st->st_ctim.tv_nsec = k->st_ctime_nsec;
}

int fstat(int fd, struct stat *st)
{
    struct linux_stat k;
    if (call(nr_fstat, fd, (long)&k, 0) < 0) return -1;
    from_linux_stat(&k, st);
    return 0;
}

int stat(const char *path, struct stat *st)
{
    struct linux_stat k;
    if (call(nr_stat, (long)path, (long)&k, 0) < 0) return -1;
    from_linux_stat(&k, st);
    return 0;
}

/* A terminal answers the TCGETS request. */
int isatty(int fd)
{
    unsigned char termios[64];
    long r = __libc_linux_call(nr_ioctl, fd, 0x5401, (long)termios);
    if (r == 0) return 1;
    checked(r);
    return 0;
}

clock_t times(struct tms *buf)
{
    /* The kernel's struct tms is four longs, as newlib's is. */
    return (clock_t)call(nr_times, (long)buf, 0, 0);
}

int gettimeofday(struct timeval *tv, void *tz)
{
    long k[2];
    if (call(nr_gettimeofday, (long)k, (long)tz, 0) < 0) return -1;
    if (tv) {
        tv->tv_sec = k[0];
        tv->tv_usec = k[1];
    }
    return 0;
}

/* The heap grows with brk from the end of .bss; the kernel answers every
   brk call with the break it actually set. */
void *sbrk(ptrdiff_t increment)
{
    static long current;
    long old, wanted;
    if (current == 0) current = __libc_linux_call(nr_brk, 0, 0, 0);
    old = current;
    wanted = old + increment;
    if (increment != 0 && __libc_linux_call(nr_brk, wanted, 0, 0) != wanted) {
        errno = ENOMEM;
        return (void *)-1;
    }
    current = wanted;
    return (void *)old;
}
