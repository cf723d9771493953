#include "dictionary/loader.h"

#include "dictionary/bytes16.h"
#include "dictionary/utf8_letters.h"
#include "platform/exit_codes.h"

namespace {
constexpr char kBlank = ' ', kCr = 13, kLf = 10, kEndOfText = 26;
constexpr size_t kChunk = 1 << 16;
// A guess at the bytes of file for each key, to size the index up front; a
// file of shorter lines only makes it grow.
constexpr int64_t kBytesPerKey = 32;

// Bytes readable past the start of a line: its columns are read 16 bytes at
// a time, the last from its 33rd byte.
constexpr size_t kLineSlack = 3 * kTermCapacity;
static_assert(kLineSlack <= kDictLineCapacity, "a held line has them too");

// The lines of the text of a dictionary file, read a large chunk at a time.
// Each line it gives has kLineSlack readable bytes.
struct DictLines {
  // Its buffer comes from BLOCKS; when it cannot be had, FAILURE says so and
  // no line is given. SIZE is the file's size, negative when unknown.
  DictLines(File& f, Fault& failure, const BlockSource& blocks, int64_t size, bool lf_ends = false)
      : F(f), Failure(failure), Buf(blocks), End(lf_ends ? kLf : kCr) {
    // A small file needs no more than its size; one of unknown size may be large.
    Chunk = size >= 0 && static_cast<uint64_t>(size) < kChunk ? static_cast<size_t>(size) + 1 : kChunk;
    if (!Buf.assign(Chunk + kLineSlack, 0)) {
      SetFault(failure, kExitNoMemory, "allocation of the dictionary");
      Ended = true;
    }
  }
  File& F;
  Fault& Failure;
  size_t Chunk = kChunk;  // bytes read at once
  BlockArray<char> Buf;
  size_t Pos = 0, Fill = 0;
  bool Ended = false;                  // no more reads: the end of the file, byte 26 or a failure
  bool AfterCr = false;                // the last line ended in a CR, which takes an LF that follows it
  size_t LineCap = kDictLineCapacity;  // the bytes of a line that count: more for UTF-8 columns
  char Held[kWideLineCapacity] = {};   // the start of a line that crosses the end of a chunk
  DictLineEnds Ends;                   // the line-end bytes met so far
  // The byte that ends a line: CR (a LF right after it is taken with it), or
  // LF (a CR right before it is dropped from the line).
  char End = kCr;
};

// LINE of N bytes at P, less the CR before its LF when lines end at LF.
inline std::string_view LineOf(const DictLines& in, const char* p, size_t n) {
  if (in.End == kLf && n > 0 && n <= in.LineCap && p[n - 1] == kCr) --n;
  return std::string_view(p, n < in.LineCap ? n : in.LineCap);
}

// Reads the next chunk, cut at byte 26. False when no byte is left.
bool Refill(DictLines& in) {
  if (in.Ended) return false;
  long got = in.F.Ops->Read(in.F, in.Buf.data(), in.Chunk);
  if (got <= 0) {
    if (got < 0) SetIoFault(in.Failure, in.F, kExitReadError, "read");
    in.Ended = true;
    return false;
  }
  in.Pos = 0;
  in.Fill = static_cast<size_t>(got);
  if (const void* end = std::memchr(in.Buf.data(), kEndOfText, in.Fill)) {
    in.Fill = static_cast<size_t>(static_cast<const char*>(end) - in.Buf.data());
    in.Ended = true;
  }
  // Once both are seen nothing more is to be learned, so this costs two scans at most.
  if (!in.Ends.SawCr && std::memchr(in.Buf.data(), kCr, in.Fill) != nullptr) in.Ends.SawCr = true;
  if (!in.Ends.SawLf && std::memchr(in.Buf.data(), kLf, in.Fill) != nullptr) in.Ends.SawLf = true;
  return in.Fill > 0;
}

// Takes the CR at POS and the LF that follows it, if any; when the CR ends
// the chunk, the next one tells.
void TakeLineEnd(DictLines& in, size_t pos) {
  in.Pos = pos + 1;
  if (in.End == kLf) return;
  if (in.Pos == in.Fill)
    in.AfterCr = true;
  else if (in.Buf[in.Pos] == kLf)
    ++in.Pos;
}

// NextLine for a line that does not start and end in the chunk.
bool NextLineAcross(DictLines& in, std::string_view* line) {
  size_t held = 0;
  bool started = false;
  for (;;) {
    if (in.Pos == in.Fill && !Refill(in)) {
      if (!started || in.Failure.Code != 0) return false;
      *line = std::string_view(in.Held, held);  // the last line, with no line end
      return true;
    }
    const char* p = in.Buf.data() + in.Pos;
    if (in.AfterCr) {
      in.AfterCr = false;
      if (*p == kLf) {
        ++in.Pos;
        continue;
      }
    }
    started = true;
    size_t avail = in.Fill - in.Pos;
    const char* cr = static_cast<const char*>(std::memchr(p, in.End, avail));
    size_t n = cr != nullptr ? static_cast<size_t>(cr - p) : avail;
    if (cr != nullptr && held == 0) {  // the whole line is in this chunk
      *line = LineOf(in, p, n);
      TakeLineEnd(in, in.Pos + n);
      return true;
    }
    size_t take = n < in.LineCap - held ? n : in.LineCap - held;
    std::memcpy(in.Held + held, p, take);
    held += take;
    if (cr != nullptr) {
      *line = LineOf(in, in.Held, held);
      TakeLineEnd(in, in.Pos + n);
      return true;
    }
    in.Pos += n;
  }
}

// The first 64 characters of the next line, which may be empty. False at the
// end of the text, or when a read fails.
inline bool NextLine(DictLines& in, std::string_view* line) {
  if (in.Pos < in.Fill && !in.AfterCr) {
    const char* p = in.Buf.data() + in.Pos;
    if (const void* cr = std::memchr(p, in.End, in.Fill - in.Pos)) {
      size_t n = static_cast<size_t>(static_cast<const char*>(cr) - p);
      *line = LineOf(in, p, n);
      TakeLineEnd(in, in.Pos + n);
      return true;
    }
  }
  return NextLineAcross(in, line);
}

// A row's line: neither empty nor a comment.
bool IsRow(std::string_view line) { return !line.empty() && line[0] != ';'; }

// The term in column COLUMN (0 to 2) of LINE, which has 48 readable bytes;
// it lies in LINE, even when empty. With PHRASES, a Dutch term may hold
// blanks, and loses the padding at its end as the others do.
inline std::string_view ColumnTerm(std::string_view line, size_t column, bool phrases = false) {
  if (column == 0 && !phrases) {
    // The Dutch term ends at the first blank of the first column; with no
    // blank there, the column gives no term.
    uint32_t blanks = BytesEqual16(line.data(), line.size() < kTermCapacity ? line.size() : kTermCapacity, kBlank);
    return line.substr(0, blanks == 0 ? 0 : static_cast<size_t>(__builtin_ctz(blanks)));
  }
  // The other columns lose the blanks that pad them at their end.
  size_t from = column * kTermCapacity;
  size_t n = from >= line.size() ? 0 : line.size() - from < kTermCapacity ? line.size() - from : kTermCapacity;
  uint32_t kept = ~BytesEqual16(line.data() + from, n, kBlank) & ((1u << n) - 1);
  return std::string_view(line.data() + from, kept == 0 ? 0 : 32 - static_cast<size_t>(__builtin_clz(kept)));
}

// ColumnTerm for columns of UTF-8 characters; LINE needs no bytes past it.
// Where each column of characters starts in LINE, and where the last ends.
struct CharColumns {
  size_t At[kLangCount + 1];
};

CharColumns FindCharColumns(std::string_view line) {
  CharColumns c;
  size_t at = 0, chars = 0;
  c.At[0] = 0;
  for (size_t k = 1; k <= kLangCount; ++k) {
    // Most characters are ASCII: a byte below 0x80 is one.
    while (chars < k * kTermCapacity && at < line.size()) {
      const unsigned char b = static_cast<unsigned char>(line[at]);
      if (b < 0x80) {
        ++at;
      } else {
        Utf8Char ch = ReadUtf8(reinterpret_cast<const unsigned char*>(line.data()) + at, line.size() - at);
        at += ch.Length == 0 ? 1 : ch.Length;
      }
      ++chars;
    }
    c.At[k] = at;
  }
  return c;
}

std::string_view ColumnTermChars(std::string_view line, size_t column, const CharColumns& columns,
                                 bool phrases = false) {
  const size_t from = columns.At[column], to = columns.At[column + 1];
  std::string_view cell = line.substr(from, to - from);
  if (column == 0 && !phrases) {
    size_t blank = cell.find(kBlank);
    return cell.substr(0, blank == std::string_view::npos ? 0 : blank);
  }
  while (!cell.empty() && cell.back() == kBlank) cell.remove_suffix(1);
  return cell;
}

// The column of LANG's terms.
size_t LangColumn(LangId lang) {
  size_t column = 0;
  while (ColumnLangTable[column] != lang) ++column;
  return column;
}
}  // namespace

DictEntry ParseDictLine(std::string_view line, bool phrases) {
  char padded[kDictLineCapacity] = {};
  size_t n = line.size() < kDictLineCapacity ? line.size() : kDictLineCapacity;
  if (n > 0) std::memcpy(padded, line.data(), n);
  DictEntry row;
  for (size_t k = 0; k < kLangCount; ++k)
    SetTerm(row.Terms[ColumnLangTable[k] - 1], ColumnTerm(std::string_view(padded, n), k, phrases));
  return row;
}

DictEntry ParseDictLineChars(std::string_view line, bool phrases) {
  line = line.substr(0, CharOffset(line, kDictLineCapacity));
  const CharColumns columns = FindCharColumns(line);
  DictEntry row;
  for (size_t k = 0; k < kLangCount; ++k)
    SetTerm(row.Terms[ColumnLangTable[k] - 1], ColumnTermChars(line, k, columns, phrases), kWideTermBytes);
  return row;
}

Directives ReadDirectives(std::string_view text) {
  Directives found;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(kCr, at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (IsRow(line)) break;
    // As much of the line as the loader reads.
    ReadDirectiveLine(line.substr(0, found.utf8 ? kWideLineCapacity : kDictLineCapacity), &found);
    if (end == std::string_view::npos) break;
    at = end + 1;
    if (at < text.size() && text[at] == kLf) ++at;
  }
  return found;
}

bool LoadDictionary(File& file, Dictionary& dict, Fault& fault, DictLineEnds* ends, Directives* found) {
  DictLines in{file, fault, dict.Rows.Source, file.Ops->Size(file)};
  std::string_view line;
  Directives directives;
  bool rows_begun = false;
  while (NextLine(in, &line)) {
    if (!rows_begun && !IsRow(line)) {
      // A directive is read in full, whatever its length.
      ReadDirectiveLine(line, &directives);
      if (directives.utf8) in.LineCap = kWideLineCapacity;
      continue;
    }
    rows_begun = true;
    if (IsRow(line) && !dict.Rows.push_back(directives.utf8 ? ParseDictLineChars(line, directives.phrases)
                                                            : ParseDictLine(line, directives.phrases))) {
      SetFault(fault, kExitNoMemory, "allocation of the dictionary");
      break;
    }
  }
  if (ends != nullptr) *ends = in.Ends;
  dict.Directive = directives;
  if (found != nullptr) *found = directives;
  return fault.Code == 0;
}

bool LoadWordIndex(File& file, LangId source, LangId dest, WordIndex& index, uint64_t& rows, Fault& fault,
                   DictLineEnds* ends, DictLoad* load, bool lf_ends) {
  DictLoad bytes;
  if (load == nullptr) load = &bytes;
  const bool build = source != 0 && dest != 0 && source != dest;
  const BlockSource blocks = index.Slots.Source;
  WordIndexBuilder builder;
  SetIndexBlocks(builder.Index, blocks);
  builder.Lengths.Source = blocks;
  size_t from = 0, to = 0;
  const int64_t size = file.Ops->Size(file);
  if (build) {
    from = LangColumn(source);
    to = LangColumn(dest);
    size_t keys = size > 0 ? static_cast<size_t>(size / kBytesPerKey) + 16 : 16;
    if (!builder.Index.Entries.Reserve(keys) || !builder.Lengths.Reserve(keys)) builder.Index.NoMemory = true;
  }
  DictLines in{file, fault, blocks, size, lf_ends};
  std::string_view line;
  rows = 0;
  Directives& directives = load->Found;
  directives = Directives{};
  auto choose_text = [&] {
    load->Utf8 = load->Text == TextChoice::kUtf8 || (load->Text == TextChoice::kByDirective && directives.utf8);
    builder.Index.Letters = IndexLetters{load->Utf8, dest == kDutch, load->KeepCase};
  };
  choose_text();
  // The directives come before the first row; from there on the rows are read.
  while (NextLine(in, &line)) {
    if (IsRow(line)) break;
    ReadDirectiveLine(line, &directives);
    if (directives.utf8) in.LineCap = kWideLineCapacity;
    line = {};
  }
  choose_text();
  builder.Phrases = directives.phrases;
  bool first = !line.empty();
  while (!builder.Index.NoMemory && (first || NextLine(in, &line))) {
    first = false;
    if (!IsRow(line)) continue;
    if (build && directives.utf8) {
      char padded[kWideLineCapacity + kTermCapacity] = {};
      std::memcpy(padded, line.data(), line.size());
      std::string_view row(padded, line.size());
      const CharColumns columns = FindCharColumns(row);
      AddRowKeys(builder, ColumnTermChars(row, from, columns, directives.phrases),
                 ColumnTermChars(row, to, columns, directives.phrases), rows);
    } else if (build) {
      AddRowKeys(builder, ColumnTerm(line, from, directives.phrases), ColumnTerm(line, to, directives.phrases), rows);
    }
    ++rows;
  }
  if (ends != nullptr) *ends = in.Ends;
  if (fault.Code != 0) return false;
  index = FinishWordIndex(builder);
  if (index.NoMemory) {
    index = WordIndex{};
    SetFault(fault, kExitNoMemory, "allocation of the index");
    return false;
  }
  return true;
}
