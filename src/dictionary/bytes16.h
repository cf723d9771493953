// Up to 16 bytes of a dictionary line taken at once. Every function reads 16
// bytes at P, so the caller keeps them readable past the end of what it looks
// at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// 16 bytes of 0xFF, then 16 of 0: the 16 from 16 - N on keep the first N.
alignas(32) inline constexpr unsigned char kKeepFirst[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The 8 bytes at P, in memory order.
inline uint64_t LoadWord8(const void* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  return x;
}

// The first N (0 to 16) bytes at P as two words A and B in memory order, zero
// padded.
inline void LoadBytes16(const char* p, size_t n, uint64_t* a, uint64_t* b) {
  const unsigned char* keep = kKeepFirst + 16 - n;
  *a = LoadWord8(p) & LoadWord8(keep);
  *b = LoadWord8(p + 8) & LoadWord8(keep + 8);
}

// Bit I set for each byte I of the 16 at P that is C, eight bytes at a time.
inline uint32_t BytesEqual16Words(const char* p, char c) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  uint32_t bits = 0;
  for (int half = 0; half < 2; ++half) {
    uint64_t x = LoadWord8(p + 8 * half);
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    x = __builtin_bswap64(x);  // byte I of memory as byte I of the value
#endif
    uint64_t t = x ^ (0x0101010101010101ull * static_cast<unsigned char>(c));
    uint64_t zero = ~(((t & kLow7) + kLow7) | t | kLow7);  // 0x80 in each byte of T that is 0, exactly
    // Gathers the top bit of byte I into bit 56 + I.
    bits |= static_cast<uint32_t>(((zero >> 7) * 0x0102040810204080ull) >> 56) << (8 * half);
  }
  return bits;
}

// Bit I set for each byte I among the first N (0 to 16) at P that is C.
inline uint32_t BytesEqual16(const char* p, size_t n, char c) {
#if defined(__SSE2__)
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(c))));
#else
  uint32_t bits = BytesEqual16Words(p, c);
#endif
  return bits & ((1u << n) - 1);
}
