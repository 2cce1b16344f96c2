// The MRI dialect's target directives: processor and coprocessor selection
// ("chip", "fopt"), the option list "opt", register-list names ("reg"), the
// stack of saved settings ("save", "restore"), and the structured-control
// statements (IF ... THEN / ELSE / ENDI, WHILE ... DO / ENDW, REPEAT /
// UNTIL, FOR ... DO / ENDF, BREAK, NEXT), which are turned into compare and
// branch instructions handed to md_assemble, with generated labels.
//
// Every routine is a directive routine: called with input_pos at the operand
// text and the integer argument of its directive row; it leaves input_pos
// after the statement. The size arguments are the lower-case suffix letter
// of the directive name ('b', 'w', 'l', 's'), or 0 for none.
#pragma once

// «chip 68020/68881»: processor bits from the processor table.
void dir_chip(int);
// «fopt id=n»: the coprocessor id of floating-point instructions.
void dir_fopt(int);
// «opt item,item,...»: the MRI option list.
void dir_opt(int);
// «label reg d0-d3/a0»: the label becomes an absolute register-list mask.
void dir_reg(int);
// Pushes / pops the settings the MRI options change.
void dir_save(int);
void dir_restore(int);

// Structured control. `size` is the compare size for if, while, until and
// for (also the move and add size of for), the branch size for else, break
// and next.
void dir_mri_if(int size);
void dir_mri_else(int size);
void dir_mri_endi(int);
void dir_mri_while(int size);
void dir_mri_endw(int);
void dir_mri_repeat(int);
void dir_mri_until(int size);
void dir_mri_for(int size);
void dir_mri_endf(int);
void dir_mri_break(int size);
void dir_mri_next(int size);

