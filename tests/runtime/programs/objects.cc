// C++: static constructors (and their order within a file), destructors at
// exit, virtual functions, templates and references.
#include "print.h"

namespace {

struct Logger {
    const char *name;
    int value;
    Logger(const char *n, int v) : name(n), value(v) {
        print_str("construct ");
        print_str(name);
        print_char('\n');
    }
    ~Logger() {
        print_str("destroy ");
        print_str(name);
        print_char('\n');
    }
};

}  // namespace

Logger first("first", 1);
Logger second("second", first.value + 1);

namespace {

// No virtual destructor: its deleting form needs operator delete, and the
// run-time has no C++ support library yet.
struct Shape {
    virtual long long area() const = 0;
    virtual const char *kind() const { return "shape"; }
};
struct Rect : Shape {
    long long w, h;
    Rect(long long a, long long b) : w(a), h(b) {}
    long long area() const override { return w * h; }
    const char *kind() const override { return "rect"; }
};
struct Square : Rect {
    explicit Square(long long s) : Rect(s, s) {}
    const char *kind() const override { return "square"; }
};

// Internal linkage throughout: ozm has no weak symbols for the inline and
// template definitions the compiler would otherwise mark weak.
template <typename T> T largest(const T *v, int n) {
    T best = v[0];
    for (int i = 1; i < n; i++)
        if (v[i] > best) best = v[i];
    return best;
}

}  // namespace

static const int some[] = {3, 9, 2};
static int computed = largest(some, 3) * second.value;

static void report(const Shape &s) {
    print_str(s.kind());
    print_str(" ");
    print_i64(s.area());
    print_char('\n');
}

int main() {
    static Rect r(3, 4);
    static Square s(5);
    // Static, not on the stack: Clang 19 drops the index register of a
    // variable-indexed access to a stack array.
    static const Shape *shapes[] = {&r, &s};
    for (const Shape *p : shapes) report(*p);
    static const double d[] = {1.5, -2.0, 8.25};
    print_line("largest", (long long)(largest(d, 3) * 4));
    print_line("computed", computed);
    return second.value;
}
