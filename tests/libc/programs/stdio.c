/* stdio: printf in every conversion, sscanf, and a file written, read back,
 * positioned and removed. argv[1] names a file the program may create. */
#include <stdio.h>
#include <string.h>

/* Formats and scans fixed values first, which needs no file, then runs one file through write,
   read, append and removal. The results go to standard output as text. Without argv[1], or when
   the file cannot be created, the status is 1, but the formatting lines have been printed by then. */
int main(int argc, char **argv)
{
    static const double reals[] = {0.0, -0.0, 1.0, -2.5, 3.141592653589793, 1e-7, 6.02214076e23, 123456.789, 0.1};
    unsigned i;
    /* -(2^53 + 1), which a double cannot hold, so a conversion by way of double would show. */
    long long big = -9007199254740993LL;
    char buf[64];
    int n, a, b;
    unsigned u;
    double d;
    char word[16];
    FILE *f;
    long pos;

    printf("%d|%i|%5d|%-5d|%05d|%+d|% d\n", 42, -42, 7, 7, -7, 7, 7);
    printf("%u|%o|%#o|%x|%#X|%lu|%hhd|%hd\n", 4000000000u, 8u, 8u, 0xbeefu, 0xbeefu, 123456789ul, 300, 70000);
    printf("%lld|%llu|%llx|%jd|%zu|%td\n", big, 18446744073709551615ull, 0x123456789abcdefull, (long long)-1, sizeof(int), (long)-3);
    printf("%c|%s|%.3s|%8s|%-8s|%%\n", 'x', "string", "truncated", "right", "left");
    for (i = 0; i < sizeof reals / sizeof reals[0]; i++)
        printf("%f|%.2f|%e|%.3E|%g|%G|%a|%10.4g\n", reals[i], reals[i], reals[i], reals[i], reals[i], reals[i],
               reals[i], reals[i]);
    /* Stores 7 characters and the NUL, "overlon", but returns the full length, 13. */
    n = snprintf(buf, 8, "%s", "overlong text");
    printf("snprintf %d [%s]\n", n, buf);

    n = sscanf("17 -4 0x1f 2.75 word", "%d %i %x %lf %15s", &a, &b, &u, &d, word);
    printf("sscanf %d: %d %d %u %.2f %s\n", n, a, b, u, d, word);
    /* %n stores 2, the characters read so far, and is not counted in the result, 1. */
    n = sscanf("12abc", "%d%n", &a, &b);
    printf("sscanf %d: %d %d\n", n, a, b);

    if (argc < 2) return 1;
    f = fopen(argv[1], "w+");
    if (!f) {
        perror("fopen");
        return 1;
    }
    /* 10 lines of 7 bytes and 90 of 8 make 790 bytes. */
    for (i = 0; i < 100; i++) fprintf(f, "line %u\n", i);
    pos = ftell(f);
    /* A stream open for update needs a reposition between writing and reading. */
    rewind(f);
    n = 0;
    while (fgets(buf, sizeof buf, f)) n++;
    fseek(f, 5, SEEK_SET);
    a = fgetc(f);
    printf("file: %ld bytes, %d lines, byte 5 '%c'\n", pos, n, a);
    fclose(f);
    f = fopen(argv[1], "a");
    fputs("appended\n", f);
    fclose(f);
    f = fopen(argv[1], "r");
    /* "appended\n" is 9 bytes long, so this lands on its first one. */
    fseek(f, -9, SEEK_END);
    fgets(buf, sizeof buf, f);
    printf("tail: %s", buf);
    fclose(f);
    printf("remove: %d, reopen: %s\n", remove(argv[1]), fopen(argv[1], "r") ? "found" : "gone");
    return 0;
}
