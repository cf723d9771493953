// Byte tests on eight bytes at once, in a 64-bit word (little-endian byte
// order: byte 0 is the lowest). Each mask has 0x80 in the bytes that pass.
#pragma once

#include <cstdint>
#include <cstring>

#include "dictionary/letters.h"

// Byte B in each of the eight bytes.
constexpr uint64_t kEach(uint8_t b) { return 0x0101010101010101ull * b; }

// The bytes below 0x40 (kLowestHigh): every byte that can end a word is one,
// and so are a few word characters (controls, # $ % & '), which the caller
// tells apart.
static_assert(kLowestHigh == 0x40, "two top bits clear: tested with one shift");
inline uint64_t LowBytes(uint64_t x) { return ~(x | (x << 1)) & kEach(0x80); }

// The bytes from FIRST to LAST (both below 0x80).
template <unsigned char kFirst, unsigned char kLast>
inline uint64_t BytesBetween(uint64_t x) {
  static_assert(kFirst <= kLast && kLast < 0x80, "a range of ASCII bytes");
  uint64_t low7 = x & kEach(0x7F);
  uint64_t from_first = low7 + kEach(0x80 - kFirst);
  uint64_t past_last = low7 + kEach(0x80 - kLast - 1);
  return (from_first ^ past_last) & ~x & kEach(0x80);
}

// The bytes that are capitals (IsCapital), eight at once.
inline uint64_t CapitalBytes(uint64_t x) { return BytesBetween<kFirstCapital, kLastCapital>(x); }

// The bytes that are smalls (IsSmall), eight at once.
inline uint64_t SmallBytes(uint64_t x) { return BytesBetween<kFirstSmall, kLastSmall>(x); }

// X with every small raised (RaiseByte), eight at once; a mask's 0x80 moved
// down to the case bit.
static_assert(kCaseBit == 0x80 >> 2, "the case bit is a mask's bit shifted by two");
inline uint64_t RaiseBytes(uint64_t x) { return x - (SmallBytes(x) >> 2); }

// X with every capital folded (FoldByte), given its capitals' mask CAPS.
inline uint64_t FoldBytes(uint64_t x, uint64_t caps) { return x | (caps >> 2); }

// The eight bytes at P, wherever they are aligned.
inline uint64_t Load8(const unsigned char* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  return x;
}

// A word of at most 15 bytes read at once: its bytes folded, zero padded.
struct ShortWord {
  uint64_t A = 0, B = 0;  // bytes 0..7 and 8..15
  size_t Length = 0;
  bool Capital = false;
  uint64_t CapsA = 0, CapsB = 0;  // 0x80 in each byte that was A..Z
};

// Reads the word at P (16 bytes readable there, P a word character) when a
// byte below 0x40 ends it within them: the byte at P + Length is then the
// first such byte, which the caller checks is really a word's end. False
// when all 16 are above. The next word's position waits on this, so it is
// kept to a few fast operations on one load.
inline bool ReadShortWord(const unsigned char* p, ShortWord& w) {
  uint64_t a = Load8(p), b = 0;
  size_t n;
  if (uint64_t low = LowBytes(a)) {
    n = static_cast<size_t>(__builtin_ctzll(low)) >> 3;
    a &= (1ull << (8 * n)) - 1;
  } else {
    b = Load8(p + 8);
    low = LowBytes(b);
    if (low == 0) return false;
    n = 8 + (static_cast<size_t>(__builtin_ctzll(low)) >> 3);
    b &= (1ull << (8 * (n - 8))) - 1;
  }
  uint64_t caps_a = CapitalBytes(a), caps_b = CapitalBytes(b);
  w.A = FoldBytes(a, caps_a);
  w.B = FoldBytes(b, caps_b);
  w.Length = n;
  w.Capital = (caps_a | caps_b) != 0;
  w.CapsA = caps_a;
  w.CapsB = caps_b;
  return true;
}
