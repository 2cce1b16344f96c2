/* A bare-board program: initialized data (copied from ROM to RAM by the
 * start-up code), zeroed .bss, a static constructor and output through the
 * board's write(). */
int write(int fd, const void *buf, unsigned n);

static char greeting[] = "hello from the board";
static int zeroed[8];
static int constructed;

__attribute__((constructor)) static void setup(void) { constructed = 42; }

static void say(const char *s)
{
    unsigned n = 0;
    while (s[n]) n++;
    write(1, s, n);
}

int main(void)
{
    int i, sum = 0;
    for (i = 0; i < 8; i++) sum += zeroed[i];
    greeting[0] = 'H';
    say(greeting);
    say(sum == 0 ? ", bss clear" : ", bss NOT clear");
    say(constructed == 42 ? ", constructor ran\n" : ", constructor missing\n");
    return 0;
}
