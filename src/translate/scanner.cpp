#include "translate/scanner.h"

#include "translate/swar.h"

namespace {
constexpr unsigned char kCr = 13, kLf = 10;

constexpr std::array<ByteClass, 256> MakeClasses() {
  std::array<ByteClass, 256> table{};
  for (unsigned char c : {' ', ',', ';', ':', '.', '?', '!', '(', ')', '-', '+', '*', '/', '=', '"', '<', '>'})
    table[c] = kDelimiter;
  for (unsigned char c = '0'; c <= '9'; ++c) table[c] = kDelimiter;
  table[kCr] = kLineEnd;
  return table;
}

void ReportLoneCr(Translation& t) {
  t.LoneCrs->push_back({static_cast<uint32_t>(t.Out->Length), static_cast<uint32_t>(t.LinesProcessed)});
}

// Ends the line of a CR whose next byte is NEXT.
void LineEnd(Translation& t, unsigned char next) {
  if (next == kLf) {
    ++t.LinesProcessed;
    FlushWord(t);
  } else {
    ReportLoneCr(t);
    FlushWord(t);
    AppendWordChar(t, next);
  }
  OutLineEnd(*t.Out);
}
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kWordAtOnce = true;
#else
constexpr bool kWordAtOnce = false;
#endif

// Translates from P for as long as the input is short words and delimiters,
// each word read, folded and looked up eight bytes at a time; stops at a CR,
// a long or unusual word, near the block's end or a full output buffer. No
// word may be pending. The state lives in locals, so that the stores into the
// output cannot make the compiler fetch it again. Gives where it stopped.
const unsigned char* FastRun(Translation& t, const unsigned char* p, const unsigned char* end) {
  if (!kWordAtOnce || end - p < 17) return p;
  OutputWriter& w = *t.Out;
  char* const buffer = w.Buffer.get();
  char* out = buffer + w.Length;
  char* const out_limit = buffer + w.Capacity - 2 * kTermCapacity;
  const WordIndex& index = *t.Index;
  const unsigned char* const last = end - 16;  // a word is read 16 bytes at a time
  uint64_t words = 0, found = 0;
  bool found_last = t.FoundFlag;
  while (p <= last && out <= out_limit) {
    ByteClass k = kByteClass[*p];
    if (k == kDelimiter) {
      *out++ = static_cast<char>(*p++);
      continue;
    }
    ShortWord word;
    if (k != kWordChar || !ReadShortWord(p, word)) break;
    ByteClass after = kByteClass[p[word.Length]];
    if (after == kWordChar) break;  // a control byte or # $ % & ' inside the word
    size_t dest_length = 0;
    const char* dest = FindDest(index, word.A, word.B, word.Length, &dest_length);
    found_last = dest != nullptr;
    if (found_last) {
      out = EmitTranslation(out, dest, dest_length, word.Capital);
      ++found;
    } else {
      out = EmitWord(out, word.A, word.B, word.Length);
    }
    ++words;
    p += word.Length;
    // The delimiter that ends the word goes with it, in the same step.
    if (after == kDelimiter) *out++ = static_cast<char>(*p++);
  }
  w.Length = static_cast<size_t>(out - buffer);
  t.WordsProcessed += words;
  t.WordsFound += found;
  t.FoundFlag = found_last;
  return p;
}
}  // namespace

const std::array<ByteClass, 256> kByteClass = MakeClasses();

void TranslateBytes(Translation& t, const unsigned char* p, const unsigned char* end) {
  if (p < end && t.PendingCr) {
    t.PendingCr = false;
    LineEnd(t, *p++);
  }
  while (p < end) {
    if (t.WordLength == 0) {
      p = FastRun(t, p, end);
      if (p == end) break;
    }
    // One step on the byte path: a run of word characters, a delimiter or a CR.
    unsigned char c = *p;
    ByteClass k = kByteClass[c];
    if (k == kWordChar) {
      const unsigned char* q = p + 1;
      while (q < end && kByteClass[*q] == kWordChar) ++q;
      AppendWordRun(t, p, static_cast<size_t>(q - p));
      p = q;
    } else if (k == kDelimiter) {
      FlushWord(t);
      OutByte(*t.Out, static_cast<char>(c));
      ++p;
    } else if (p + 1 == end) {
      t.PendingCr = true;  // its kind is known only with the next byte
      return;
    } else {
      LineEnd(t, p[1]);
      p += 2;
    }
  }
}

void FinishText(Translation& t) {
  if (t.PendingCr) {
    // A CR that ends the input has no LF after it.
    t.PendingCr = false;
    ReportLoneCr(t);
    FlushWord(t);
    OutLineEnd(*t.Out);
  }
  FlushWord(t);
}
