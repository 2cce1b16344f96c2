/* The C example of the README's main command: a program for the simulator
 * environment (Linux user space, run with qemu-m68k). There is no C library
 * in the tool chain yet, so it calls write() of the system-call layer
 * (libvyrsim) directly. */
int write(int fd, const void *buf, unsigned n);

static const char message[] = "Hello from a 680x0 program!\n";

int main(void)
{
    write(1, message, sizeof message - 1);
    return 0;
}
