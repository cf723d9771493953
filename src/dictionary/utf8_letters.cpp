/*
 * Decodes, encodes, folds and measures UTF-8 text one character at a time, with utf8proc supplying
 * categories, case mappings and composition. ReadUtf8 answers ASCII and complete two-byte
 * characters itself and hands the rest to ReadUtf8Slow; the loops over a string then advance by
 * the Length they get. A Length of 0 means the bytes run out inside a character, so each of those
 * loops has to turn it into a step of 1 or a return, or it would never end. No state is kept
 * between calls.
 */
#include "dictionary/utf8_letters.h"

#include <utf8proc.h>

#include <cstdlib>
#include <cstring>

Utf8Char ReadUtf8Slow(const unsigned char* p, size_t n) {
  const unsigned c = p[0];
  if (c < 0x80) return {static_cast<int32_t>(c), 1};
  size_t length;
  int32_t code;
  unsigned lo = 0x80, hi = 0xBF;  // the second byte's range
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2, code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, code = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;  // no overlong form
    if (c == 0xED) hi = 0x9F;  // no surrogate
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, code = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    // 80..BF can only continue a character, C0 and C1 could only begin overlong forms, and F5 and
    // up would pass U+10FFFF.
    return {};
  }
  for (size_t i = 1; i < length; ++i) {
    // Tested before p[i] is read, so nothing past N is touched. E2 80 with N = 2 is cut short
    // (Length 0), while E2 41 is malformed at once (Length 1).
    if (i == n) return {-1, 0};
    const unsigned b = p[i];
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return {};
    // Each further byte adds six bits: E2 80 99 goes 0x02, 0x80, 0x2019.
    code = code << 6 | static_cast<int32_t>(b & 0x3F);
  }
  return {code, static_cast<uint8_t>(length)};
}

size_t WriteUtf8(int32_t code, char* out) {
  return static_cast<size_t>(utf8proc_encode_char(code, reinterpret_cast<utf8proc_uint8_t*>(out)));
}

bool IsLetterOrMark(int32_t code) {
  const utf8proc_category_t k = utf8proc_category(code);
  return k >= UTF8PROC_CATEGORY_LU && k <= UTF8PROC_CATEGORY_ME;
}

static_assert(UTF8PROC_CATEGORY_LU == 1 && UTF8PROC_CATEGORY_ME == 8, "letters then marks: Lu Ll Lt Lm Lo Mn Mc Me");

// A malformed byte's Code of -1 is below 0x80, so it is no wide delimiter.
bool IsWideDelimiter(int32_t code) { return code >= 0x80 && !IsLetterOrMark(code); }

int32_t FoldChar(int32_t code) {
  return code < 0x80 ? FoldByte(static_cast<unsigned char>(code)) : utf8proc_tolower(code);
}

int32_t RaiseChar(int32_t code) {
  return code < 0x80 ? RaiseByte(static_cast<unsigned char>(code)) : utf8proc_toupper(code);
}

namespace {
bool StartsWithIj(std::string_view term) { return term.size() >= 2 && term[0] == 'i' && term[1] == 'j'; }
}  // namespace

size_t WriteTermUtf8(std::string_view term, TermStyle style, bool dutch, char* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(term.data());
  const size_t n = term.size();
  // Counted in characters; n, a count of bytes, is never less than that, so it raises them all.
  size_t raise = style == TermStyle::kAllRaised ? n : style == TermStyle::kFirstRaised ? 1 : 0;
  if (raise == 1 && dutch && StartsWithIj(term)) raise = 2;
  size_t at = 0, written = 0, chars = 0;
  while (at < n) {
    Utf8Char c = ReadUtf8(p + at, n - at);
    if (c.Length == 0) c = Utf8Char{};  // a cut sequence at a term's end: its bytes are malformed
    // A malformed byte still counts in chars, so under kFirstRaised a bad first byte leaves the
    // letter after it unraised.
    if (c.Code >= 0 && chars < raise) {
      // The raised character may differ in size from the one read (U+0131, two bytes, becomes
      // "I"), so written and at advance separately.
      written += WriteUtf8(RaiseChar(c.Code), out + written);
    } else {
      std::memcpy(out + written, p + at, c.Length);
      written += c.Length;
    }
    at += c.Length;
    ++chars;
  }
  return written;
}

size_t RaisedBound(std::string_view term) {
  // A raised character takes at most 4 bytes.
  return kMostCharBytes * CountChars(term);
}

bool RaisesAsBytes(std::string_view term, bool dutch, bool keep_case) {
  if (term.empty()) return true;
  if (dutch && StartsWithIj(term)) return false;
  if (static_cast<unsigned char>(term[0]) >= 0x80) return false;
  // Without keep_case the first bytes decide: "café" gives true, but false with keep_case.
  if (keep_case)
    for (char c : term)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

size_t CountChars(std::string_view s) {
  size_t chars = 0;
  for (size_t at = 0; at < s.size(); ++chars) {
    Utf8Char c = ReadUtf8(reinterpret_cast<const unsigned char*>(s.data()) + at, s.size() - at);
    at += c.Length == 0 ? 1 : c.Length;
  }
  return chars;
}

size_t CharOffset(std::string_view s, size_t chars) {
  size_t at = 0;
  // For "aéb" and CHARS = 2 the steps are 1 and 2 bytes, giving 3.
  for (size_t k = 0; k < chars && at < s.size(); ++k) {
    Utf8Char c = ReadUtf8(reinterpret_cast<const unsigned char*>(s.data()) + at, s.size() - at);
    at += c.Length == 0 ? 1 : c.Length;
  }
  return at;
}

bool IsComposed(std::string_view s) {
  for (size_t at = 0; at < s.size();) {
    Utf8Char c = ReadUtf8(reinterpret_cast<const unsigned char*>(s.data()) + at, s.size() - at);
    if (c.Code < 0 || c.Length == 0) return false;
    at += c.Length;
  }
  utf8proc_uint8_t* nfc = nullptr;
  utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(s.data()), static_cast<utf8proc_ssize_t>(s.size()), &nfc,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  // On an error n is negative and nfc stays null, so the sign is tested before memcmp. "e" with
  // U+0301 takes 3 bytes and composes to 2, so the sizes already differ.
  bool same = n >= 0 && static_cast<size_t>(n) == s.size() && std::memcmp(nfc, s.data(), s.size()) == 0;
  std::free(nfc);
  return same;
}
