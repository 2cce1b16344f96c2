// zorn: the C compiler proper, on Clang's 680x0 back end.
#include "compilers/adapter.h"

int main(int argc, char** argv) {
  return compilers::compiler_main(compilers::source_language::c, std::vector<std::string>(argv, argv + argc));
}
