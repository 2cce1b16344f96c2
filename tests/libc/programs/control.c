/* setjmp/longjmp across calls (with values kept in volatile locals), and
 * time: the clock is past 2020, gmtime/mktime/strftime agree with the
 * host; errno from a failed fopen; at exit the atexit handlers run (last
 * registered first), then the destructor functions, and stdio is flushed. */
#include <errno.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static jmp_buf env;

static void deep(int level)
{
    if (level == 0) longjmp(env, 7);
    deep(level - 1);
}

static void last(void) { printf("atexit: last\n"); }
static void first(void) { printf("atexit: first\n"); }
__attribute__((destructor)) static void destructor(void) { printf("destructor\n"); }

int main(void)
{
    volatile int rounds = 0;
    int r;
    time_t now, fixed = 1700000000;
    struct tm tm, *g;
    char text[64];

    r = setjmp(env);
    rounds++;
    if (r == 0) deep(20);
    printf("longjmp %d after %d rounds\n", r, rounds);
    r = setjmp(env);
    if (r == 0) longjmp(env, 0);
    printf("longjmp(0) gives %d\n", r);

    now = time(0);
    printf("clock after 2020: %d\n", now > 1577836800);
    g = gmtime(&fixed);
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %A %j", g);
    printf("gmtime: %s\n", text);
    tm = *g;
    tm.tm_mday += 40;
    tm.tm_isdst = 0;
    printf("mktime +40 days: %lld\n", (long long)(mktime(&tm) - fixed));
    printf("clock(): %s\n", clock() >= 0 ? "ok" : "fails");
    errno = 0;
    printf("fopen: %s, errno %d: %s\n", fopen("/nonexistent/file", "r") ? "opened" : "failed", errno,
           strerror(errno));
    atexit(last);
    atexit(first);
    printf("unflushed at exit");
    exit(3);
}
