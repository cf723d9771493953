// The UTF-8 letter model, beside the byte model of letters.h: what it asks for
// there, from Unicode's data (utf8proc). Every ASCII answer is the byte
// model's; the characters of two bytes and more are read here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dictionary/letters.h"
#include "dictionary/table.h"

// U+2019, the right single quote: between letters, an apostrophe.
constexpr int32_t kRightQuote = 0x2019;

// One character read: its code point and its bytes. A malformed byte is one
// character of its own (Code -1, Length 1); Length 0 says the bytes at hand
// begin a well-formed sequence that they cut short.
struct Utf8Char {
  int32_t Code = -1;
  uint8_t Length = 1;
};

// The character at P, of the N bytes there (N at least 1): no overlong form,
// no surrogate, nothing past U+10FFFF.
Utf8Char ReadUtf8Slow(const unsigned char* p, size_t n);
inline Utf8Char ReadUtf8(const unsigned char* p, size_t n) {
  // The common cases first: ASCII, and two bytes (Latin, Greek, Cyrillic).
  if (p[0] < 0x80) return {p[0], 1};
  if (p[0] >= 0xC2 && p[0] <= 0xDF && n >= 2 && (p[1] & 0xC0) == 0x80)
    return {static_cast<int32_t>((p[0] & 0x1F) << 6 | (p[1] & 0x3F)), 2};
  return ReadUtf8Slow(p, n);
}

// Writes CODE's bytes at OUT (room for 4); gives their count.
size_t WriteUtf8(int32_t code, char* out);

// True for a letter or a mark (Unicode general categories L and M): a word
// character of two bytes or more.
bool IsLetterOrMark(int32_t code);

// CODE by Unicode's simple lower-case mapping, and by its simple upper-case one.
int32_t FoldChar(int32_t code);
int32_t RaiseChar(int32_t code);

// A capital: one that folds to another; a small: one that raises to another.
inline bool IsCapitalChar(int32_t code) { return FoldChar(code) != code; }
inline bool IsSmallChar(int32_t code) { return RaiseChar(code) != code; }

// Writes TERM at OUT (room for RaisedBound(TERM)) in STYLE, its first character
// raised or all of them; a Dutch term (DUTCH) that starts with "ij" has both
// raised. A malformed byte is copied. Gives the bytes written.
size_t WriteTermUtf8(std::string_view term, TermStyle style, bool dutch, char* out);

// The most bytes WriteTermUtf8 can write for TERM in any style.
size_t RaisedBound(std::string_view term);

// True when WriteTermUtf8 writes TERM in STYLE as the byte model does (only
// a..z raised), so that the fast run may write it.
bool RaisesAsBytes(std::string_view term, bool dutch, bool keep_case);

// The characters of S, a malformed byte counted as one.
size_t CountChars(std::string_view s);

// Where character number CHARS of S starts (S's size when it has fewer).
size_t CharOffset(std::string_view s, size_t chars);

// True when S is well-formed UTF-8 in Unicode's composed form (NFC).
bool IsComposed(std::string_view s);

// True for a well-formed character of two bytes or more that the UTF-8
// model reads as a delimiter (neither a letter nor a mark).
bool IsWideDelimiter(int32_t code);
