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

// A word of UTF-8 text read by ReadShortWord, once its Latin-1 letters are
// folded (FoldLatinWord).
struct LatinWord {
  uint64_t A = 0, B = 0;
  size_t Length = 0;
  bool Capital = false;
  bool Cut = false;     // a common wide delimiter ends it, at Length
  bool Folded = false;  // false: the word is for the UTF-8 path
  // Where its one ’ between letters starts (an apostrophe, read as ' in the
  // key), or -1.
  int Apostrophe = -1;
};

// The UTF-8 letters of Latin-1 (U+00C0 to U+00FF but for the signs × and
// ÷) are the pairs C3 xx. For W, a word read at P (ReadShortWord) with a byte
// from 0x80 up: its bytes with the capitals among such pairs folded (C3 80
// to C3 9E: the second byte gains 0x20, as Unicode's lower-case mapping has
// it). A word that a common wide delimiter ends (CommonWideDelimiter) is cut
// before it (not at ’, which may be an apostrophe). Not folded when another
// byte from 0x80 up comes first. Out of line: the fast run keeps the word of
// ASCII text in registers.
__attribute__((noinline)) inline LatinWord FoldLatinWord(const ShortWord& w, const unsigned char* p) {
  // A word has few such characters: each is looked at on its own, by a mask
  // of the places of the bytes from 0x80 up (bit I for byte I).
  auto places = [](uint64_t x) {
    return static_cast<uint32_t>((((x & kEach(0x80)) >> 7) * 0x0102040810204080ull) >> 56);
  };
  uint32_t high = places(w.A) | places(w.B) << 8;
  uint64_t fold[2] = {0, 0};
  LatinWord l;
  l.Capital = w.Capital;
  while (high != 0) {
    const size_t at = static_cast<size_t>(__builtin_ctz(high));
    const unsigned char second = p[at + 1];
    if (p[at] == 0xC3 && at + 1 < w.Length && (second & 0xC0) == 0x80 && (second & 0xDF) != 0x97) {
      if (second <= 0x9E) {
        // A capital: its second byte gains the case bit.
        l.Capital = true;
        fold[(at + 1) >> 3] |= uint64_t{kCaseBit} << (8 * ((at + 1) & 7));
      }
      high &= ~(3u << at);  // the pair
      continue;
    }
    const bool quote = at + 3 <= 16 && p[at] == 0xE2 && p[at + 1] == 0x80 && p[at + 2] == 0x99;
    if (quote && at > 0 && at + 3 < w.Length && l.Apostrophe < 0 && (p[at + 3] < 0x80 || p[at + 3] == 0xC3)) {
      // ’ between letters: an apostrophe (what follows it is checked as the rest is).
      l.Apostrophe = static_cast<int>(at);
      high &= ~(7u << at);
      continue;
    }
    // A delimiter is read only within the 16 bytes readable at P; ’ ends no
    // word here.
    if (at == 0 || at + 3 > 16 || quote || l.Apostrophe >= 0 || CommonWideDelimiter(p + at) == 0) return l;
    // A common wide delimiter ends the word.
    const uint64_t keep_a = at >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * at)) - 1;
    const uint64_t keep_b = at <= 8 ? 0 : (uint64_t{1} << (8 * (at - 8))) - 1;
    l.Length = at;
    l.A = (w.A | fold[0]) & keep_a;
    l.B = (w.B | fold[1]) & keep_b;
    // Its capitals again, now that the word is shorter.
    l.Capital = ((w.CapsA & keep_a) | (w.CapsB & keep_b) | (fold[0] & keep_a) | (fold[1] & keep_b)) != 0;
    l.Cut = true;
    l.Folded = true;
    return l;
  }
  l.A = w.A | fold[0];
  l.B = w.B | fold[1];
  l.Length = w.Length;
  l.Folded = true;
  return l;
}
