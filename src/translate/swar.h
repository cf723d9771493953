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

// 0x80 in each byte of X that is C, exactly.
inline uint64_t BytesEqual(uint64_t x, uint8_t c) {
  const uint64_t t = x ^ kEach(c);
  return ~(((t & kEach(0x7F)) + kEach(0x7F)) | t | kEach(0x7F));
}

// The length of the UTF-8 delimiter that the 3 readable bytes at P start
// with, among those French and Dutch text hold most (no-break spaces, « »,
// ‘ ’ “ ”, – —, …), or 0: the fast run copies these, and every other
// character from 0x80 up is left to the UTF-8 path.
inline size_t CommonWideDelimiter(const unsigned char* p) {
  if (p[0] == 0xC2) return p[1] == 0xA0 || p[1] == 0xAB || p[1] == 0xBB ? 2 : 0;
  if (p[0] != 0xE2 || p[1] != 0x80) return 0;
  switch (p[2]) {
    case 0x93:
    case 0x94:
    case 0x98:
    case 0x99:
    case 0x9C:
    case 0x9D:
    case 0xA6:
    case 0xAF:
      return 3;
    default:
      return 0;
  }
}

// The UTF-8 letters of Latin-1 (U+00C0 to U+00FF but for the signs × and
// ÷) are the pairs C3 xx. In W, a word read at P (ReadShortWord) with a byte
// from 0x80 up: folds the capitals among such pairs (C3 80 to C3 9E: the
// second byte gains 0x20, as Unicode's lower-case mapping has it). A word
// that a common wide delimiter ends (CommonWideDelimiter) is cut before it,
// and *CUT set (not at ’, which may be an apostrophe). False, W as it was, when another byte from 0x80 up comes
// first: the word is for the UTF-8 path.
__attribute__((always_inline)) inline bool FoldLatinWord(ShortWord& w, const unsigned char* p, bool* cut) {
  uint64_t a = w.A, b = w.B;
  const uint64_t lead_a = BytesEqual(a, 0xC3), lead_b = BytesEqual(b, 0xC3);
  const uint64_t cont_a = a & ~(a << 1) & kEach(0x80), cont_b = b & ~(b << 1) & kEach(0x80);
  const uint64_t signs_a = (BytesEqual(a, 0x97) | BytesEqual(a, 0xB7)) & cont_a;
  const uint64_t signs_b = (BytesEqual(b, 0x97) | BytesEqual(b, 0xB7)) & cont_b;
  // A second byte right after a lead, a lead right before one.
  const uint64_t second_a = cont_a & (lead_a << 8) & ~signs_a;
  const uint64_t second_b = cont_b & ((lead_b << 8) | (lead_a >> 56)) & ~signs_b;
  const uint64_t first_a = lead_a & ((second_a >> 8) | (second_b << 56)), first_b = lead_b & (second_b >> 8);
  const uint64_t bad_a = a & kEach(0x80) & ~(first_a | second_a), bad_b = b & kEach(0x80) & ~(first_b | second_b);
  uint64_t keep_a = ~uint64_t{0}, keep_b = ~uint64_t{0};
  if ((bad_a | bad_b) != 0) {
    const size_t at = bad_a != 0 ? static_cast<size_t>(__builtin_ctzll(bad_a)) >> 3
                                 : 8 + (static_cast<size_t>(__builtin_ctzll(bad_b)) >> 3);
    // ’ after a letter may be an apostrophe: the UTF-8 path tells.
    if (at == 0 || CommonWideDelimiter(p + at) == 0 || (p[at] == 0xE2 && p[at + 2] == 0x99)) return false;
    keep_a = at >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * at)) - 1;
    keep_b = at <= 8 ? 0 : (uint64_t{1} << (8 * (at - 8))) - 1;
    w.Length = at;
    *cut = true;
  }
  // Capitals: a second byte from 0x80 to 0x9E, bit 5 clear, not 0x9F (ß).
  const uint64_t caps_a = second_a & ~(a << 2) & ~BytesEqual(a, 0x9F) & keep_a;
  const uint64_t caps_b = second_b & ~(b << 2) & ~BytesEqual(b, 0x9F) & keep_b;
  w.CapsA &= keep_a;
  w.CapsB &= keep_b;
  w.A = (a | caps_a >> 2) & keep_a;
  w.B = (b | caps_b >> 2) & keep_b;
  w.Capital = (w.CapsA | w.CapsB | caps_a | caps_b) != 0;
  return true;
}
