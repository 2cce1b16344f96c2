#include "assembler/core/page_memory.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace page_memory {

#if defined(__linux__) && defined(MAP_ANONYMOUS) && defined(MADV_HUGEPAGE)

char* map(std::size_t bytes, std::size_t& mapped) {
  mapped = 0;
  if (bytes > SIZE_MAX - 2 * huge_page_bytes) return nullptr;
  // A huge page must start at a multiple of its size: map one more, then
  // give back the part before the first such boundary and after the end.
  const std::size_t rounded = (bytes + huge_page_bytes - 1) & ~(huge_page_bytes - 1);
  const std::size_t span = rounded + huge_page_bytes;
  void* area = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  auto* base = static_cast<char*>(area);
  const auto address = reinterpret_cast<std::uintptr_t>(base);
  const std::size_t head = ((address + huge_page_bytes - 1) & ~(huge_page_bytes - 1)) - address;
  if (head) munmap(base, head);
  if (huge_page_bytes - head) munmap(base + head + rounded, huge_page_bytes - head);
  // Only advice: without huge pages the area works the same.
  madvise(base + head, rounded, MADV_HUGEPAGE);
  mapped = rounded;
  return base + head;
}

void unmap(char* base, std::size_t mapped) {
  if (base && mapped) munmap(base, mapped);
}

#else

char* map(std::size_t, std::size_t& mapped) {
  mapped = 0;
  return nullptr;
}

void unmap(char*, std::size_t) {}

#endif

}  // namespace page_memory
