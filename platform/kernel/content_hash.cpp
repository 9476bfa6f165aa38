// Content hashes: XXH3 (64 bits) from the system's xxHash library. Nothing stored outlives
// the program version that wrote it, so the function may change with the library.
#include <unistd.h>

#include <cerrno>
#include <memory>

#define XXH_STATIC_LINKING_ONLY  // the streaming state may live on the stack
#include <xxhash.h>
// On x86 the library picks the widest vector unit at run time (AVX2 about three times as
// fast on 64 KB as its SSE2 default); the hash is the same.
#if (defined(__x86_64__) || defined(__i386__)) && __has_include(<xxh_x86dispatch.h>)
#include <xxh_x86dispatch.h>
#endif

#include "win/kernel.h"

namespace {

// A file the program writes fits in one read, which keeps a save's system calls few.
constexpr size_t READ_BLOCK = 65536;

}  // namespace

uint64_t ContentHash(const void* bytes, size_t size) {
  return XXH3_64bits(bytes, size);
}

BOOL FileContentHash(HFILE file, uint64_t* hash) {
  XXH3_state_t state;
  if (XXH3_64bits_reset(&state) != XXH_OK) return FALSE;
  // Kept for the thread's next file: saving hashes the file each time.
  static thread_local std::unique_ptr<char[]> buffer(new char[READ_BLOCK]);
  for (;;) {
    ssize_t got = read(file, buffer.get(), READ_BLOCK);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FALSE;
    if (got == 0) break;
    if (XXH3_64bits_update(&state, buffer.get(), static_cast<size_t>(got)) != XXH_OK) return FALSE;
  }
  *hash = XXH3_64bits_digest(&state);
  return TRUE;
}
