/* The heap: many blocks of many sizes, freed in a scrambled order, grown
 * and shrunk with realloc (contents kept), calloc's zeroes. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Adds wrong bytes up in bad and prints one line at the end, so a heap that keeps its blocks
   intact gives 0 bad bytes and the sum 84. */
int main(void)
{
    enum { count = 200 };
    static unsigned char *blocks[count];
    unsigned i, j, bad = 0, sum = 0;
    unsigned char *p;
    int *z;

    for (i = 0; i < count; i++) {
        /* Sizes run from 1 (i = 0) to 1000 (i = 27). The checking loop below has to use the same
           formula. */
        size_t size = 1 + (i * 37) % 1000;
        blocks[i] = malloc(size);
        if (!blocks[i]) {
            printf("malloc %u failed\n", i);
            return 1;
        }
        memset(blocks[i], (int)(i & 0xff), size);
    }
    for (i = 0; i < count; i++) {
        size_t size = 1 + (i * 37) % 1000;
        for (j = 0; j < size; j++) bad += blocks[i][j] != (i & 0xff);
    }
    for (i = 0; i < count; i++) {
        /* 61 and 200 share no factor, so k takes each index once: 0, 61, 122, 183, 44, ... */
        unsigned k = (i * 61) % count;
        free(blocks[k]);
        blocks[k] = 0;
    }
    p = malloc(16);
    for (i = 0; i < 16; i++) p[i] = (unsigned char)(i * 3);
    p = realloc(p, 100000);
    for (i = 0; i < 16; i++) bad += p[i] != (unsigned char)(i * 3);
    memset(p + 16, 0x5a, 100000 - 16);
    p = realloc(p, 8);
    /* The first 8 bytes outlive both reallocs: 0 + 3 + ... + 21 = 84. */
    for (i = 0; i < 8; i++) sum += p[i];
    free(p);
    z = calloc(1000, sizeof *z);
    for (i = 0; i < 1000; i++) bad += z[i] != 0;
    free(z);
    printf("heap: %u bad bytes, sum %u, realloc(0 size) %s\n", bad, sum, malloc(0) ? "block" : "null");
    return 0;
}
