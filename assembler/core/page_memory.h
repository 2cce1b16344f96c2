// Large zero-filled areas mapped straight from the system, each starting on
// a huge-page boundary and advised to be backed by huge pages where the host
// offers them: one fault (and one page of tables) per 2 MB instead of one
// per 4 KB, which is most of the system time of a large run. Smaller areas,
// or hosts without such mappings, are left to the heap by the callers.
#pragma once

#include <cstddef>

namespace page_memory {

// Areas from this size up are worth mapping on their own.
constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;

// Maps at least `bytes` zero-filled bytes; returns null where mapping is not
// available or fails. `mapped` gets the size to give back to `unmap`.
char* map(std::size_t bytes, std::size_t& mapped);
void unmap(char* base, std::size_t mapped);

}  // namespace page_memory
