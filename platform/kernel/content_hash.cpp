// Content hashes: XXH64 (seed 0) over the bytes, eight at a time in four lanes, so that a
// 64 KB file costs a few microseconds where a byte-wise hash took a tenth of a millisecond.
#include <algorithm>
#include <cstring>

#include "win/kernel.h"

namespace {

constexpr uint64_t P1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t P2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t P3 = 0x165667B19E3779F9ULL;
constexpr uint64_t P4 = 0x85EBCA77C2B2AE63ULL;
constexpr uint64_t P5 = 0x27D4EB2F165667C5ULL;
constexpr size_t STRIPE = 32;

uint64_t Rotl(uint64_t x, int r) {
  return (x << r) | (x >> (64 - r));
}

// Little-endian loads; any alignment.
uint64_t Load64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

uint64_t Load32(const unsigned char* p) {
  return static_cast<uint64_t>(p[0]) | static_cast<uint64_t>(p[1]) << 8 |
         static_cast<uint64_t>(p[2]) << 16 | static_cast<uint64_t>(p[3]) << 24;
}

uint64_t Round(uint64_t lane, uint64_t input) {
  lane += input * P2;
  return Rotl(lane, 31) * P1;
}

uint64_t Merge(uint64_t hash, uint64_t lane) {
  hash ^= Round(0, lane);
  return hash * P1 + P4;
}

// Bytes may come in pieces of any size (a file read in blocks); the result is that of
// all of them at once.
class ContentHashState {
 public:
  void Add(const unsigned char* p, size_t size) {
    total_ += size;
    if (held_ > 0) {
      size_t take = std::min(STRIPE - held_, size);
      std::memcpy(stripe_ + held_, p, take);
      held_ += take;
      p += take;
      size -= take;
      if (held_ < STRIPE) return;
      Stripes(stripe_, STRIPE);
      held_ = 0;
    }
    size_t whole = size - size % STRIPE;
    Stripes(p, whole);
    std::memcpy(stripe_, p + whole, size - whole);
    held_ = size - whole;
  }

  uint64_t Finish() const {
    uint64_t h = total_ >= STRIPE ? Rotl(lanes_[0], 1) + Rotl(lanes_[1], 7) + Rotl(lanes_[2], 12) +
                                        Rotl(lanes_[3], 18)
                                  : P5;
    if (total_ >= STRIPE)
      for (uint64_t lane : lanes_) h = Merge(h, lane);
    h += total_;
    const unsigned char* p = stripe_;
    size_t left = held_;
    for (; left >= 8; p += 8, left -= 8) h = Rotl(h ^ Round(0, Load64(p)), 27) * P1 + P4;
    if (left >= 4) {
      h = Rotl(h ^ (Load32(p) * P1), 23) * P2 + P3;
      p += 4;
      left -= 4;
    }
    for (; left > 0; ++p, --left) h = Rotl(h ^ (*p * P5), 11) * P1;
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
  }

 private:
  void Stripes(const unsigned char* p, size_t size) {
    uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
    for (const unsigned char* end = p + size; p < end; p += STRIPE) {
      a = Round(a, Load64(p));
      b = Round(b, Load64(p + 8));
      c = Round(c, Load64(p + 16));
      d = Round(d, Load64(p + 24));
    }
    lanes_[0] = a, lanes_[1] = b, lanes_[2] = c, lanes_[3] = d;
  }

  uint64_t lanes_[4] = {P1 + P2, P2, 0, 0 - P1};
  unsigned char stripe_[STRIPE] = {};
  size_t held_ = 0;
  uint64_t total_ = 0;
};

}  // namespace

uint64_t ContentHash(const void* bytes, size_t size) {
  ContentHashState hash;
  hash.Add(static_cast<const unsigned char*>(bytes), size);
  return hash.Finish();
}

BOOL FileContentHash(HFILE file, uint64_t* hash) {
  ContentHashState result;
  unsigned char buffer[16384];
  for (;;) {
    UINT got = _lread(file, buffer, sizeof buffer);
    if (got == static_cast<UINT>(HFILE_ERROR)) return FALSE;
    if (got == 0) break;
    result.Add(buffer, got);
  }
  *hash = result.Finish();
  return TRUE;
}
