#include "translate/scanner.h"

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
}  // namespace

const std::array<ByteClass, 256> kByteClass = MakeClasses();

void TranslateText(Translation& t, InputReader& r, Console& console) {
  while (!InputExhausted(r)) {
    NextInputChar(r);
    unsigned char c = r.CurrentChar;
    switch (kByteClass[c]) {
      case kWordChar:
        AppendWordChar(t, c);
        break;
      case kDelimiter:
        FlushWord(t);
        OutByte(*t.Out, static_cast<char>(c));
        break;
      case kLineEnd:
        if (InputExhausted(r)) {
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
        break;
    }
  }
  if (t.Out->Failure->Code == 0) FlushWord(t);
}
