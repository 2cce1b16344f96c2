/* <math.h>: each line is a function, its argument and the result with 17
 * significant digits; the test compares them with the host's within a
 * relative error (see run_libc.py). */
#include <math.h>
#include <stdio.h>

int main(void)
{
    static const double args[] = {0.0, 0.5, 1.0, 2.0, 3.14159, 10.0, 100.5, 1e-3, 700.0};
    unsigned i;
    for (i = 0; i < sizeof args / sizeof args[0]; i++) {
        double x = args[i];
        printf("sin %g %.17g\n", x, sin(x));
        printf("cos %g %.17g\n", x, cos(x));
        printf("exp %g %.17g\n", x, exp(x));
        printf("exp- %g %.17g\n", x, exp(-x));
        if (x > 0) printf("log %g %.17g\n", x, log(x));
        printf("sqrt %g %.17g\n", x, sqrt(x));
        printf("pow %g %.17g\n", x, pow(x, 1.5));
        printf("pow- %g %.17g\n", x, pow(1.0001, x));
        printf("atan %g %.17g\n", x, atan(x));
    }
    printf("sqrtf %.9g floor %g ceil %g fmod %g\n", (double)sqrtf(2.0f), floor(-2.5), ceil(-2.5), fmod(7.5, 2.0));
    printf("exact sqrt(144) %.17g pow(2,10) %.17g log(1) %g\n", sqrt(144.0), pow(2.0, 10.0), log(1.0));
    return 0;
}
