// Run settings of the assembler, set once by the command line and read by the
// modules named beside each one.
#pragma once

#include <string>
#include <vector>

struct run_settings {
  std::string output_file_name = "a.out";  // -o; the object writer creates it
  unsigned listing_flags = 0;              // -a; bits below, read by the listing
  std::string listing_file_name;           // -a=FILE; empty: standard output
  bool keep_locals = false;                // -L
  bool mri_mode = false;                   // -M, --mri
  bool no_signed_overflow_warnings = false;  // -J
  bool data_in_text = false;               // -R
  bool no_scrub = false;                   // -f: input is not scrubbed
  bool debug_messages = false;             // -D (no effect)
  bool show_statistics = false;            // --statistics
  bool warnings_block_output = false;      // -Z
  std::vector<std::string> include_dirs;   // -I, in command-line order
};

// Listing flag bits.
enum : unsigned {
  listing_include_assembly = 1,  // l
  listing_include_symbols = 2,   // s
  listing_omit_forms = 4,        // n
  listing_include_source = 8,    // h
  listing_omit_debug = 16,       // d
  listing_default = 11,          // h, l, s
};

// Default block size of every growable memory pool.
inline constexpr unsigned pool_block_size = 5000;

extern run_settings settings;
