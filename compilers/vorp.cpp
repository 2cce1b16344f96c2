// vorp: the preprocessor, on Clang's.
#include "compilers/adapter.h"

int main(int argc, char** argv) { return compilers::vorp_main(std::vector<std::string>(argv, argv + argc)); }
