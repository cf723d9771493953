#include "run/review_page.h"

#include <cstring>

#include "run/report.h"

namespace {
// The longest reference one byte is written as: "&quot;".
constexpr size_t kMostPerByte = 6;

void Flush(ReviewPage& page) {
  if (!page.Failed && page.Length != 0 && !page.Sink.Write(page.Sink.Ctx, page.Buffer, page.Length)) page.Failed = true;
  page.Length = 0;
}

// Makes room for N bytes (at most a quarter of the buffer).
char* Room(ReviewPage& page, size_t n) {
  if (page.Length + n > sizeof page.Buffer) Flush(page);
  return page.Buffer + page.Length;
}

void Put(ReviewPage& page, const char* p, size_t n) {
  while (n > 0) {
    size_t take = n < sizeof page.Buffer / 4 ? n : sizeof page.Buffer / 4;
    std::memcpy(Room(page, take), p, take);
    page.Length += take;
    p += take;
    n -= take;
  }
}

void Put(ReviewPage& page, const std::string& s) { Put(page, s.data(), s.size()); }

// Writes code point CP as UTF-8 at OUT; gives the end.
char* PutCodePoint(char* out, uint32_t cp) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | cp >> 6);
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xE0 | cp >> 12);
    *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

constexpr uint32_t kReplacement = 0xFFFD;

// Windows-1252's letters for 0x80 to 0x9F; 0 where it has none.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Writes byte C (0x80 or above), which is not UTF-8, as its Windows-1252 letter.
char* PutNotUtf8(char* out, unsigned char c) {
  uint32_t cp = c >= 0xA0 ? c : kCp1252High[c - 0x80];
  return PutCodePoint(out, cp != 0 ? cp : kReplacement);
}

// The bytes a UTF-8 sequence that LEAD begins takes after it; 0 for a byte
// that begins none.
size_t TrailOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// Whether C may follow LEAD as a sequence's second byte: no overlong form,
// no surrogate, nothing above U+10FFFF.
bool SecondFits(unsigned char lead, unsigned char c) {
  unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  return c >= low && c <= high;
}

// Writes the whole sequence S of N bytes (valid UTF-8); a code point that a
// page may not hold becomes U+FFFD.
char* PutSequence(char* out, const unsigned char* s, size_t n) {
  uint32_t cp = n == 2 ? (s[0] & 0x1Fu) : n == 3 ? (s[0] & 0x0Fu) : (s[0] & 0x07u);
  for (size_t i = 1; i < n; ++i) cp = cp << 6 | (s[i] & 0x3Fu);
  bool c1 = cp >= 0x80 && cp <= 0x9F;
  bool nonchar = (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
  if (c1 || nonchar) return PutCodePoint(out, kReplacement);
  std::memcpy(out, s, n);
  return out + n;
}

// Where one stretch of bytes is escaped: the text, or an attribute's value
// (where TAB and LF are shown as pictures too, and no sequence is held over).
struct Escaper {
  ReviewPage& Page;
  bool Text;
};

// Writes the bytes held as not UTF-8: the next byte does not go on with
// them. Counted when they are the text's (AS_TEXT).
void SettleHeld(ReviewPage& page, bool as_text = true) {
  for (size_t i = 0; i < page.HeldCount; ++i) {
    char* out = Room(page, 3);
    page.Length = static_cast<size_t>(PutNotUtf8(out, page.Held[i]) - page.Buffer);
  }
  if (as_text) page.NotUtf8 += page.HeldCount;
  page.HeldCount = 0;
}

// Writes a held CR that no LF followed, as its picture.
void SettleCr(ReviewPage& page) {
  if (!page.HeldCr) return;
  page.HeldCr = false;
  Put(page, "\xE2\x90\x8D", 3);
}

// The ASCII bytes written as they are in the text.
bool PlainText(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"'; }

void EscapeAscii(ReviewPage& page, unsigned char c, bool text) {
  char* out = Room(page, kMostPerByte);
  const char* ref = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : nullptr;
  if (ref != nullptr) {
    size_t n = std::strlen(ref);
    std::memcpy(out, ref, n);
    page.Length += n;
  } else if (c >= 0x20 && c < 0x7F) {
    *out = static_cast<char>(c);
    ++page.Length;
  } else if (text && (c == '\t' || c == '\n')) {
    *out = static_cast<char>(c);
    ++page.Length;
  } else {
    // A control byte's picture: U+2400 + C, U+2421 for DEL.
    page.Length = static_cast<size_t>(PutCodePoint(out, c == 0x7F ? 0x2421 : 0x2400 + c) - page.Buffer);
  }
}

// Escapes the N bytes at P into the page as text (AS_TEXT) or as an
// attribute's value; in the text, a CR and a UTF-8 sequence that the
// stretch's end cuts off are held for the next one.
void Escape(ReviewPage& page, const unsigned char* p, size_t n, bool as_text) {
  const unsigned char* const end = p + n;
  while (p < end) {
    unsigned char c = *p;
    if (page.HeldCount != 0) {
      size_t want = 1 + TrailOf(page.Held[0]);
      bool fits = page.HeldCount == 1 ? SecondFits(page.Held[0], c) : (c & 0xC0) == 0x80;
      if (!fits) {
        SettleHeld(page, as_text);
        continue;  // C begins anew
      }
      page.Held[page.HeldCount++] = c;
      ++p;
      if (page.HeldCount == want) {
        char* out = Room(page, 4);
        page.Length = static_cast<size_t>(PutSequence(out, page.Held, want) - page.Buffer);
        page.HeldCount = 0;
      }
      continue;
    }
    if (page.HeldCr && as_text) {
      page.HeldCr = false;
      if (c == '\n') {
        Put(page, "\n", 1);
        ++p;
        continue;
      }
      Put(page, "\xE2\x90\x8D", 3);
    }
    if (PlainText(c)) {
      // The common case: a run of plain bytes copied at once.
      const unsigned char* q = p + 1;
      while (q < end && PlainText(*q)) ++q;
      Put(page, reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
      p = q;
      continue;
    }
    ++p;
    if (c == '\r' && as_text) {
      page.HeldCr = true;
    } else if (c < 0x80) {
      EscapeAscii(page, c, as_text);
    } else if (TrailOf(c) != 0) {
      page.Held[0] = c;
      page.HeldCount = 1;
    } else {
      char* out = Room(page, 3);
      page.Length = static_cast<size_t>(PutNotUtf8(out, c) - page.Buffer);
      page.NotUtf8 += as_text;
    }
  }
}

// Escapes the N bytes at P as an attribute's value, held nothing over.
void EscapeAttribute(ReviewPage& page, const char* p, size_t n) {
  // The text's held bytes wait for the text; an attribute has its own.
  unsigned char held[4];
  size_t held_count = page.HeldCount;
  bool held_cr = page.HeldCr;
  std::memcpy(held, page.Held, sizeof held);
  page.HeldCount = 0;
  page.HeldCr = false;
  Escape(page, reinterpret_cast<const unsigned char*>(p), n, false);
  SettleHeld(page, false);
  std::memcpy(page.Held, held, sizeof held);
  page.HeldCount = held_count;
  page.HeldCr = held_cr;
}

void EscapeText(ReviewPage& page, const char* p, size_t n) {
  Escape(page, reinterpret_cast<const unsigned char*>(p), n, true);
}

std::string Number(uint64_t n) { return std::to_string(n); }

constexpr const char kStyle[] =
    "body{margin:0 auto;max-width:62rem;padding:1.5rem 2rem 3rem;display:flex;flex-direction:column;gap:1.1rem;"
    "font:16px/1.5 system-ui,-apple-system,'Segoe UI',sans-serif;color:#1f2328;background:#f6f8fa}\n"
    "header{order:-2}\n"
    "h1{font-size:1.45rem;margin:0}\n"
    "header p{margin:.25rem 0 0;color:#59636e}\n"
    ".figures{order:-1;display:flex;flex-wrap:wrap;gap:.6rem;margin:0}\n"
    ".figures div{background:#fff;border:1px solid #d1d9e0;border-radius:6px;padding:.45rem "
    ".8rem;min-width:6.5rem;max-width:12rem;flex:1 1 0}\n"
    ".figures dt{font-size:.8rem;color:#59636e}\n"
    ".figures dd{margin:0;font-size:1.3rem;font-weight:600;font-variant-numeric:tabular-nums}\n"
    "pre{margin:0;padding:1rem 1.25rem;background:#fff;border:1px solid #d1d9e0;border-radius:6px;"
    "white-space:pre-wrap;overflow-wrap:anywhere;font:15px/1.65 ui-monospace,'DejaVu Sans Mono',monospace}\n"
    "mark{color:inherit;background:#fff1b8;border-bottom:2px solid #d4a72c;border-radius:2px}\n"
    "mark.long{background:#ffe2e0;border-bottom-color:#d1242f}\n"
    "h2{font-size:1.1rem;margin:0 0 .5rem}\n"
    "table{border-collapse:collapse;background:#fff;border:1px solid #d1d9e0;min-width:16rem}\n"
    "th,td{padding:.25rem .9rem;text-align:left;border-bottom:1px solid #eef1f4}\n"
    "th{font-size:.85rem;color:#59636e;font-weight:600}\n"
    "td:first-child{font-family:ui-monospace,'DejaVu Sans Mono',monospace}\n"
    ".n{text-align:right;font-variant-numeric:tabular-nums}\n"
    ".unknown p{margin:.5rem 0 0;color:#59636e}\n";

// One figure of the report.
void Figure(ReviewPage& page, const char* name, const std::string& value) {
  Put(page, std::string("<div><dt>") + name + "</dt><dd>" + value + "</dd></div>\n");
}
}  // namespace

void StartReviewPage(ReviewPage& page, const ReviewHead& head) {
  std::string dest(LangCode(head.Dest));
  std::string lang = dest;
  for (char& c : lang) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  std::string langs = std::string(LangCode(head.Source)) + " to " + dest;
  Put(page, "<!DOCTYPE html>\n<html lang=\"" + lang + "\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
  EscapeAttribute(page, head.InputName.data(), head.InputName.size());
  Put(page, ", " + langs + " - lexivert review</title>\n<style>\n");
  Put(page, kStyle, sizeof kStyle - 1);
  Put(page, "</style>\n</head>\n<body>\n<header>\n<h1>");
  EscapeAttribute(page, head.InputName.data(), head.InputName.size());
  Put(page, "</h1>\n<p>Translated " + langs + " with ");
  EscapeAttribute(page, head.DictionaryName.data(), head.DictionaryName.size());
  Put(page,
      ". <mark>Marked</mark> words are not in the dictionary; point at one to see it as it was read.</p>\n"
      "</header>\n<pre>\n");
}

void AddReviewPiece(ReviewPage& page, const char* out, size_t n, const WordEvents& events) {
  size_t at = 0;
  const char* read = events.ReadText.data();
  for (const WordEvent& e : events.Items) {
    if (e.Term != nullptr) continue;  // found: the text shows its term
    EscapeText(page, out + at, e.OutAt - at);
    SettleCr(page);  // no LF follows it: a word does
    Put(page, e.Long ? "<mark class=\"long\" title=\"" : "<mark title=\"");
    EscapeAttribute(page, read + e.ReadAt, e.ReadLength);
    Put(page, "\">", 2);
    EscapeText(page, out + e.OutAt, e.OutLength);
    SettleHeld(page);  // a word's bytes end within it
    Put(page, "</mark>", 7);
    at = e.OutAt + e.OutLength;
  }
  EscapeText(page, out + at, n - at);
}

bool EndReviewPage(ReviewPage& page, const ReviewFigures& figures, SharedUnknown& words, WorkerPool* pool) {
  SettleHeld(page);
  SettleCr(page);
  Put(page, "</pre>\n<dl class=\"figures\">\n");
  Figure(page, "Lines processed", Number(figures.Lines));
  Figure(page, "Words", Number(figures.Words));
  Figure(page, "Found", Number(figures.Found));
  Figure(page, "Translated", FormatFixed(TranslatedShare(figures.Words, figures.Found), 0) + " %");
  RankParts(words, pool);
  const size_t distinct = DistinctUnknown(words);
  UnknownStretch all;
  CutRanked(words, 1, &all);
  uint64_t occurrences = 0;
  for (size_t k = 0; k < SharedUnknown::kParts; ++k)
    for (size_t i = all.Lo[k]; i < all.Hi[k]; ++i) occurrences += RankedPart(words, k)[i].Count;
  Figure(page, "Unknown", Number(occurrences));
  Figure(page, "Distinct unknown", Number(distinct));
  if (words.LongWords != 0) Figure(page, "Longer than 16 bytes", Number(words.LongWords));
  if (page.NotUtf8 != 0) Figure(page, "Bytes not UTF-8", Number(page.NotUtf8));
  Put(page, "</dl>\n<section class=\"unknown\">\n<h2>Unknown words</h2>\n");
  if (distinct == 0) {
    Put(page, "<p>None: the dictionary has every word.</p>\n");
  } else {
    Put(page, "<table>\n<thead><tr><th>Word</th><th class=\"n\">Count</th></tr></thead>\n<tbody>\n");
    RankedCursor c = StartRanked(words, all);
    while (const UnknownWord* w = NextRanked(c)) {
      char bytes[16];
      std::memcpy(bytes, &w->A, 8);
      std::memcpy(bytes + 8, &w->B, 8);
      Put(page, "<tr><td>", 8);
      EscapeAttribute(page, bytes, w->Length);
      Put(page, "</td><td class=\"n\">" + Number(w->Count) + "</td></tr>\n");
    }
    Put(page, "</tbody>\n</table>\n");
  }
  if (words.LongWords != 0)
    Put(page, "<p>Not listed: " + Number(words.LongWords) + " longer than 16 bytes, which no row can match.</p>\n");
  Put(page, "</section>\n</body>\n</html>\n");
  Flush(page);
  return !page.Failed;
}

std::string EscapedForReview(const char* p, size_t n, bool as_text) {
  ReviewPage page;
  std::string text;
  page.Sink.Ctx = &text;
  page.Sink.Write = [](void* ctx, const char* bytes, size_t k) {
    static_cast<std::string*>(ctx)->append(bytes, k);
    return true;
  };
  if (as_text) {
    EscapeText(page, p, n);
    SettleHeld(page);
    SettleCr(page);
  } else {
    EscapeAttribute(page, p, n);
  }
  Flush(page);
  return text;
}
