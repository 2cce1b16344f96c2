// The 680x0 opcode table: every encoding variant of every mnemonic the
// assembler accepts (68000 to 68060, CPU32, 68881/68882, 68851), the mnemonic
// aliases, the MRI branch names and the directive names that may stand in the
// mnemonic column; and the opcode hash built from them at target start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class hash_table;

// One row of the static table. The rows of one mnemonic are contiguous and
// in the order the instruction assembler tries them.
struct opcode_entry {
  const char* mnemonic;       // lower case, size letter appended, no dot
  std::uint32_t opcode_bits;  // word 0 in the upper half, word 1 in the lower;
                              // the bits that operands fill are 0
  std::uint32_t opcode_mask;  // same layout, 1 marks a fixed bit; a non-zero
                              // lower half makes the variant two words long
  const char* operand_spec;   // two characters per operand, "" for none
  std::uint32_t cpu_mask;     // processor bits (m68k_options.h) having it
};

// An alternative name of a mnemonic (or of an alias entered before it).
struct opcode_alias {
  const char* alias;
  const char* target;
};

// A directive reachable through the opcode hash: the name as looked up, the
// pseudo-op whose routine runs (a name of the pseudo-op table) and the
// argument that routine is given.
struct opcode_directive {
  const char* name;
  const char* directive;
  int argument;
};

// The record the opcode hash maps a mnemonic to: the first variant of its
// chain. A directive entry has a null operand_spec and its index into
// opcode_directives() in operand_count.
struct opcode_variant {
  const char* operand_spec;
  std::uint32_t opcode_bits;
  std::int16_t operand_count;  // half the length of operand_spec
  std::int16_t word_count;     // 1 or 2
  std::uint32_t cpu_mask;
  const opcode_variant* next_variant;  // next row of the same mnemonic, or null
};

// The static tables.
std::span<const opcode_entry> opcode_table();             // 1486 rows
std::span<const opcode_alias> opcode_aliases();           // 225, in load order
std::span<const opcode_alias> mri_branch_aliases();       // 16: bhi = jhi ...
// "lo" and "hs", the unsigned-comparison names of "cs" and "cc", in every
// family with integer conditions (b, j, s, db, trap), loaded after the
// aliases above; and the two unsized MRI branches they add.
std::span<const opcode_alias> unsigned_condition_aliases();
std::span<const opcode_alias> mri_unsigned_branch_aliases();
std::span<const opcode_directive> opcode_directives();    // 12

// What a load reads; the built-in tables unless a test supplies others.
struct opcode_sources {
  std::span<const opcode_entry> rows;
  std::span<const opcode_alias> aliases;
  std::span<const opcode_alias> mri_branches;
  std::span<const opcode_directive> directives;
  std::span<const opcode_alias> condition_aliases = {};      // after `aliases`
  std::span<const opcode_alias> mri_condition_branches = {};  // after `mri_branches`
};
opcode_sources builtin_opcode_sources();

// Builds the opcode hash: the rows with their chains, the aliases, in MRI
// mode the MRI branch names (replacing the word branches), then the
// directive entries. A refused insertion or a missing alias target is a
// fatal error. A later load replaces the earlier hash.
void opcode_hash_load(bool mri_mode);
void opcode_hash_load(const opcode_sources& sources, bool mri_mode);

// The first variant of a dot-less mnemonic (letter case as written), or null
// when it is unknown or the hash is not loaded.
const opcode_variant* opcode_lookup(std::string_view mnemonic);

// A mnemonic of 1 to packed_mnemonic_max bytes packed into one word: byte i
// of the name in bits 8i to 8i+7, the length in the top byte. The
// instruction assembler packs the name as it scans the statement (byte i
// added at shift 8i, pack_mnemonic_byte), and looks the word up without making the name a
// string first.
inline constexpr std::size_t packed_mnemonic_max = 7;
constexpr std::uint64_t pack_mnemonic_byte(std::uint64_t packed, char c, std::size_t shift) {
  // The shift is kept below 64 for longer names, whose packing is not used.
  return packed | std::uint64_t{static_cast<unsigned char>(c)} << (shift & 63);
}
constexpr std::uint64_t pack_mnemonic_length(std::uint64_t bytes, std::size_t length) {
  return bytes | static_cast<std::uint64_t>(length) << 56;
}
constexpr std::uint64_t pack_mnemonic(std::string_view mnemonic) {
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < mnemonic.size(); ++i) bytes = pack_mnemonic_byte(bytes, mnemonic[i], 8 * i);
  return pack_mnemonic_length(bytes, mnemonic.size());
}
// opcode_lookup of the mnemonic packed in `packed` (length 1 to
// packed_mnemonic_max): the same answer.
const opcode_variant* opcode_lookup_packed(std::uint64_t packed);

// The loaded hash itself (null before the first load).
const hash_table* opcode_hash();
