// ozdump on an object written here through the library's encoders, the way
// the object writer lays one out.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "objlib/coff_records.h"
#include "objlib/dax.h"
#include "test_support.h"

// POSIX leaves this variable for the program to declare. It is handed to posix_spawn below, so
// that ozdump runs in the environment of the test.
extern char** environ;

using namespace test_support;

namespace {

// A status of -1 stands for "no exit status": ozdump could not be started, or a signal ended it. A
// crash can thus never look like the statuses 0 and 1 that the tests expect.
struct run_result {
  int status = -1;
  std::string out, err;
};

// Runs ozdump with `args` (no shell), collecting its output streams.
run_result run_ozdump(const scratch_dir& dir, std::vector<std::string> args) {
  // Files take the output, not pipes: ozdump can then write any amount while nobody reads, and
  // waitpid below cannot wait for ever on a full pipe. Later runs in the same directory reuse both
  // names, which is why they are opened with O_TRUNC.
  std::string out_path = dir.file("stdout"), err_path = dir.file("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These two opens take place in the child only, so the test's own standard output and error stay
  // as they are.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // `args` is a copy, so the caller's list keeps its length. The program's name goes in as
  // argv[0].
  args.insert(args.begin(), "ozdump");
  std::vector<char*> argv;
  // The pointers lead into the strings of `args`. They are taken after the insertion above, which
  // moves the strings, and `args` must not change again before the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  run_result result;
  pid_t pid;
  // posix_spawn returns 0 or an error number. On an error there is no child to wait for and the
  // status stays -1.
  if (posix_spawn(&pid, OZDUMP_PATH, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read only after waitpid, when the child has written all it will. A file that was never made
  // reads as an empty string.
  result.out = read_text(out_path);
  result.err = read_text(err_path);
  return result;
}

// Writes the sample object:
//   0    file header, 20    three section headers
//   140  .text contents (8)  148 .data contents (20)   .bss: 4 bytes, none in the file
//   168  .text relocations (1), 178 .data relocations (2)
//   198  .text line numbers (3)
//   216  symbol table (12 entries), 432 string table (43 bytes)
void write_sample(const std::string& path) {
  // The ASSERT macros return from the function they stand in, which must therefore be void. A
  // failure here leaves a broken sample, but Google Test does not run a test's body after a fatal
  // failure in SetUp.
  dax_handle* h = dax_create_output(path.c_str(), "coff-m68k");
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(dax_choose_format(h, dax_object));
  // The encoders fill `buffer` and return the record's length. In the calls below the encoder runs
  // while the arguments are evaluated, so the buffer is full before dax_put_bytes reads it.
  const dax_coff_records& rec = *h->target->coff_records;
  // Large enough for the longest record written, the section header of 40 bytes.
  unsigned char buffer[40];

  // Starts behind the headers, at 20 + 3 * 40 = 140. The gap in front is filled at the end.
  ASSERT_EQ(dax_move_to(h, 20 + 3 * 40, 0), 0);
  const unsigned char text[] = {0x4e, 0xb9, 0, 0, 0, 0, 0x4e, 0x75};
  dax_put_bytes(text, 1, sizeof text, h);
  unsigned char data[20];
  // Each byte equals its offset, so a misplaced byte shows in the dump. Twenty bytes make one full
  // line of 16 and a short one of 4.
  for (unsigned i = 0; i < 20; ++i) data[i] = static_cast<unsigned char>(i);
  dax_put_bytes(data, 1, sizeof data, h);

  // Address, symbol index, type. Auxiliary entries count in the index, which makes "ext" number
  // 11. The first relocation belongs to .text, the others to .data; their addresses are virtual,
  // so with .data at 8 they mean its offsets 0 and 8.
  for (coff_reloc r : {coff_reloc{2, 11, 17}, coff_reloc{8, 4, 17}, coff_reloc{0x10, 11, 0x45}})
    dax_put_bytes(buffer, 1, rec.swap_reloc_out(h, r, buffer), h);
  // A line number of 0 marks the start of a function, and the first field is then a symbol index
  // (2, a_long_function). In the other two entries it is an address.
  for (coff_lineno l : {coff_lineno{2, 0}, coff_lineno{0, 3}, coff_lineno{6, 4}})
    dax_put_bytes(buffer, 1, rec.swap_lineno_out(h, l, buffer), h);
  // 140 + 8 + 20 + 3 * 10 + 3 * 6 = 216. The section headers and the file header below carry these
  // offsets as plain numbers, so a record of another length has to fail here.
  ASSERT_EQ(dax_position(h), 216);

  // The name comes in as a function because a symbol holds it in one of two ways: in the entry
  // itself or as an offset into the string table.
  auto symbol = [&](auto set_name, std::uint32_t value, std::int16_t scnum, std::uint16_t type,
                    std::uint8_t sclass, std::uint8_t numaux) {
    coff_syment s;
    set_name(s.name);
    s.value = value;
    s.scnum = scnum;
    s.type = type;
    s.sclass = sclass;
    s.numaux = numaux;
    dax_put_bytes(buffer, 1, rec.swap_sym_out(h, s, buffer), h);
  };
  // For names that fit the entry's 8 bytes. "counters" fills them exactly and so has no NUL behind
  // it.
  auto named = [](const char* n) { return [n](coff_symbol_name& f) { f.set_inline(n); }; };
  auto long_named = [](std::uint32_t o) { return [o](coff_symbol_name& f) { f.set_string_offset(o); }; };
  // The layout of an auxiliary entry depends on the symbol in front of it, so each call repeats
  // that symbol's type and class.
  auto aux = [&](const coff_auxent& a, std::uint16_t type, int sclass) {
    dax_put_bytes(buffer, 1, rec.swap_aux_out(h, a, type, sclass, 0, 1, buffer), h);
  };
  auto section_aux = [](std::uint32_t length, std::uint16_t relocs, std::uint16_t lines) {
    coff_auxent a;
    a.section = {length, relocs, lines};
    return a;
  };

  symbol(named(".file"), 0, -2, 0, 103, 1);
  coff_auxent file;
  file.file.name.set_string_offset(4);
  aux(file, 0, 103);
  // Type 0x20 with class 2 makes the dump read the next entry as a function's, with its size and
  // line pointer. The size 8 is all of .text, and 198 is where its line numbers start.
  symbol(long_named(27), 0, 1, 0x20, 2, 1);
  coff_auxent function;
  function.sym.function_size = 8;
  function.sym.line_pointer = 198;
  function.sym.end_index = 6;
  aux(function, 0x20, 2);
  // The auxiliary entries of the section symbols repeat the length and counts given in the section
  // headers below; keep the two in step. The addresses follow on: .data at 8, .bss at 8 + 20 = 28.
  symbol(named(".text"), 0, 1, 0, 3, 1);
  aux(section_aux(8, 1, 3), 0, 3);
  symbol(named(".data"), 8, 2, 0, 3, 1);
  aux(section_aux(20, 2, 0), 0, 3);
  symbol(named(".bss"), 28, 3, 0, 3, 1);
  aux(section_aux(4, 0, 0), 0, 3);
  symbol(named("counters"), 28, 3, 4, 2, 0);
  symbol(named("ext"), 0, 0, 0, 2, 0);
  // Seven symbols and five auxiliary entries make the 12 entries that the header announces: 216 +
  // 12 * 18 = 432.
  ASSERT_EQ(dax_position(h), 432);
  // The table starts with its own size, 4 + 23 + 16 = 43 or 0x2b, these four bytes included. The
  // literal is split after \x2b because the "a" that follows would otherwise be read as one more
  // hex digit.
  const char strings[] = "\0\0\0\x2b" "a_rather_long_source.s\0" "a_long_function";
  dax_put_bytes(strings, 1, sizeof strings, h);  // the final NUL included

  // The headers, 20 + 3 * 40 bytes, exactly fill the gap left at the start.
  ASSERT_EQ(dax_move_to(h, 0, 0), 0);
  coff_filehdr header;
  header.magic = 0x150;
  header.section_count = 3;
  header.time_stamp = 1234567890;
  header.symbol_table_offset = 216;
  header.symbol_count = 12;
  header.flags = 0x200;
  dax_put_bytes(buffer, 1, rec.swap_filehdr_out(h, header, buffer), h);
  auto section = [&](const char* name, std::uint32_t address, std::uint32_t size,
                     std::uint32_t contents, std::uint32_t relocs, std::uint32_t lines,
                     std::uint32_t reloc_count, std::uint32_t line_count, std::uint32_t flags) {
    coff_scnhdr s;
    // strncpy pads a short name with NULs up to the 8 bytes of the field, so no stray bytes reach
    // the file.
    std::strncpy(s.name.data(), name, 8);
    s.physical_address = s.virtual_address = address;
    s.size = size;
    s.contents_offset = contents;
    s.relocs_offset = relocs;
    s.lines_offset = lines;
    s.reloc_count = reloc_count;
    s.line_count = line_count;
    s.flags = flags;
    dax_put_bytes(buffer, 1, rec.swap_scnhdr_out(h, s, buffer), h);
  };
  section(".text", 0, 8, 140, 168, 198, 1, 3, 0x20);
  section(".data", 8, 20, 148, 178, 0, 2, 0, 0x40);
  // A contents offset of 0 goes with a section that has no bytes in the file; the dump prints
  // "none" for it in spite of the size 4.
  section(".bss", 28, 4, 0, 0, 0, 0, 0, 0x82);
  // ozdump is another process, so the handle has to be released, and everything written, before it
  // opens the file.
  ASSERT_TRUE(dax_release(h));
}

// "TIME" holds the place of the time stamp line, so this text has to go through with_time before
// it is compared.
const std::string headers_view =
    "file header\n"
    "  magic: 0x0150\n"
    "  section count: 3\n"
    "TIME"
    "  symbol table offset: 216\n"
    "  symbol count: 12\n"
    "  optional header size: 0\n"
    "  flags: 0x0200\n"
    "section 1 header\n"
    "  name: .text\n"
    "  physical address: 0x00000000\n"
    "  virtual address: 0x00000000\n"
    "  size: 8\n"
    "  contents offset: 140\n"
    "  relocations offset: 168\n"
    "  line numbers offset: 198\n"
    "  relocation count: 1\n"
    "  line number count: 3\n"
    "  flags: 0x00000020\n"
    "section 2 header\n"
    "  name: .data\n"
    "  physical address: 0x00000008\n"
    "  virtual address: 0x00000008\n"
    "  size: 20\n"
    "  contents offset: 148\n"
    "  relocations offset: 178\n"
    "  line numbers offset: 0\n"
    "  relocation count: 2\n"
    "  line number count: 0\n"
    "  flags: 0x00000040\n"
    "section 3 header\n"
    "  name: .bss\n"
    "  physical address: 0x0000001c\n"
    "  virtual address: 0x0000001c\n"
    "  size: 4\n"
    "  contents offset: 0\n"
    "  relocations offset: 0\n"
    "  line numbers offset: 0\n"
    "  relocation count: 0\n"
    "  line number count: 0\n"
    "  flags: 0x00000082\n";

// Offsets count from the start of the section, not from its address: .data lies at 8, yet its dump
// begins at 0.
const std::string contents_view =
    "section 1 contents (.text)\n"
    "  00000000  4e b9 00 00 00 00 4e 75\n"
    "section 2 contents (.data)\n"
    "  00000000  00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
    "  00000010  10 11 12 13\n"
    "section 3 contents (.bss)\n"
    "  none\n";

// Symbols appear with index and name. Type 69 is the 0x45 given to the encoder.
const std::string relocations_view =
    "section 1 relocations (.text)\n"
    "  [0] address: 0x00000002, symbol: 11 (ext), type: 17 (32)\n"
    "section 2 relocations (.data)\n"
    "  [0] address: 0x00000008, symbol: 4 (.text), type: 17 (32)\n"
    "  [1] address: 0x00000010, symbol: 11 (ext), type: 69 (-32)\n";

const std::string line_numbers_view =
    "section 1 line numbers (.text)\n"
    "  [0] function: symbol 2 (a_long_function)\n"
    "  [1] address: 0x00000000, line: 3\n"
    "  [2] address: 0x00000006, line: 4\n";

const std::string symbols_view =
    "symbols\n"
    "  [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1\n"
    "  [1] aux file name: a_rather_long_source.s (string offset 4)\n"
    "  [2] name: a_long_function (string offset 27), value: 0x00000000, section: 1 (.text), type: 0x0020, class: 2 (external), aux: 1\n"
    "  [3] aux tag index: 0, function size: 8, line pointer: 198, end index: 6, tv index: 0\n"
    "  [4] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1\n"
    "  [5] aux section length: 8, relocations: 1, line numbers: 3\n"
    "  [6] name: .data, value: 0x00000008, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1\n"
    "  [7] aux section length: 20, relocations: 2, line numbers: 0\n"
    "  [8] name: .bss, value: 0x0000001c, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1\n"
    "  [9] aux section length: 4, relocations: 0, line numbers: 0\n"
    "  [10] name: counters, value: 0x0000001c, section: 3 (.bss), type: 0x0004, class: 2 (external), aux: 0\n"
    "  [11] name: ext, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0\n";

// The offsets count from the start of the table, size field included, so the first string is at 4
// and the second at 4 + 23 = 27.
const std::string strings_view =
    "string table (size 43)\n"
    "  4: a_rather_long_source.s\n"
    "  27: a_long_function\n";

std::string with_time(std::string headers, bool shown) {
  // The inserted line brings its own line end, so with `shown` false the line vanishes whole.
  // Without the marker, find gives npos and replace throws.
  headers.replace(headers.find("TIME"), 4, shown ? "  time stamp: 1234567890\n" : "");
  return headers;
}

class ozdump_test : public testing::Test {
 protected:
  // Each test gets a directory and a sample of its own, so it may add or damage files freely.
  void SetUp() override {
    object = dir.file("sample.o");
    write_sample(object);
  }
  scratch_dir dir;
  std::string object;
};

TEST_F(ozdump_test, prints_every_part_by_default) {
  run_result r = run_ozdump(dir, {"-t", object});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, with_time(headers_view, false) + contents_view + relocations_view +
                       line_numbers_view + symbols_view + strings_view);
}

TEST_F(ozdump_test, options_choose_parts_in_a_fixed_order) {
  struct row {
    std::vector<std::string> options;
    std::string expected;
  };
  // The rows also show that letters can share one dash, that "-Sr" still prints relocations before
  // strings, and that -t changes nothing but the headers.
  const row rows[] = {
      {{"-h"}, with_time(headers_view, true)},
      {{"-t", "-h"}, with_time(headers_view, false)},
      {{"-s"}, contents_view},
      {{"-r"}, relocations_view},
      {{"-l"}, line_numbers_view},
      {{"-y"}, symbols_view},
      {{"-S"}, strings_view},
      {{"-Sr"}, relocations_view + strings_view},
      {{"-y", "-l", "-t"}, line_numbers_view + symbols_view},
  };
  for (const row& r : rows) {
    std::vector<std::string> args = r.options;
    args.push_back(object);
    SCOPED_TRACE(args[0]);
    run_result result = run_ozdump(dir, args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, r.expected);
  }
}

TEST_F(ozdump_test, parts_without_entries_say_so) {
  std::string empty = dir.file("empty.o");
  // Only a file header of 20 bytes, with no sections and no symbols.
  write_file(empty, packer{}.u16(0x150).u16(0).u32(0).u32(0).u32(0).u16(0).u16(0x204).out);
  run_result r = run_ozdump(dir, {"-t", "-srlyS", empty});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "section contents: none\n"
            "relocations: none\n"
            "line numbers: none\n"
            "symbols: none\n"
            "string table: none\n");
}

TEST_F(ozdump_test, bad_input_gives_a_message_and_status_1) {
  bytes full = read_file(object);
  std::string cut = dir.file("cut.o");
  // Byte 300 lies inside the symbol table (216 to 432): the headers and section contents are
  // whole, and only the table runs over the end.
  write_file(cut, bytes(full.begin(), full.begin() + 300));
  std::string text = dir.file("text.o");
  // 28 bytes are more than a file header needs, so the magic is what fails: "he" read most
  // significant byte first is 0x6865.
  write_file(text, packer{}.name("hello, this is not an object", 28).out);
  std::string missing = dir.file("missing.o");
  struct row {
    std::vector<std::string> args;
    std::string err;
  };
  const row rows[] = {
      {{cut}, "ozdump: " + cut + ": 12 symbol-table entries at offset 216 run past the end of the file\n"},
      {{text}, "ozdump: " + text + ": not a COFF object for the m68k (magic 0x6865, expected 0x0150)\n"},
      {{missing}, "ozdump: " + missing + ": " + std::strerror(ENOENT) + "\n"},
      {{"-x", object}, "ozdump: unknown option '-x'\nusage: ozdump [-t] [-h] [-s] [-r] [-l] [-y] [-S] FILE...\n"
       "       ozdump -d [--syntax=mit|motorola] [--cpu=LIST] [--start=ADDRESS] FILE...\n"},
      {{"-t"}, "ozdump: no input file\nusage: ozdump [-t] [-h] [-s] [-r] [-l] [-y] [-S] FILE...\n"
       "       ozdump -d [--syntax=mit|motorola] [--cpu=LIST] [--start=ADDRESS] FILE...\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args[0]);
    run_result result = run_ozdump(dir, r.args);
    EXPECT_EQ(result.status, 1);
    // Nothing may be printed before an error, not even for the cut file, whose headers could still
    // be read.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, r.err);
  }
}

TEST_F(ozdump_test, several_files_are_named_and_a_bad_one_does_not_stop_the_rest) {
  std::string missing = dir.file("missing.o");
  run_result r = run_ozdump(dir, {"-S", missing, object});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ozdump: " + missing + ": " + std::strerror(ENOENT) + "\n");
  // The heading appears although only one of the two files could be dumped.
  EXPECT_EQ(r.out, object + ":\n" + strings_view);
}

TEST_F(ozdump_test, damaged_objects_never_crash_the_dump) {
  const bytes full = read_file(object);
  // The fixed seed repeats the same damage on each run, so a reported round can be reproduced.
  std::mt19937 random(2024);
  std::string damaged = dir.file("damaged.o");
  int dumped = 0;
  for (int round = 0; round < 150; ++round) {
    bytes image = full;
    // Changes at most four bytes, as a position can come up twice. Every fifth round also cuts the
    // file, possibly down to nothing.
    for (int f = 0; f < 4; ++f) image[random() % image.size()] = static_cast<unsigned char>(random());
    if (round % 5 == 0) image.resize(random() % image.size());
    write_file(damaged, image);
    run_result r = run_ozdump(dir, {"-t", damaged});
    // A run ended by a signal has status -1 and fails here.
    ASSERT_TRUE(r.status == 0 || r.status == 1) << "round " << round << ": status " << r.status;
    if (r.status == 0) {
      ++dumped;
      EXPECT_EQ(r.err, "");
      // Every line is clean text: printable, no trailing blank.
      for (std::size_t start = 0; start < r.out.size();) {
        // Every line, the last one too, has to end in a line feed, whatever bytes the damaged
        // names hold.
        std::size_t end = r.out.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        std::string line = r.out.substr(start, end - start);
        EXPECT_FALSE(line.empty() || line.back() == ' ') << line;
        for (unsigned char c : line) ASSERT_TRUE(c >= 0x20 && c < 0x7f) << line;
        start = end + 1;
      }
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err.rfind("ozdump: " + damaged + ": ", 0), 0u) << r.err;
    }
  }
  // If ozdump refused all the damaged files, the checks on the printed text would never run and
  // the test would prove little.
  EXPECT_GT(dumped, 0);
}

}  // namespace
