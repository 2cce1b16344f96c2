// Entry of the assembler: command line, initialisation, the assembly pass and
// the end-of-run decision.
#pragma once

int ozm_main(int argc, char** argv);
