/* newlib's system calls on a bare board (no operating system). Output to
 * standard output and standard error goes a character at a time to the
 * board's serial console hook __board_putchar (a line feed is sent as
 * CR LF); the end of the program goes to __board_exit. Both hooks come with
 * the run-time's bare-board environment, which a board package overrides.
 * There is no file system: standard input reads as empty, opening a file
 * fails with ENOSYS. The heap grows from the end of .bss up to 64 KiB below
 * __stack, the top of RAM where the stack starts. _exit, write and sbrk
 * are the run-time's own (board_calls.h), here with newlib's errno.
 */
#include <errno.h>
#include <stddef.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/times.h>
#include <unistd.h>

#include "../exit_hooks.h"

#include "../../../runtime/board/board_calls.h"

int read(int fd, void *buf, size_t n)
{
    (void)buf;
    (void)n;
    if (fd != 0) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

static int unsupported(void)
{
    errno = ENOSYS;
    return -1;
}

int open(const char *path, int flags, ...) { (void)path; (void)flags; return unsupported(); }
int close(int fd) { return fd >= 0 && fd <= 2 ? 0 : unsupported(); }
off_t lseek(int fd, off_t offset, int whence) { (void)fd; (void)offset; (void)whence; return unsupported(); }
int unlink(const char *path) { (void)path; return unsupported(); }
int link(const char *old, const char *new) { (void)old; (void)new; return unsupported(); }
int rename(const char *old, const char *new) { (void)old; (void)new; return unsupported(); }
int stat(const char *path, struct stat *st) { (void)path; (void)st; return unsupported(); }
int kill(int pid, int sig) { (void)pid; (void)sig; return unsupported(); }
int fork(void) { return unsupported(); }
int wait(int *status) { (void)status; return unsupported(); }
int execve(const char *path, char *const argv[], char *const envp[])
{
    (void)path; (void)argv; (void)envp;
    return unsupported();
}
int getpid(void) { return 1; }

/* The three standard streams are the console, a character device. */
int fstat(int fd, struct stat *st)
{
    if (fd < 0 || fd > 2) {
        errno = EBADF;
        return -1;
    }
    *st = (struct stat){0};
    st->st_mode = S_IFCHR;
    return 0;
}

int isatty(int fd)
{
    if (fd >= 0 && fd <= 2) return 1;
    errno = EBADF;
    return 0;
}

/* No clock: the time is the epoch, the processor time unknown. */
clock_t times(struct tms *buf) { (void)buf; return (clock_t)unsupported(); }
int gettimeofday(struct timeval *tv, void *tz)
{
    (void)tz;
    if (tv) {
        tv->tv_sec = 0;
        tv->tv_usec = 0;
    }
    return 0;
}
