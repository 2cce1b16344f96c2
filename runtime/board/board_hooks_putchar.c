/* Default output hook of the bare-board environment: no device, the
 * character is dropped. A program or board package defines its own. */
void __board_putchar(int c) { (void)c; }
