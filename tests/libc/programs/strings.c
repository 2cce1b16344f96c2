/* <string.h>, <ctype.h> conversions and qsort/bsearch. */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Runs the string, conversion and sorting functions on fixed data and prints what they give. The
   two comparison functions serve qsort, and by_value serves bsearch too, which needs the order the
   array was sorted in. Comparing instead of subtracting keeps by_value from overflowing. */
static int by_value(const void *a, const void *b)
{
    int x = *(const int *)a, y = *(const int *)b;
    return (x > y) - (x < y);
}

/* The elements are pointers themselves, so each argument is a pointer to a char pointer. */
static int by_name(const void *a, const void *b) { return strcmp(*(char *const *)a, *(char *const *)b); }

int main(void)
{
    char buf[64], *tok, *save;
    int values[50], key = 777, *found;
    const char *names[] = {"pear", "apple", "fig", "banana", "cherry", "date", "apple"};
    unsigned i;

    strcpy(buf, "alpha");
    strcat(buf, ",beta,,gamma");
    printf("%s %u %d %d %d\n", buf, (unsigned)strlen(buf), strcmp("abc", "abd") < 0, strncmp("abcx", "abcy", 3),
           memcmp("\x80", "\x7f", 1) > 0);
    printf("%s|%s|%s|%u|%u\n", strchr(buf, ','), strrchr(buf, ','), strstr(buf, "gam"), (unsigned)strspn(buf, "ahlp"),
           (unsigned)strcspn(buf, ","));
    /* Empty fields are skipped, giving [alpha][beta][gamma]. The commas in buf are overwritten, so
       the searches above have to come first. */
    for (tok = strtok_r(buf, ",", &save); tok; tok = strtok_r(0, ",", &save)) printf("[%s]", tok);
    printf("\n");
    memset(buf, 'z', 10);
    memmove(buf + 2, buf, 8);
    buf[10] = 0;
    /* Copies no NUL, so the text becomes "0123zzzzzz". */
    memcpy(buf, "0123", 4);
    printf("%s %d %ld %lu %f\n", buf, atoi("-123"), strtol("0x7fffffff", 0, 16), strtoul("4294967295", 0, 10),
           strtod("1.5e3", 0));
    printf("%c%c %d %d\n", toupper('q'), tolower('Q'), isdigit('7') != 0, isspace('x') != 0);

    for (i = 0; i < 50; i++) values[i] = (int)((i * 7919u) % 1000u) - 300;
    /* The other values lie between -300 and 699, so 777 is unique and sorts last, at index 49. */
    values[17] = key;
    qsort(values, 50, sizeof values[0], by_value);
    for (i = 0; i < 50; i += 7) printf("%d ", values[i]);
    found = bsearch(&key, values, 50, sizeof values[0], by_value);
    printf("| found %d at %d\n", found ? *found : 0, found ? (int)(found - values) : -1);
    qsort(names, sizeof names / sizeof names[0], sizeof names[0], by_name);
    for (i = 0; i < sizeof names / sizeof names[0]; i++) printf("%s ", names[i]);
    printf("\n");
    return 0;
}
