#include "dictionary/check.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "dictionary/directives.h"
#include "dictionary/index.h"
#include "dictionary/letters.h"
#include "dictionary/loader.h"
#include "dictionary/table.h"
#include "dictionary/utf8_letters.h"

namespace {
constexpr char kCr = '\r', kLf = '\n', kEndOfText = 26, kBlank = ' ';
constexpr size_t kNone = std::string_view::npos;
// Where each column starts, counted from 0, in column order.
constexpr size_t kColumnFrom[kLangCount] = {0, 16, 32};
constexpr size_t kIgnoredFrom = 48;
static_assert(kColumnFrom[2] + kTermCapacity == kIgnoredFrom && kIgnoredFrom + kTermCapacity == kDictLineCapacity,
              "three term columns and an ignored one make the counted part of a line");
static_assert(ColumnLangTable[0] == kDutch && ColumnLangTable[1] == kFrench && ColumnLangTable[2] == kEnglish,
              "the columns are checked as Dutch, French, English");

const char* const kLangName[kLangCount] = {"Dutch", "French", "English"};  // by column

enum : uint8_t { kCapital = 1, kBlankByte = 2, kNotInWord = 4, kHigh = 8 };

constexpr std::array<uint8_t, 256> MakeFlags() {
  // A term is a source term, matched by the words of CR LF text.
  const std::array<ByteClass, 256> classes = ByteClassTable(false);
  std::array<uint8_t, 256> flags{};
  for (int c = 0; c < 256; ++c) {
    if (classes[c] != kWordChar) flags[c] = kNotInWord;
    if (IsCapital(static_cast<unsigned char>(c))) flags[c] = kCapital;
    if (c >= 128) flags[c] = kHigh;
  }
  flags[' '] = kBlankByte;
  return flags;
}
constexpr std::array<uint8_t, 256> kFlags = MakeFlags();

uint8_t FlagsOf(std::string_view s) {
  uint8_t all = 0;
  for (unsigned char c : s) all |= kFlags[c];
  return all;
}

// Where the first byte of S with one of FLAGS is.
size_t FirstWith(std::string_view s, uint8_t flags) {
  for (size_t i = 0; i < s.size(); ++i)
    if (kFlags[static_cast<unsigned char>(s[i])] & flags) return i;
  return kNone;
}

// The length of the UTF-8 sequence S starts with (S not empty), or 0 when it
// is not valid: no overlong forms, no surrogates, nothing past U+10FFFF.
size_t Utf8Length(std::string_view s) {
  auto at = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  auto follows = [&](size_t i, unsigned lo, unsigned hi) { return at(i) >= lo && at(i) <= hi; };
  unsigned c = at(0);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return follows(1, 0x80, 0xBF) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF)
    return follows(1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) && follows(2, 0x80, 0xBF) ? 3 : 0;
  if (c >= 0xF0 && c <= 0xF4)
    return follows(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) && follows(2, 0x80, 0xBF) &&
                   follows(3, 0x80, 0xBF)
               ? 4
               : 0;
  return 0;
}

size_t FirstInvalidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = Utf8Length(s.substr(i));
    if (n == 0) return i;
    i += n;
  }
  return kNone;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Appends to Q, and gives Q, S in double quotes as a terminal can show it: valid UTF-8 as it is, a
// control byte, a byte that is not UTF-8 or an (invisible) byte-order mark as
// \xHH, a quote or a backslash after a backslash.
std::string& AppendQuoted(std::string& q, std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  q += '"';
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = Utf8Length(s.substr(i));
    if (n > 1 && s.substr(i, n) == kByteOrderMark) n = 0;
    if (n > 1) {
      q.append(s.substr(i, n));
      i += n;
      continue;
    }
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (n == 1 && c >= 0x20 && c != 0x7F) {
      q += static_cast<char>(c);
    } else {
      q += "\\x";
      q += kHex[c >> 4];
      q += kHex[c & 15];
    }
    ++i;
  }
  return q += '"';
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && s.back() == kBlank) s.remove_suffix(1);
  return s;
}

// A key of 1 to 16 bytes as the two zero-padded words the slots hold.
struct Key {
  uint64_t A = 0, B = 0, Length = 0;
};

Key MakeKey(std::string_view text) {
  char bytes[kTermCapacity] = {};
  std::memcpy(bytes, text.data(), text.size());
  Key k;
  std::memcpy(&k.A, bytes, 8);
  std::memcpy(&k.B, bytes + 8, 8);
  k.Length = text.size();
  return k;
}

// 32 bits of a key other than those that choose its slot, so that a probe
// seldom needs the key itself.
uint64_t Tag(const Key& k) {
  return (((k.A ^ (k.B * 0x9E3779B97F4A7C15ull)) + k.Length) * 0xD6E8FEB86659FD93ull) & 0xFFFFFFFF00000000ull;
}

// A key and the line that first gave it: the loader's line, to tell a row
// from an earlier one, and the editor's, to show.
struct FirstKey {
  uint64_t A = 0, B = 0;
  uint64_t Meta = 0;  // the key's length in the top byte, the loader's line below
  uint64_t EditorLine = 0;
  uint64_t Length() const { return Meta >> 56; }
  uint64_t Line() const { return Meta & ((1ull << 56) - 1); }
};

// The slot a key starts at in a table of 2^(64 - SHIFT) slots.
inline uint64_t KeySlot(unsigned shift, uint64_t a, uint64_t b, uint64_t length) {
  return WordHash(a, b, length) >> shift;
}

// The first line that gave each key of one language. The keys sit one after
// another in the order first seen; the slots (open addressing, at most half
// full, doubling as keys come) hold only a tag and a key's number, 8 bytes
// each, so that a table of a million keys stays small. Its memory is the
// rows' own: when it cannot be had, the check ends (NoMemory).
struct KeyTable {
  explicit KeyTable(const BlockSource& blocks) : Slots(blocks), Keys(blocks) { NoMemory = !Slots.assign(1024, 0); }
  BlockArray<uint64_t> Slots;  // a power of two; tag | key number + 1, 0: free
  BlockArray<FirstKey> Keys;   // the key and its first line
  uint64_t Mask = 1023;
  unsigned Shift = 54;
  bool NoMemory = false;
};

bool Grow(KeyTable& t) {
  BlockArray<uint64_t> grown(t.Slots.Source);
  if (!grown.assign(t.Slots.size() * 2, 0)) return false;
  t.Slots = std::move(grown);
  t.Mask = t.Slots.size() - 1;
  --t.Shift;
  for (uint64_t n = 0; n < t.Keys.size(); ++n) {
    const FirstKey& s = t.Keys[n];
    Key k{s.A, s.B, s.Length()};
    uint64_t i = KeySlot(t.Shift, k.A, k.B, k.Length);
    while (t.Slots[i] != 0) i = (i + 1) & t.Mask;
    t.Slots[i] = Tag(k) | (n + 1);
  }
  return true;
}

// The lines that first gave KEY: LINE and EDITOR_LINE, noted for it, when
// none did.
FirstKey FirstLine(KeyTable& t, const Key& key, uint64_t line, uint64_t editor_line) {
  const uint64_t tag = Tag(key);
  for (uint64_t i = KeySlot(t.Shift, key.A, key.B, key.Length);; i = (i + 1) & t.Mask) {
    uint64_t slot = t.Slots[i];
    if (slot == 0) {
      if (t.Keys.size() >= UINT32_MAX) std::abort();  // the key number has 32 bits
      FirstKey first{key.A, key.B, key.Length << 56 | line, editor_line};
      if (!t.Keys.push_back(first)) {
        t.NoMemory = true;
        return first;
      }
      t.Slots[i] = tag | t.Keys.size();
      // A table that cannot grow still has free slots; the check ends anyway.
      if (t.Keys.size() * 2 > t.Slots.size() && !Grow(t)) t.NoMemory = true;
      return first;
    }
    if ((slot & 0xFFFFFFFF00000000ull) != tag) continue;
    const FirstKey& s = t.Keys[(slot & 0xFFFFFFFF) - 1];
    if (s.A == key.A && s.B == key.B && s.Length() == key.Length) return s;
  }
}

// Looks the keys up in file order, but asks for each one's slot some keys
// ahead, so that the waits on memory overlap: a table of a million keys is
// far larger than the caches.
struct KeyPipe {
  static constexpr size_t kDepth = 16;
  explicit KeyPipe(const BlockSource& blocks) : Tables{KeyTable(blocks), KeyTable(blocks), KeyTable(blocks)} {}
  struct Pending {
    Key K;
    int Column;
    uint64_t Line, EditorLine;
  };
  KeyTable Tables[kLangCount];  // by column
  Pending Ring[kDepth];
  size_t Head = 0, Count = 0;
  std::vector<FirstKey>* FirstLines = nullptr;  // the answers, in the order of the keys
};

void Settle(KeyPipe& p) {
  const KeyPipe::Pending& k = p.Ring[p.Head];
  p.FirstLines->push_back(FirstLine(p.Tables[k.Column], k.K, k.Line, k.EditorLine));
  p.Head = (p.Head + 1) % KeyPipe::kDepth;
  --p.Count;
}

void Push(KeyPipe& p, int column, std::string_view key, uint64_t line, uint64_t editor_line) {
  if (p.Count == KeyPipe::kDepth) Settle(p);
  KeyPipe::Pending& k = p.Ring[(p.Head + p.Count) % KeyPipe::kDepth];
  k = {MakeKey(key), column, line, editor_line};
  const KeyTable& t = p.Tables[column];
  __builtin_prefetch(&t.Slots[KeySlot(t.Shift, k.K.A, k.K.B, k.K.Length)]);
  ++p.Count;
}

void Drain(KeyPipe& p) {
  while (p.Count > 0) Settle(p);
}

bool OutOfMemory(const KeyPipe& p) {
  for (const KeyTable& t : p.Tables)
    if (t.NoMemory) return true;
  return false;
}

// The loader's terms of a row's LINE under ";lexivert: utf-8", in column
// order, as parts of LINE, and where each column starts in characters.
void RowTermsChars(std::string_view line, std::string_view terms[kLangCount], bool phrases = false) {
  line = line.substr(0, CharOffset(line, kDictLineCapacity));
  DictEntry row = ParseDictLineChars(line, phrases);
  for (int k = 0; k < kLangCount; ++k) {
    size_t n = row.Term(ColumnLangTable[k]).Length;
    terms[k] = n == 0 ? std::string_view() : line.substr(CharOffset(line, kColumnFrom[k]), n);
  }
}

void RowTerms(std::string_view line, std::string_view terms[kLangCount], bool phrases) {
  DictEntry row = ParseDictLine(line.substr(0, kDictLineCapacity), phrases);
  for (int k = 0; k < kLangCount; ++k) {
    size_t n = row.Term(ColumnLangTable[k]).Length;
    terms[k] = n == 0 ? std::string_view() : line.substr(kColumnFrom[k], n);
  }
}

// A term's "/" alternatives: the term itself, or the parts before and after
// its first "/"; a right part that repeats the left is dropped.
struct Alternatives {
  std::string_view Part[2];
  size_t At[2] = {0, 0};  // where each starts in the term
  bool Split = false, Repeated = false;
};

Alternatives SplitTerm(std::string_view term) {
  Alternatives a;
  size_t slash = term.find('/');
  a.Part[0] = term.substr(0, slash);
  if (slash == kNone) return a;
  a.Split = true;
  a.Part[1] = term.substr(slash + 1);
  a.At[1] = slash + 1;
  if (!a.Part[0].empty() && a.Part[0] == a.Part[1]) {
    a.Repeated = true;
    a.Part[1] = {};
  }
  return a;
}

// Whether ALT is a run of words, under the phrases directive: it begins and
// ends with a word's byte and holds a delimiter or blank between.
bool IsPhrase(std::string_view alt, bool phrases) {
  if (!phrases || alt.size() < 3) return false;
  const uint8_t ends = kFlags[static_cast<unsigned char>(alt.front())] | kFlags[static_cast<unsigned char>(alt.back())];
  return (ends & (kBlankByte | kNotInWord)) == 0 && (FlagsOf(alt) & (kBlankByte | kNotInWord)) != 0;
}

// Whether a word, or with PHRASES a run of words, can ever be ALT: not
// empty, no capital, only word bytes (or a phrase's).
bool CanMatch(std::string_view alt, bool phrases = false) {
  if (IsPhrase(alt, phrases)) return (FlagsOf(alt) & kCapital) == 0;
  return !alt.empty() && (FlagsOf(alt) & (kCapital | kBlankByte | kNotInWord)) == 0;
}

// Where a byte is as editors and grep -n count: lines by LF, columns in
// bytes from 1.
struct Place {
  uint64_t Line = 1, Column = 1;
};

// One line as the loader reads it (up to a CR), kept in bounded room: the
// bytes the loader keeps, and what a finding past them needs.
struct LineInfo {
  char Head[kWideLineCapacity];
  size_t HeadSize = 0;
  uint64_t Length = 0;  // bytes in all
  uint64_t Number = 0;  // the loader's line, from 1
  Place Start;          // the editor's place of its first byte
  bool EndedByCr = false;
  uint64_t BareLfAt = kNone;  // the file's first LF inside a line, when it is in this one
  Place BareLf;
  // The first non-blank byte at byte 49 or later, past an English word that
  // runs on: 0 before byte 49, 1 in that word, 2 looking, 3 found.
  int TailPhase = 0;
  uint64_t IgnoredAt = kNone;
  Place Ignored;
  std::string_view Text() const { return std::string_view(Head, HeadSize); }
};

// The editor's place of byte AT (from 0) of LINE, at most a byte past its head.
Place PlaceIn(const LineInfo& line, uint64_t at) {
  Place p = line.Start;
  const uint64_t upto = std::min<uint64_t>(at, line.HeadSize);
  uint64_t last_lf = kNone;
  for (uint64_t i = 0; i < upto; ++i)
    if (line.Head[i] == kLf) ++p.Line, last_lf = i;
  p.Column = last_lf == kNone ? line.Start.Column + at : at - last_lf;
  return p;
}

struct Finding {
  size_t Column;    // from 1, in the loader's line
  Place Where;      // as editors count
  size_t From, To;  // where its message is in the line's Text
};

struct Checker {
  Checker(std::string_view name, const BlockSource& blocks) : Name(name), Pipe(blocks) {}
  std::string Name;
  std::string Out;  // findings not yet handed over
  void (*Emit)(void* ctx, std::string_view text) = nullptr;
  void* EmitCtx = nullptr;
  uint64_t Warnings = 0;
  uint64_t Rows = 0;
  uint64_t Line = 0;                 // the loader's line being checked, from 1
  const LineInfo* Info = nullptr;    // that line
  std::vector<Finding> Found;        // the findings of that line, in the order made
  std::string Text;                  // their messages, one after another
  KeyPipe Pipe;                      // the first line of each key, over the whole file
  std::vector<FirstKey> FirstLines;  // the answers for the batch, in its order
  size_t NextKey = 0;
  bool NoMemory = false;
  bool Utf8 = false;  // ";lexivert: utf-8": columns of characters, words of UTF-8 letters
  // The first line of each key longer than 16 bytes (UTF-8 columns only), by
  // column: the loader's and the editor's.
  std::map<std::string, FirstKey, std::less<>> WideFirst[kLangCount];
  // The phrases directive came before the first row: PhraseColumns as the
  // loader reads the Dutch column, Phrases for what can match (the same, in
  // bytes text and UTF-8 text alike).
  bool PhraseColumns = false;
  bool Phrases = false;
  bool RowSeen = false;    // the first row was met: no directive counts after it
  bool RowsBegun = false;  // the same, for the findings

  // The lines read and not yet checked, a batch at a time.
  static constexpr size_t kBatch = 512;
  std::vector<LineInfo> Batch = std::vector<LineInfo>(kBatch);
  size_t InBatch = 0;

  // Reading: where the next byte is and what it is part of.
  Place At;                 // the editor's place of the next byte
  uint64_t Lines = 0;       // the loader's lines begun
  bool InLine = false;      // Batch[InBatch] is the line being read
  bool SkipLf = false;      // a CR came last: a LF now is part of its line end
  bool LastEnded = true;    // the last line ended in a CR (true for none)
  bool BareLfSeen = false;  // the first LF inside a line was met
  bool Ended = false;       // a Ctrl-Z ended the text
  uint64_t EndLine = 0;     // the loader's line and column of the Ctrl-Z
  uint64_t EndColumn = 0;
  Place EndPlace;
  uint64_t After = 0;  // bytes after the Ctrl-Z
};

// Writes one finding: the editor's line and column, and the loader's where
// they differ (a LF without CR, or a CR without LF, lies before it).
void Emit(Checker& c, uint64_t line, size_t column, Place where, std::string_view message) {
  c.Out.append(c.Name);
  c.Out += ':';
  c.Out += std::to_string(where.Line);
  c.Out += ':';
  c.Out += std::to_string(where.Column);
  c.Out += ": warning: ";
  c.Out.append(message);
  if (where.Line != line || where.Column != column)
    c.Out.append(" (line ")
        .append(std::to_string(line))
        .append(", byte ")
        .append(std::to_string(column))
        .append(" as the loader counts lines, by CR)");
  c.Out += '\n';
  ++c.Warnings;
}

// Starts a finding of the current line at COLUMN (WHERE, when it lies past
// the bytes kept); gives the text to append its message to.
std::string& Note(Checker& c, size_t column, const Place* where = nullptr) {
  c.Found.push_back({column, where ? *where : PlaceIn(*c.Info, column - 1), c.Text.size(), 0});
  return c.Text;
}

// Writes the line's findings in column order.
void EndLine(Checker& c) {
  if (c.Found.empty()) return;
  for (size_t i = 0; i < c.Found.size(); ++i)
    c.Found[i].To = i + 1 < c.Found.size() ? c.Found[i + 1].From : c.Text.size();
  std::stable_sort(c.Found.begin(), c.Found.end(),
                   [](const Finding& x, const Finding& y) { return x.Column < y.Column; });
  std::string_view text = c.Text;
  for (const Finding& f : c.Found) Emit(c, c.Line, f.Column, f.Where, text.substr(f.From, f.To - f.From));
  c.Found.clear();
  c.Text.clear();
}

// Appends "LANGUAGE term "TERM"" to S, and gives S.
std::string& AppendTerm(std::string& s, int column, std::string_view term) {
  return AppendQuoted(s.append(kLangName[column]).append(" term "), term);
}

// Under ";lexivert: utf-8": what keeps ALT (at AT) from matching UTF-8 text
// besides what the byte model finds: a capital of more bytes, a character
// UTF-8 text reads as a delimiter, a form other than the composed one (NFC).
// True when ALT can never match, so that the rest of its checks are moot.
// Whether ALT is a run of words of UTF-8 text, under the phrases directive:
// it begins and ends with a character of a word and holds a delimiter (a
// blank, an ASCII delimiter or a wide one) between.
bool IsUtf8WordChar(const Utf8Char& ch, unsigned char first) {
  return ch.Code < 0 ? true : ch.Code < 0x80 ? IsWordByte(first) : IsLetterOrMark(ch.Code);
}

// Whether the right quote at byte I of ALT is read as an apostrophe (a word
// character goes before it and one comes after, or it ends an elision),
// which UTF-8 text looks up as '; elsewhere it is a delimiter, kept as it
// stands.
bool IsApostropheAt(std::string_view alt, size_t i, bool prev_word) {
  const size_t next = i + 3;
  if (!prev_word) return false;
  if (next >= alt.size()) return true;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(alt.data());
  Utf8Char ch = ReadUtf8(p + next, alt.size() - next);
  if (ch.Length == 0) ch = Utf8Char{};
  return IsUtf8WordChar(ch, p[next]);
}

bool IsUtf8Phrase(std::string_view alt, bool phrases) {
  if (!phrases || alt.size() < 3) return false;
  auto word_char = IsUtf8WordChar;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(alt.data());
  bool first = true, last = false, delimiter = false;
  for (size_t i = 0; i < alt.size();) {
    Utf8Char ch = ReadUtf8(p + i, alt.size() - i);
    if (ch.Length == 0) ch = Utf8Char{};
    last = word_char(ch, p[i]);
    if (i == 0) first = last;
    delimiter |= i > 0 && !last;
    i += ch.Length;
  }
  return first && last && delimiter;
}

// A phrase (PHRASE) may hold wide delimiters between its words, which match
// the same characters in the text.
template <typename Subject>
bool CheckUtf8Alternative(Checker& c, std::string_view alt, size_t at, Subject&& subject, bool phrase = false) {
  (void)c;
  if ((FlagsOf(alt) & kHigh) == 0 || FirstInvalidUtf8(alt) != kNone) return false;
  bool never = false;
  bool prev_word = false;
  for (size_t i = 0; i < alt.size();) {
    Utf8Char ch = ReadUtf8(reinterpret_cast<const unsigned char*>(alt.data()) + i, alt.size() - i);
    const bool apostrophe = ch.Code == kRightQuote && IsApostropheAt(alt, i, prev_word);
    prev_word = IsUtf8WordChar(ch, static_cast<unsigned char>(alt[i])) || apostrophe;
    if (ch.Code >= 0x80 && !apostrophe && IsWideDelimiter(ch.Code) && !phrase) {
      AppendQuoted(subject(at + i) += " has ", alt.substr(i, ch.Length)) +=
          ", which UTF-8 text never holds in a word, and can never match";
      never = true;
      break;
    }
    if (ch.Code >= 0x80 && IsCapitalChar(ch.Code)) {
      subject(at + i) += " has a capital letter and can never match";
      never = true;
      break;
    }
    // Between letters the text's right quote is an apostrophe, looked up as
    // '; between the words of a phrase it is a delimiter, matched as it stands.
    if (apostrophe) {
      subject(at + i) +=
          " has \"\xE2\x80\x99\", which UTF-8 text is looked up with as \"'\", and can never match; "
          "write \"'\" instead";
      never = true;
      break;
    }
    i += ch.Length;
  }
  if (!IsComposed(alt)) {
    subject(at) += " is not in Unicode's composed form (NFC), which UTF-8 text in that form never matches";
    never = true;
  }
  return never;
}

// Whether ALT can match UTF-8 text (CheckUtf8Alternative finds nothing), a
// run of words too under PHRASES.
bool CanMatchUtf8(std::string_view alt, bool phrases = false) {
  const bool phrase = IsUtf8Phrase(alt, phrases);
  if (!CanMatch(alt, phrases)) return false;
  if ((FlagsOf(alt) & kHigh) == 0 || FirstInvalidUtf8(alt) != kNone) return true;
  bool prev_word = false;
  for (size_t i = 0; i < alt.size();) {
    Utf8Char ch = ReadUtf8(reinterpret_cast<const unsigned char*>(alt.data()) + i, alt.size() - i);
    const bool apostrophe = ch.Code == kRightQuote && IsApostropheAt(alt, i, prev_word);
    prev_word = IsUtf8WordChar(ch, static_cast<unsigned char>(alt[i])) || apostrophe;
    if (apostrophe || (ch.Code >= 0x80 && ((IsWideDelimiter(ch.Code) && !phrase) || IsCapitalChar(ch.Code))))
      return false;
    i += ch.Length;
  }
  return IsComposed(alt);
}

// TERM at byte FROM (from 0) of the line, in column COLUMN, as a source term:
// its alternatives, and whether each can match and is not given earlier.
void CheckTerm(Checker& c, int column, std::string_view term, size_t from) {
  if (FlagsOf(term) & kHigh) {
    size_t bad = FirstInvalidUtf8(term);
    if (bad != kNone) AppendTerm(Note(c, from + bad + 1), column, term) += " is not valid UTF-8";
  }
  Alternatives alts = SplitTerm(term);
  if (alts.Repeated)
    AppendQuoted(AppendTerm(Note(c, from + 1), column, term) += " repeats the alternative ", alts.Part[0]);
  for (int k = 0; k < 2; ++k) {
    std::string_view alt = alts.Part[k];
    if (alt.empty()) continue;  // matches nothing, as no word is empty
    auto subject = [&](size_t at) -> std::string& {
      std::string& s = AppendTerm(Note(c, at), column, term);
      return alts.Split ? AppendQuoted(s += ": alternative ", alt) : s;
    };
    const size_t at = from + alts.At[k] + 1;
    if (c.Utf8 && CheckUtf8Alternative(c, alt, at, subject, IsUtf8Phrase(alt, c.Phrases))) continue;
    if (IsPhrase(alt, c.Phrases)) {
      // A phrase's blanks match as many blanks in the text, never fewer or more.
      size_t twice = alt.find("  ");
      if (twice != kNone) subject(at + twice) += " has two blanks in a row, so only a text with both matches it";
      size_t i = FirstWith(alt, kCapital);
      if (i != kNone) {
        subject(at + i) += " has a capital letter and can never match";
        continue;
      }
    } else if (c.Phrases && IsWordByte(static_cast<unsigned char>(alt[0])) &&
               !IsWordByte(static_cast<unsigned char>(alt.back()))) {
      // Words first, then a delimiter: no run of words ends that way.
      AppendQuoted(subject(at + alt.size() - 1) += " ends with ", alt.substr(alt.size() - 1)) +=
          ", which no word ends with, and can never match";
      continue;
    } else if (!CanMatch(alt, c.Phrases)) {
      // The byte after a CR without its LF begins a word whatever it is, so
      // a term kept from matching by its first byte alone matches there.
      if ((FlagsOf(alt.substr(0, 1)) & (kBlankByte | kNotInWord)) != 0 &&
          (FlagsOf(alt.substr(1)) & (kCapital | kBlankByte | kNotInWord)) == 0) {
        std::string& s = subject(at);
        if (alt[0] == ' ') {
          s += " starts with a blank";
        } else {
          AppendQuoted(s += " starts with ", alt.substr(0, 1));
        }
        s += ", which is part of a word only right after a CR without its LF";
        continue;
      }
      size_t i = FirstWith(alt, kCapital);
      if (i != kNone) subject(at + i) += " has a capital letter and can never match";
      i = FirstWith(alt, kBlankByte);
      if (i != kNone)
        subject(at + i) +=
            i == 0 ? " starts with a blank and can never match" : " has a blank inside and can never match";
      i = FirstWith(alt, kNotInWord);
      if (i != kNone)
        AppendQuoted(subject(at + i) += " has ", alt.substr(i, 1)) +=
            ", which is never part of a word, and can never match";
      continue;
    }
    // The same keys in the same order as when they were looked up.
    FirstKey first;
    if (alt.size() > kTermCapacity) {
      first = c.WideFirst[column].find(alt)->second;
    } else {
      if (c.NextKey >= c.FirstLines.size()) std::abort();
      first = c.FirstLines[c.NextKey++];
    }
    if (first.Line() != c.Line)
      subject(from + 1).append(" is shadowed by line ").append(std::to_string(first.EditorLine));
  }
}

// A row under ";lexivert: utf-8": its terms, in columns of characters; with
// phrases, a Dutch word that runs on from character 16 into the French
// column, which the whole column as the term invites.
void CheckRowChars(Checker& c, std::string_view line) {
  std::string_view terms[kLangCount];
  RowTermsChars(line, terms, c.PhraseColumns);
  if (c.Phrases) {
    const size_t at16 = CharOffset(line, kTermCapacity - 1), at17 = CharOffset(line, kTermCapacity);
    if (at17 < line.size() && line[at16] != kBlank && line[at17] != kBlank)
      AppendTerm(Note(c, 1), 0, terms[0]) += " runs on past character 16 into the French column";
  }
  for (int k = 0; k < kLangCount; ++k)
    if (!terms[k].empty()) CheckTerm(c, k, terms[k], kColumnFrom[k]);
}

// Without the directive: a row whose UTF-8 characters of several bytes make
// the byte columns read other terms than the line shows.
void CheckColumnsMoved(Checker& c, std::string_view line) {
  std::string_view counted = line.substr(0, kWideLineCapacity);
  // A byte-order mark has a finding of its own, which says what it does.
  if (counted.substr(0, kByteOrderMark.size()) == kByteOrderMark) return;
  if ((FlagsOf(counted) & kHigh) == 0 ||
      FirstInvalidUtf8(counted.substr(0, CharOffset(counted, kDictLineCapacity))) != kNone)
    return;
  std::string_view bytes[kLangCount], chars[kLangCount];
  RowTerms(line, bytes, c.Phrases);
  RowTermsChars(line, chars, c.PhraseColumns);
  bool moved = false;
  for (int k = 0; k < kLangCount; ++k) moved |= bytes[k] != chars[k];
  if (!moved) return;
  std::string& s = Note(c, 1);
  s += "multi-byte UTF-8 characters move the columns, which count bytes, so the terms read are ";
  for (int k = 0; k < kLangCount; ++k) AppendQuoted(s, bytes[k]) += k == 0 ? ", " : k == 1 ? " and " : "";
  s += "; a line \";lexivert: utf-8\" before the first row counts characters";
}

void CheckRow(Checker& c, const LineInfo& info) {
  std::string_view line = info.Text();
  if (c.Utf8) return CheckRowChars(c, line);
  CheckColumnsMoved(c, line);
  std::string_view counted = line;
  std::string_view terms[kLangCount];
  bool told_empty[kLangCount] = {};

  RowTerms(line, terms, c.Phrases);
  auto runs_on = [&](size_t end) {
    return counted.size() > end && counted[end - 1] != kBlank && counted[end] != kBlank;
  };
  std::string_view first = counted.substr(0, kTermCapacity);
  size_t blank = first.find(kBlank);
  if (c.Phrases) {
    // The Dutch term is its whole column: a longer word runs on into the next.
    if (runs_on(kColumnFrom[1])) AppendTerm(Note(c, 1), 0, terms[0]) += " runs on past byte 16 into the French column";
  } else if (blank == kNone) {
    AppendTerm(Note(c, 1), 0, first) +=
        " has no blank after it within bytes 1 to 16, so the row has no Dutch term and translating into Dutch deletes "
        "the word";
    told_empty[0] = true;
  } else if (first.find_first_not_of(kBlank, blank) != kNone) {
    std::string_view written = TrimEnd(first);
    if (blank == 0) {
      AppendTerm(Note(c, 1), 0, written) +=
          " starts with a blank, so the row has no Dutch term and translating into Dutch deletes the word";
      told_empty[0] = true;
    } else {
      AppendQuoted(AppendTerm(Note(c, blank + 1), 0, written) += " has a blank inside, so only ", terms[0]) +=
          " is read";
    }
  }
  if (runs_on(kColumnFrom[2]))
    AppendTerm(Note(c, kColumnFrom[1] + 1), 1, terms[1]) += " runs on past byte 32 into the English column";
  bool english_runs_on = runs_on(kIgnoredFrom);
  if (english_runs_on) AppendTerm(Note(c, kColumnFrom[2] + 1), 2, terms[2]) += " runs on past byte 48 and is cut there";

  bool any = false;
  for (int k = 0; k < kLangCount; ++k) {
    if (terms[k].empty()) continue;
    any = true;
    CheckTerm(c, k, terms[k], kColumnFrom[k]);
  }
  if (any)
    for (int k = 0; k < kLangCount; ++k)
      if (terms[k].empty() && !told_empty[k])
        Note(c, kColumnFrom[k] + 1)
            .append(kLangName[k])
            .append(" term is empty, so translating into ")
            .append(kLangName[k])
            .append(" deletes the word");

  // The whole line counts here, past its 64th byte too: all of it is lost.
  if (info.IgnoredAt != kNone) Note(c, info.IgnoredAt + 1, &info.Ignored) += "text after byte 48 is ignored";
}

bool IsRow(const LineInfo& line) { return line.Length > 0 && line.Head[0] != ';'; }

std::string Count(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Hands the findings so far over.
void Hand(Checker& c) {
  if (!c.Out.empty() && c.Emit != nullptr) c.Emit(c.EmitCtx, c.Out);
  c.Out.clear();
}

// Checks the lines of the batch: first every key that can match, looked up
// in file order; then the findings, line by line, with those answers.
void CheckBatch(Checker& c) {
  c.FirstLines.clear();
  c.NextKey = 0;
  c.Pipe.FirstLines = &c.FirstLines;
  for (size_t n = 0; n < c.InBatch; ++n) {
    const LineInfo& line = c.Batch[n];
    if (!IsRow(line)) {
      // The directives of the comments before the first row, as the loader reads them.
      Directives said;
      // As much of the line as the loader reads.
      if (!c.RowSeen &&
          ReadDirectiveLine(line.Text().substr(0, c.Utf8 ? kWideLineCapacity : kDictLineCapacity), &said)) {
        c.Utf8 |= said.utf8;
        c.PhraseColumns |= said.phrases;
        c.Phrases = c.PhraseColumns;
      }
      continue;
    }
    c.RowSeen = true;
    std::string_view terms[kLangCount];
    if (c.Utf8) {
      RowTermsChars(line.Text(), terms, c.PhraseColumns);
    } else {
      RowTerms(line.Text(), terms, c.Phrases);
    }
    for (int k = 0; k < kLangCount; ++k) {
      Alternatives alts = SplitTerm(terms[k]);
      for (std::string_view alt : alts.Part) {
        if (c.Utf8 ? !CanMatchUtf8(alt, c.Phrases) : !CanMatch(alt, c.Phrases)) continue;
        if (alt.size() > kTermCapacity) {
          FirstKey first;
          first.Meta = line.Number;
          first.EditorLine = line.Start.Line;
          c.WideFirst[k].emplace(std::string(alt), first);
        } else {
          Push(c.Pipe, k, alt, line.Number, line.Start.Line);
        }
      }
    }
  }
  Drain(c.Pipe);
  if (OutOfMemory(c.Pipe)) {
    c.NoMemory = true;
    return;
  }
  for (size_t n = 0; n < c.InBatch; ++n) {
    const LineInfo& line = c.Batch[n];
    c.Line = line.Number;
    c.Info = &line;
    if (line.Number == 1) {
      if (line.Text().substr(0, 3) == kByteOrderMark)
        Emit(c, 1, 1, Place{},
             "the file starts with a UTF-8 byte-order mark, which becomes part of the first line's Dutch term; "
             "save the file without it");
      // A first line that no CR ends is the whole file: its LFs are line ends
      // the loader does not see.
      if (!line.EndedByCr && line.BareLfAt != kNone)
        Emit(c, 1, line.BareLfAt + 1, line.BareLf,
             "the file has LF line ends and no CR, so it is read as one single line; convert it to CR LF line ends");
    }
    if (line.BareLfAt != kNone && (line.Number > 1 || line.EndedByCr))
      Note(c, line.BareLfAt + 1, &line.BareLf) +=
          "LF without CR does not end a line, so the text after it stays on this line";
    if (IsRow(line)) {
      c.RowsBegun = true;
      ++c.Rows;
      CheckRow(c, line);
    } else if (!c.RowsBegun) {
      Directives named;
      const std::string_view text = line.Text();
      if (ReadDirectiveLine(text, &named)) {
        ForEachUnknownDirective(text, [&](std::string_view word, size_t column) {
          AppendQuoted(Note(c, column) += "directive ", word) += " is unknown and ignored";
        });
      }
    }
    EndLine(c);
  }
  if (c.NextKey != c.FirstLines.size()) std::abort();
  c.InBatch = 0;
  Hand(c);
}

// Ends the line being read; the batch is checked once full.
void EndReadLine(Checker& c, bool by_cr) {
  c.Batch[c.InBatch].EndedByCr = by_cr;
  c.LastEnded = by_cr;
  c.InLine = false;
  if (++c.InBatch == Checker::kBatch) CheckBatch(c);
}

LineInfo& BeginLine(Checker& c) {
  LineInfo& line = c.Batch[c.InBatch];
  line = LineInfo{};
  line.Number = ++c.Lines;
  line.Start = c.At;
  c.InLine = true;
  return line;
}

// Takes in byte B of a line's text, at the editor's place c.At.
void TakeLineByte(Checker& c, LineInfo& line, char b) {
  const uint64_t at = line.Length++;
  if (at < kWideLineCapacity) line.Head[line.HeadSize++] = b;
  if (b == kLf && !c.BareLfSeen) {
    c.BareLfSeen = true;
    line.BareLfAt = at;
    line.BareLf = c.At;
  }
  if (at >= kIgnoredFrom && line.TailPhase < 3) {
    if (at == kIgnoredFrom) line.TailPhase = line.Head[kIgnoredFrom - 1] != kBlank && b != kBlank ? 1 : 2;
    if (line.TailPhase == 1 && b == kBlank) {
      line.TailPhase = 2;
    } else if (line.TailPhase == 2 && b != kBlank) {
      line.TailPhase = 3;
      line.IgnoredAt = at;
      line.Ignored = c.At;
    }
  }
}

void Advance(Place& at, char b) {
  if (b == kLf) {
    ++at.Line;
    at.Column = 1;
  } else {
    ++at.Column;
  }
}

// Takes in the bytes at P (N of them) up to the next CR or Ctrl-Z, once
// nothing more is to be learnt of the line: counted, and their LFs counted
// for the editor's places. Gives how many.
size_t SkipQuiet(Checker& c, LineInfo& line, const char* p, size_t n) {
  size_t i = 0, lfs = 0, last_lf = 0;
  for (; i < n && p[i] != kCr && p[i] != kEndOfText; ++i)
    if (p[i] == kLf) ++lfs, last_lf = i;
  if (lfs > 0) {
    c.At.Line += lfs;
    c.At.Column = i - last_lf;
  } else {
    c.At.Column += i;
  }
  line.Length += i;
  return i;
}

void Feed(Checker& c, const char* p, size_t n) {
  for (size_t i = 0; i < n && !c.NoMemory;) {
    const char b = p[i];
    if (c.Ended) {
      c.After += n - i;
      return;
    }
    if (c.SkipLf) {
      c.SkipLf = false;
      if (b == kLf) {
        Advance(c.At, b);
        ++i;
        continue;
      }
    }
    if (b == kEndOfText) {
      c.Ended = true;
      c.EndLine = c.LastEnded && !c.InLine ? c.Lines + 1 : c.Lines;  // a Ctrl-Z after a line end starts a line
      c.EndColumn = c.InLine ? c.Batch[c.InBatch].Length + 1 : 1;
      c.EndPlace = c.At;
      if (c.InLine) EndReadLine(c, false);
      c.After = n - i - 1;
      return;
    }
    LineInfo& line = c.InLine ? c.Batch[c.InBatch] : BeginLine(c);
    if (b == kCr) {
      Advance(c.At, b);
      ++i;
      c.SkipLf = true;
      EndReadLine(c, true);
      continue;
    }
    // Past what the loader keeps and what a finding needs, the line's bytes
    // are only counted.
    if (line.Length >= kWideLineCapacity && c.BareLfSeen && line.TailPhase == 3) {
      i += SkipQuiet(c, line, p + i, n - i);
      continue;
    }
    TakeLineByte(c, line, b);
    Advance(c.At, b);
    ++i;
  }
}
}  // namespace

bool IsWordByte(unsigned char c) { return (kFlags[c] & (kBlankByte | kNotInWord)) == 0; }

struct DictCheck {
  DictCheck(std::string_view name, const BlockSource& blocks) : C(name, blocks) {}
  Checker C;
};

DictCheck* StartCheck(std::string_view name, const BlockSource& blocks, void (*emit)(void* ctx, std::string_view text),
                      void* ctx) {
  DictCheck* check = new (std::nothrow) DictCheck(name, blocks);
  if (check == nullptr) return nullptr;
  check->C.Emit = emit;
  check->C.EmitCtx = ctx;
  check->C.FirstLines.reserve(Checker::kBatch * kLangCount * 2);
  if (OutOfMemory(check->C.Pipe)) {
    delete check;
    return nullptr;
  }
  return check;
}

bool FeedCheck(DictCheck* check, std::string_view bytes) {
  Feed(check->C, bytes.data(), bytes.size());
  return !check->C.NoMemory;
}

bool FinishCheck(DictCheck* check, CheckSummary* summary) {
  Checker& c = check->C;
  if (!c.NoMemory && c.InLine) EndReadLine(c, false);
  if (!c.NoMemory && c.InBatch > 0) CheckBatch(c);
  bool done = !c.NoMemory;
  if (done) {
    if (c.Ended && c.After > 0)
      Emit(c, c.EndLine, c.EndColumn, c.EndPlace,
           c.After == 1
               ? std::string("Ctrl-Z ends the text here, so the byte after it is ignored")
               : "Ctrl-Z ends the text here, so the " + std::to_string(c.After) + " bytes after it are ignored");
    summary->Rows = c.Rows;
    summary->Warnings = c.Warnings;
    c.Out.append(c.Name);
    c.Out += ": " + Count(c.Rows, "row", "rows") + ", " + Count(c.Warnings, "warning", "warnings") + "\n";
    Hand(c);
  }
  delete check;
  return done;
}

void AbandonCheck(DictCheck* check) { delete check; }

CheckSummary CheckDictionary(std::string_view text, std::string_view name, std::string* out) {
  CheckSummary summary;
  DictCheck* check = StartCheck(
      name, BlockSource{}, [](void* ctx, std::string_view t) { static_cast<std::string*>(ctx)->append(t); }, out);
  if (check == nullptr) std::abort();
  FeedCheck(check, text);
  if (!FinishCheck(check, &summary)) std::abort();
  return summary;
}
