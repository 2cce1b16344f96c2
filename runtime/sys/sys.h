/* Declarations shared by the environment libraries (system-call layers,
 * exit handling, the memory and string primitives). Until a C library is
 * part of the tool chain these are what a program can call. */
#ifndef VYR_SYS_H
#define VYR_SYS_H

typedef unsigned int size_t; /* the 680x0 C type of sizeof */

extern int errno;

void _exit(int status) __attribute__((noreturn));
void exit(int status) __attribute__((noreturn));
int atexit(void (*fn)(void));
int __cxa_atexit(void (*fn)(void *), void *arg, void *dso);

int read(int fd, void *buf, size_t n);
int write(int fd, const void *buf, size_t n);
int open(const char *path, int flags, ...);
int close(int fd);
long lseek(int fd, long offset, int whence);
int fstat(int fd, void *st);
int isatty(int fd);
void *sbrk(long increment);
long times(void *buf);
int gettimeofday(void *tv, void *tz);
int kill(int pid, int sig);
int getpid(void);

void *memcpy(void *dst, const void *src, size_t n);
void *memmove(void *dst, const void *src, size_t n);
void *memset(void *dst, int c, size_t n);
int memcmp(const void *a, const void *b, size_t n);
size_t strlen(const char *s);

#endif
