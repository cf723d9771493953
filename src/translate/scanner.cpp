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

void ReportLoneCr(Translation& t, Console& console) {
  ConsoleWrite(console, "Error: linefeed ");
  ConsoleWriteNumber(console, t.LinesProcessed);
  ConsoleEndLine(console);
}

// Handles a CR whose next byte, if any, is at R's BufferPos (after a refill
// when the block ended with the CR). False when the CR ended the input.
bool LineEnd(Translation& t, InputReader& r, Console& console) {
  bool more = !InputExhausted(r);
  if (!more) {
    // A CR that ends the input has no LF after it.
    ReportLoneCr(t, console);
    FlushWord(t);
  } else {
    NextInputChar(r);
    if (r.CurrentChar == kLf) {
      ++t.LinesProcessed;
      FlushWord(t);
    } else {
      ReportLoneCr(t, console);
      FlushWord(t);
      AppendWordChar(t, r.CurrentChar);
    }
  }
  OutLineEnd(*t.Out);
  return more;
}
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kWordAtOnce = true;
#else
constexpr bool kWordAtOnce = false;
#endif

// Translates the word that starts at P when it ends within the 16 bytes there
// (the common case), and a delimiter right after it. Gives the bytes it took,
// or 0 to leave the word to the byte path.
LEXIVERT_HOT size_t WordAtOnce(Translation& t, const unsigned char* p) {
  ShortWord w;
  if (!ReadShortWord(p, w)) return 0;
  ByteClass after = kByteClass[p[w.Length]];
  if (after == kWordChar) return 0;  // a control byte or # $ % & ' inside the word
  TranslateWord(t, w.A, w.B, w.Length, w.Capital);
  t.CapitalFlag = false;
  size_t n = w.Length;
  if (after == kDelimiter) OutByte(*t.Out, static_cast<char>(p[n++]));
  return n;
}
}  // namespace

const std::array<ByteClass, 256> kByteClass = MakeClasses();

void TranslateText(Translation& t, InputReader& r, Console& console) {
  // Works on the reader's block directly: a run of word characters is handed
  // over at once, and the platform is called once a block.
  while (!InputExhausted(r)) {
    const unsigned char* block = reinterpret_cast<const unsigned char*>(r.InputBuffer);
    const unsigned char* p = block + r.BufferPos;
    const unsigned char* end = block + r.BufferFill;
    while (p < end) {
      unsigned char c = *p;
      ByteClass k = kByteClass[c];
      if (k == kWordChar) {
        if (kWordAtOnce && t.WordLength == 0 && end - p >= 16) {
          if (size_t n = WordAtOnce(t, p)) {
            p += n;
            continue;
          }
        }
        const unsigned char* q = p + 1;
        while (q < end && kByteClass[*q] == kWordChar) ++q;
        AppendWordRun(t, p, static_cast<size_t>(q - p));
        p = q;
      } else if (k == kDelimiter) {
        FlushWord(t);
        OutByte(*t.Out, static_cast<char>(c));
        ++p;
      } else {
        r.BufferPos = static_cast<uint32_t>(p + 1 - block);
        if (!LineEnd(t, r, console)) return FlushWord(t);
        block = reinterpret_cast<const unsigned char*>(r.InputBuffer);
        p = block + r.BufferPos;
        end = block + r.BufferFill;
      }
    }
    r.BufferPos = r.BufferFill;
  }
  if (t.Out->Failure->Code == 0) FlushWord(t);
}
