/* newlib on the bare board: formatted output on the serial console, the
 * heap between .bss and the stack (grown until it runs out, then reused),
 * and a file open refused. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void)
{
    char *blocks[64];
    unsigned n = 0, i;
    FILE *f;
    printf("board: %d %s %.3f %e\n", 68000, "console", 2.5, -1e-9);
    while (n < 64 && (blocks[n] = malloc(16384)) != 0) memset(blocks[n++], 0xa5, 16384);
    for (i = 0; i < n; i++) free(blocks[i]);
    printf("heap: %s, then %s\n", n > 4 ? "several blocks" : "too few", malloc(16384) ? "reusable" : "lost");
    f = fopen("file", "r");
    printf("fopen: %s\n", f ? "opened" : "refused");
    return 0;
}
