// The process-wide set-up the 680x0 target's unit tests share: the symbol
// table, frags and subsections, the expression reader, the target after its
// options (68020 with 68881 and 68851) and its tables, with .text current.
#pragma once

#include <gtest/gtest.h>

#include "assembler/core/expr.h"
#include "assembler/core/frags.h"
#include "assembler/core/segments.h"
#include "assembler/core/symbols.h"
#include "assembler/m68k/m68k.h"
#include "assembler/m68k/m68k_options.h"

class m68k_environment : public ::testing::Environment {
 public:
  void SetUp() override {
    symbol_begin();
    frag_start();
    subsections_begin();
    expr_init();
    m68k_init_after_args();
    subseg_set_rest(seg_text, 0);
    md_begin();
  }
};
