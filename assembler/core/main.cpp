/*
 * Passes the command line to ozm_main and returns its exit status.
 */
#include "assembler/core/ozm.h"

int main(int argc, char** argv) { return ozm_main(argc, argv); }
