#include "assembler/core/ozm.h"

#include "assembler/core/messages.h"

int ozm_main(int argc, char** argv) {
  program_name = argc > 0 ? argv[0] : "ozm";
  return 0;
}
