// Scrubber throughput: generates a few MB of typical assembly source (labels,
// instructions with blanks and comments, strings, character constants, line
// markers, block comments) and times the scrubber over it, raw blocks of 32 KB
// in and a 32 KB output block out, against two block copy loops over the same
// raw blocks into the same output block: one that copies byte by byte (one
// load and one store per byte, kept from being turned into a library copy or
// vector code, the fair baseline for a loop that looks at every byte) and
// memcpy (for reference).
//
// Usage: scrub_bench [megabytes] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assembler/core/scrubber.h"

namespace {

constexpr std::size_t block = 32768;

std::string generate(std::size_t bytes) {
  static const char* const lines[] = {
      "  movel  d0 , d1   | copy the count\n",
      "loop%u: subql #1,d0\n",
      "\tbne\tloop%u\t\t| again\n",
      "# %u \"source.c\" 1\n",
      "  .ascii \"text with | and ; inside\\n\"\n",
      "  moveq #'A , d%u\n",
      "  lea  (a0,d1.w*4) , a2 /* scaled index */\n",
      "  movem.l d2-d7/a2-a6,-(sp)\n",
      "| a whole-line comment about nothing in particular\n",
      "  .long  label_%u + 4 , 0x1234 ; .word 7\n",
      "\n",
  };
  std::string text;
  text.reserve(bytes + 128);
  char line[128];
  for (unsigned i = 0; text.size() < bytes; ++i) {
    std::snprintf(line, sizeof line, lines[(i * 7 + i / 11) % 11], i % 8);
    text += line;
  }
  return text;
}

struct source {
  const std::string* text;
  std::size_t pos = 0;
  static std::size_t read(void* context, const char** out) {
    auto* self = static_cast<source*>(context);
    std::size_t n = std::min(block, self->text->size() - self->pos);
    *out = self->text->data() + self->pos;
    self->pos += n;
    return n;
  }
};

// Copies one byte per step. The attribute and the pragma keep the compiler
// from replacing the loop with a call of the library copy or with vector
// code, either of which would make it the memcpy figure again.
__attribute__((noinline, no_builtin("memcpy"))) void copy_bytes(char* to, const char* from,
                                                              std::size_t n) {
#pragma clang loop vectorize(disable) interleave(disable)
  for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs every raw block of `text` through `copy` into `out` and returns the
// time; `check` gets a sum of sampled output bytes so the copies stay alive.
template <typename copier>
double time_copy(const std::string& text, std::vector<char>& out, copier copy, std::size_t& check) {
  source s{&text};
  auto start = std::chrono::steady_clock::now();
  const char* p;
  std::size_t n;
  while ((n = source::read(&s, &p)) > 0) {
    copy(out.data(), p, n);
    check += n + static_cast<unsigned char>(out[n / 2]);
  }
  return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  std::string text = generate(megabytes << 20);
  std::vector<char> out(block);
  double mb = static_cast<double>(text.size()) / (1 << 20);

  double best_scrub = 1e9, best_bytes = 1e9, best_memcpy = 1e9;
  std::size_t scrubbed = 0, check = 0;
  for (int r = 0; r < rounds; ++r) {
    scrubber_init(false, m68k_scrubber_chars);
    source s{&text};
    auto start = std::chrono::steady_clock::now();
    std::size_t total = 0, n;
    while ((n = scrubber_run(source::read, &s, out.data(), block)) > 0) total += n;
    best_scrub = std::min(best_scrub, seconds_since(start));
    scrubbed = total;

    best_bytes = std::min(best_bytes, time_copy(text, out, copy_bytes, check));
    best_memcpy = std::min(best_memcpy, time_copy(
                                            text, out,
                                            [](char* to, const char* from, std::size_t n) {
                                              std::memcpy(to, from, n);
                                            },
                                            check));
  }
  std::printf("input %.1f MB, scrubbed output %.1f MB (checksum %zu)\n", mb,
              static_cast<double>(scrubbed) / (1 << 20), check);
  std::printf("scrubber:        %9.1f MB/s\n", mb / best_scrub);
  std::printf("byte copy loop:  %9.1f MB/s  (scrubber takes %.2f x its time)\n", mb / best_bytes,
              best_scrub / best_bytes);
  std::printf("memcpy:          %9.1f MB/s  (scrubber takes %.2f x its time)\n", mb / best_memcpy,
              best_scrub / best_memcpy);
  return 0;
}
