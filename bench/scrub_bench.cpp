// Scrubber throughput: generates a few MB of typical assembly source (labels,
// instructions with blanks and comments, strings, character constants, line
// markers, block comments) and times the scrubber over it in 32 KB blocks,
// against a plain block copy loop over the same blocks.
//
// Usage: scrub_bench [megabytes] [rounds]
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

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  std::string text = generate(megabytes << 20);
  std::vector<char> out(block);
  double mb = static_cast<double>(text.size()) / (1 << 20);

  double best_scrub = 1e9, best_copy = 1e9;
  std::size_t scrubbed = 0, copied = 0;
  for (int r = 0; r < rounds; ++r) {
    scrubber_init(false, m68k_scrubber_chars);
    source s{&text};
    auto start = std::chrono::steady_clock::now();
    std::size_t total = 0, n;
    while ((n = scrubber_run(source::read, &s, out.data(), block)) > 0) total += n;
    best_scrub = std::min(best_scrub, seconds_since(start));
    scrubbed = total;

    source c{&text};
    start = std::chrono::steady_clock::now();
    total = 0;
    const char* p;
    while ((n = source::read(&c, &p)) > 0) {
      std::memcpy(out.data(), p, n);
      total += n + static_cast<unsigned char>(out[n / 2]);  // keep the copy alive
    }
    best_copy = std::min(best_copy, seconds_since(start));
    copied = total;
  }
  std::printf("input %.1f MB, scrubbed output %.1f MB (checksum %zu)\n", mb,
              static_cast<double>(scrubbed) / (1 << 20), copied);
  std::printf("scrubber:        %8.1f MB/s\n", mb / best_scrub);
  std::printf("block copy loop: %8.1f MB/s\n", mb / best_copy);
  std::printf("ratio:           %8.1f x\n", best_scrub / best_copy);
  return 0;
}
