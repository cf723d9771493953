// What a letter is, in one place: which bytes make words, which end them,
// what a capital is, how a word is folded and a term raised, and how a word's
// capitals choose the style of its term. The scanner, its fast run (through
// translate/swar.h), the word's lookup (translate/word.h) and the checker all
// read these, so that the text and the dictionary agree on every byte.
//
// This is the byte model: one byte is one character, A..Z are the capitals.
// A second letter model (UTF-8 text, translate/utf8.h) keeps every ASCII
// answer given here and provides, for the characters of two bytes and more:
// - where a character ends, and what a malformed byte is (a word character
//   of its own, copied unchanged);
// - its class: a word character (a letter or a mark) or a delimiter that is
//   copied through (punctuation, symbols, spaces), never a line end, so that
//   pieces are still cut only at the delimiters of ByteClassTable;
// - whether it is a capital, its fold (the word's key) and its raise (a
//   term's first character, or all of them under the kept style);
// - the same KeptStyle rule, fed with its own count of capitals and smalls.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// What a byte is to the scanner.
enum ByteClass : uint8_t { kWordChar, kDelimiter, kLineEnd };

// The bytes that end a word besides the line ends: a blank, punctuation,
// digits. Every other byte is a word character, a ' # $ % & and the controls
// included.
inline constexpr std::string_view kDelimiterBytes = " ,;:.?!()-+*/=\"<>0123456789";

constexpr unsigned char kCrByte = 13, kLfByte = 10;

// True for a byte of kDelimiterBytes.
constexpr bool IsDelimiterByte(unsigned char c) {
  for (char d : kDelimiterBytes)
    if (static_cast<unsigned char>(d) == c) return true;
  return false;
}

// The class of every byte: in CR LF text (LF_TEXT false) CR ends a line and LF
// is a word character; in LF text LF ends a line and CR is a delimiter.
constexpr std::array<ByteClass, 256> ByteClassTable(bool lf_text) {
  std::array<ByteClass, 256> table{};
  for (char d : kDelimiterBytes) table[static_cast<unsigned char>(d)] = kDelimiter;
  if (lf_text) {
    table[kLfByte] = kLineEnd;
    table[kCrByte] = kDelimiter;
  } else {
    table[kCrByte] = kLineEnd;
  }
  return table;
}

// Every byte that ends a word is below this one, in both tables: the fast
// run finds a word's end by testing for it alone (LowBytes in swar.h).
constexpr unsigned char kLowestHigh = 0x40;
constexpr bool WordEndsAreLow() {
  for (bool lf : {false, true}) {
    std::array<ByteClass, 256> t = ByteClassTable(lf);
    for (unsigned c = kLowestHigh; c < 256; ++c)
      if (t[c] != kWordChar) return false;
  }
  return true;
}
static_assert(WordEndsAreLow(), "the fast run finds word ends among the bytes below 0x40");

// The capitals and the smalls: a capital folds to its small by the case bit.
constexpr unsigned char kFirstCapital = 'A', kLastCapital = 'Z';
constexpr unsigned char kFirstSmall = 'a', kLastSmall = 'z';
constexpr unsigned char kCaseBit = 0x20;
static_assert(kFirstSmall - kFirstCapital == kCaseBit && kLastSmall - kLastCapital == kCaseBit,
              "a small is its capital and the case bit");

// True for A..Z.
constexpr bool IsCapital(unsigned char c) { return static_cast<unsigned>(c - kFirstCapital) <= 25u; }

// True for a..z.
constexpr bool IsSmall(unsigned char c) { return static_cast<unsigned>(c - kFirstSmall) <= 25u; }

// C with A..Z folded to a..z: a word's key.
constexpr unsigned char FoldByte(unsigned char c) {
  return static_cast<unsigned char>(IsCapital(c) ? c + kCaseBit : c);
}

// C with a..z raised to A..Z: a term written with capitals.
constexpr unsigned char RaiseByte(unsigned char c) { return static_cast<unsigned char>(IsSmall(c) ? c - kCaseBit : c); }

// How a found word's term is written.
enum class TermStyle : uint8_t {
  kAsStored,
  kFirstRaised,  // its first letter raised
  kAllRaised,    // every letter raised
};

// The style a word's term is written in when capitals are folded: the first
// letter raised when the word had a capital anywhere.
constexpr TermStyle FoldedStyle(bool any_capital) {
  return any_capital ? TermStyle::kFirstRaised : TermStyle::kAsStored;
}

// The style a word's term is written in when capitals are kept: all raised for
// a word of capitals only (two at least), the first raised for one that
// begins with a capital, else as stored. CAPITALS may be counted up to 2.
constexpr TermStyle KeptStyle(bool first_capital, unsigned capitals, bool has_small) {
  if (capitals >= 2 && !has_small) return TermStyle::kAllRaised;
  return first_capital ? TermStyle::kFirstRaised : TermStyle::kAsStored;
}
