#include "dictionary/loader.h"

#include "platform/exit_codes.h"

namespace {
constexpr char kBlank = ' ';
constexpr int kCr = 13, kLf = 10, kEndOfText = 26, kNone = -1;
constexpr size_t kChunk = 65536;

// Bytes of the dictionary file, a chunk at a time.
struct DictSource {
  File& F;
  Fault& Failure;
  BlockArray<char> Buf;  // kChunk bytes
  size_t Pos = 0, Fill = 0;
  bool Ended = false;

  // The next byte without taking it, or kNone at the end (or after a failure).
  int Peek() {
    if (Pos < Fill) return static_cast<unsigned char>(Buf[Pos]);
    return Refill();
  }
  void Take() { ++Pos; }

  int Refill() {
    if (Ended) return kNone;
    long got = F.Ops->Read(F, Buf.data(), kChunk);
    if (got <= 0) {
      if (got < 0) SetIoFault(Failure, F, kExitReadError, "read");
      Ended = true;
      return kNone;
    }
    Pos = 0;
    Fill = static_cast<size_t>(got);
    return static_cast<unsigned char>(Buf[0]);
  }
};

bool NoMemory(Fault& fault) {
  SetFault(fault, kExitNoMemory, "allocation of the dictionary");
  return false;
}

// The part of TEXT from FROM (counted from 0), at most N bytes long, without
// the blanks that pad it at its end.
std::string_view Column(std::string_view text, size_t from, size_t n) {
  if (from >= text.size()) return {};
  std::string_view part = text.substr(from, n);
  while (!part.empty() && part.back() == kBlank) part.remove_suffix(1);
  return part;
}
}  // namespace

DictEntry ParseDictLine(std::string_view line) {
  DictEntry row;
  // The Dutch term ends at the first blank of the first column; with no blank
  // there, the column gives no term.
  std::string_view first = line.substr(0, kTermCapacity);
  size_t blank = first.find(kBlank);
  std::string_view dutch = blank == std::string_view::npos ? std::string_view() : first.substr(0, blank);
  const std::string_view columns[kLangCount] = {dutch, Column(line, 16, kTermCapacity),
                                                Column(line, 32, kTermCapacity)};
  for (int k = 0; k < kLangCount; ++k) SetTerm(row.Terms[ColumnLangTable[k] - 1], columns[k]);
  return row;
}

bool LoadDictionary(File& file, Dictionary& dict, Fault& fault) {
  DictSource in{file, fault, BlockArray<char>(dict.Rows.Source)};
  if (!in.Buf.Reserve(kChunk)) return NoMemory(fault);
  char line[kDictLineCapacity];
  for (;;) {
    int c = in.Peek();
    if (c == kNone || c == kEndOfText) break;
    size_t n = 0;
    while (n < kDictLineCapacity && (c = in.Peek()) != kNone && c != kCr && c != kEndOfText) {
      line[n++] = static_cast<char>(c);
      in.Take();
    }
    // Skip what is left of the line, and its end.
    while ((c = in.Peek()) != kNone && c != kEndOfText) {
      in.Take();
      if (c == kCr) {
        if (in.Peek() == kLf) in.Take();
        break;
      }
    }
    if (fault.Code != 0) return false;
    if (n == 0 || line[0] == ';') continue;
    if (!dict.Rows.push_back(ParseDictLine(std::string_view(line, n)))) return NoMemory(fault);
  }
  return fault.Code == 0;
}
