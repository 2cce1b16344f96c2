// Translation of the assembly that LLVM's 680x0 back end writes into the
// dialect ozm reads: comments, directives, sections, local commons, data
// references and line numbers. The rules are tables in dialect.cpp; the
// translation is one pass over the lines.
#pragma once

#include <string>
#include <string_view>

namespace compilers {

struct dialect_options {
  // Keep data references pc-relative (position-independent code). By
  // default they become absolute long addresses, which reach any address.
  bool position_independent = false;
  // Turn LLVM's .loc line records into COFF line numbers (.def/.ln).
  bool line_numbers = false;
};

// Translates a whole assembly text. Lines the translator does not know are
// passed on with their comments removed, so that ozm reports them. The
// back end's condition-code faults are repaired (condition_codes.h); throws
// condition_codes_error where that cannot be done safely.
std::string translate_llvm_assembly(std::string_view text, const dialect_options& options);

// Preprocessed assembly without the line markers of the preprocessor's
// pseudo-files ("<built-in>", "<command line>"): ozm would make file
// symbols and line numbers of them.
std::string drop_pseudo_file_markers(std::string_view text);

}  // namespace compilers
