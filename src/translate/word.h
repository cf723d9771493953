// The word being gathered, its lookup, and what is written in its place.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dictionary/index.h"
#include "dictionary/table.h"
#include "translate/events.h"
#include "translate/modes.h"
#include "translate/swar.h"
#include "translate/unknown.h"
#include "translate/writer.h"

// On the per-word path: the compiler must not leave it out of line.
#define LEXIVERT_HOT inline __attribute__((always_inline))

// A word's key is handled as two 64-bit words and every term is copied with
// one fixed-size copy of 16 bytes, so the term capacity is part of the hot path.
static_assert(kTermCapacity == 2 * sizeof(uint64_t), "a key is two 64-bit words");

// The most output bytes one input byte can give: a one-letter word that
// becomes a full term, and a CR after it that becomes CR LF.
constexpr size_t kMostOutPerInByte = (kTermCapacity + 2) / 2;

// Beyond that, what a piece may add for what the piece before it left
// waiting (a word of up to a full term and a CR LF, or, with phrases, a run
// of up to a key's bytes, each of which may grow as any input byte does),
// and for the output room one fixed-size copy asks for.
constexpr size_t kOutSlack = kMostOutPerInByte * kTermCapacity + 2 * kTermCapacity;
static_assert(kOutSlack >= 2 * (kTermCapacity + 2) + 2 * kTermCapacity, "a waiting word and CR LF fit too");

// The output a stretch of N input bytes can give, at most.
constexpr size_t OutputBound(size_t n) { return kMostOutPerInByte * n + kOutSlack; }

// A CR that no LF follows: how much of the piece's output came before it,
// and the CR LF pairs of the piece before it. Kept so that the run can show it
// in its place among the output writes.
struct LoneCr {
  uint32_t OutOffset;
  uint32_t Line;
};

// Where a translation notes its lone CRs: room that the caller sized for the
// most its bytes can hold (a lone CR takes two), so that noting one never
// asks for memory.
struct LoneCrList {
  LoneCr* Items = nullptr;
  size_t Count = 0;
  size_t Capacity = 0;

  void push_back(const LoneCr& cr) {
    if (Count == Capacity) std::abort();  // the room was sized wrong: never write past it
    Items[Count++] = cr;
  }
  void clear() { Count = 0; }
  const LoneCr* begin() const { return Items; }
  const LoneCr* end() const { return Items + Count; }
};

// What the pieces of one translation share and none of them changes.
struct TranslateConfig {
  const WordIndex* Index = nullptr;
  EolMode Eol = EolMode::kCrLf;
  CaseMode Case = CaseMode::kFold;
  bool CollectUnknown = false;  // note every word no row matched
  ScanPath Path = ScanPath::kBest;
  bool Batched = false;  // the fast run reads a few words ahead of their lookups; the same bytes either way
};

// The word being gathered: all that one stretch of input hands on to the next.
struct WordState {
  // The first 16 bytes of the word, folded, zero padded. A longer word can
  // match no term, so from its 17th byte on it goes straight to the output.
  alignas(8) char CurrentWord[kTermCapacity] = {};
  // The same bytes as they came, kept only when capitals are kept.
  alignas(8) char Original[kTermCapacity] = {};
  uint64_t WordLength = 0;
  uint8_t Capitals = 0;    // A..Z among the first 16 bytes, counted up to 2: a word with one has a capital
  bool HasSmall = false;   // an a..z is among the first 16 bytes (only when capitals are kept)
  bool PendingCr = false;  // the bytes so far ended in a CR; what follows decides its kind
};

// The bytes from the start of a run of words whose match needs more input
// than a stretch held (only with phrases): at most a key's length, since
// any more decide it.
struct PhraseHold {
  unsigned char Bytes[kTermCapacity] = {};
  uint8_t Length = 0;
};

// What a translation counts.
struct TextCounts {
  uint64_t LinesProcessed = 0;
  uint64_t WordsProcessed = 0;
  uint64_t WordsFound = 0;
};

// Adds B's counts to A's.
inline void AddCounts(TextCounts& a, const TextCounts& b) {
  a.LinesProcessed += b.LinesProcessed;
  a.WordsProcessed += b.WordsProcessed;
  a.WordsFound += b.WordsFound;
}

// One translation at work, over a piece or the whole text: what it reads
// (Config), where it writes (Out, LoneCrs, Unknown) and what it owns (Word,
// Counts, BareLf).
struct Translation {
  const TranslateConfig* Config = nullptr;
  OutputWriter* Out = nullptr;
  LoneCrList* LoneCrs = nullptr;    // where each CR without an LF is noted
  PieceUnknown* Unknown = nullptr;  // where unknown words are noted, when they are
  WordEvents* Events = nullptr;     // where every word is noted, when a second output takes them (byte path only)
  WordState Word;
  PhraseHold Hold;  // with phrases: bytes that wait for the next stretch
  TextCounts Counts;
  bool BareLf = false;  // read as CR LF text, an LF came without a CR before it
  // Where the first such LF came, so that its hint takes its place among the
  // lone CRs' lines: the output bytes before its word, and the lone CRs before it.
  size_t BareLfOutOffset = 0;
  size_t BareLfAfterCrs = 0;
};

// How a found word's term is written.
enum class TermStyle : uint8_t {
  kAsStored,
  kFirstRaised,  // its first letter a..z raised
  kAllRaised,    // every a..z raised
};

// True for A..Z.
inline bool IsCapital(unsigned char c) { return static_cast<unsigned>(c - 'A') < 26u; }

// True for a..z.
inline bool IsSmall(unsigned char c) { return static_cast<unsigned>(c - 'a') < 26u; }

// C with A..Z folded to a..z.
inline unsigned char FoldByte(unsigned char c) { return static_cast<unsigned char>(IsCapital(c) ? c + 32 : c); }

// The style a word's term is written in when capitals are kept: all raised for
// a word of capitals only (two at least), the first raised for one that
// begins with a capital, else as stored.
inline TermStyle KeptStyle(bool first_capital, unsigned capitals, bool has_small) {
  if (capitals >= 2 && !has_small) return TermStyle::kAllRaised;
  return first_capital ? TermStyle::kFirstRaised : TermStyle::kAsStored;
}

// Adds the N bytes at P to the word, folding A..Z and noting a capital.
inline void AppendWordRun(Translation& t, const unsigned char* p, size_t n) {
  WordState& word = t.Word;
  bool keep = t.Config->Case == CaseMode::kKeep;
  WordEvents* events = t.Events;
  if (word.WordLength + n <= kTermCapacity) {
    char* w = word.CurrentWord + word.WordLength;
    unsigned capitals = 0;
    for (size_t i = 0; i < n; ++i) {
      capitals += IsCapital(p[i]);
      w[i] = static_cast<char>(FoldByte(p[i]));
    }
    if (keep || events != nullptr) std::memcpy(word.Original + word.WordLength, p, n);
    if (keep)
      for (size_t i = 0; i < n; ++i) word.HasSmall |= IsSmall(p[i]);
    word.Capitals = static_cast<uint8_t>(word.Capitals + capitals < 2 ? word.Capitals + capitals : 2);
    word.WordLength += n;
    return;
  }
  // Too long for any term: what is held goes out, and the rest follows as it comes.
  if (word.WordLength <= kTermCapacity) {
    OutWrite(*t.Out, keep ? word.Original : word.CurrentWord, word.WordLength);
    if (events != nullptr) {
      events->LongAt = events->ReadText.size();
      NoteReadBytes(*events, word.Original, word.WordLength);
    }
  }
  if (events != nullptr) NoteReadBytes(*events, reinterpret_cast<const char*>(p), n);
  OutputWriter& out = *t.Out;
  for (size_t i = 0; i < n; ++i) OutByte(out, static_cast<char>(keep ? p[i] : FoldByte(p[i])));
  word.WordLength += n;
}

// Adds byte C to the word.
inline void AppendWordChar(Translation& t, unsigned char c) { AppendWordRun(t, &c, 1); }

// Writes the term of LENGTH bytes at D (16 bytes, zero padded) at AT (16
// bytes of room) in STYLE; gives the end of what it wrote.
LEXIVERT_HOT char* EmitTranslation(char* at, const char* d, size_t length, TermStyle style) {
  if (style == TermStyle::kAllRaised) {
    uint64_t a = RaiseBytes(Load8(reinterpret_cast<const unsigned char*>(d)));
    uint64_t b = RaiseBytes(Load8(reinterpret_cast<const unsigned char*>(d) + 8));
    std::memcpy(at, &a, 8);
    std::memcpy(at + 8, &b, 8);
    return at + length;
  }
  std::memcpy(at, d, kTermCapacity);
  if (style == TermStyle::kFirstRaised && IsSmall(static_cast<unsigned char>(d[0])))
    at[0] = static_cast<char>(d[0] - 32);
  return at + length;
}

// Writes a word found in no row at AT (16 bytes of room): its LENGTH bytes,
// as the two zero-padded words A and B; gives the end.
LEXIVERT_HOT char* EmitWord(char* at, uint64_t a, uint64_t b, size_t length) {
  std::memcpy(at, &a, 8);
  std::memcpy(at + 8, &b, 8);
  return at + length;
}

// Translates one whole word of LENGTH bytes (1 to 16), folded, given as two
// zero-padded words A and B, ORIGINAL as it came: writes its term in STYLE or
// the word itself, and counts it.
LEXIVERT_HOT void TranslateWord(Translation& t, uint64_t a, uint64_t b, size_t length, TermStyle style,
                                const char* original) {
  ++t.Counts.WordsProcessed;
  size_t dest_length = 0;
  const char* dest = FindDest(*t.Config->Index, a, b, length, &dest_length);
  t.Counts.WordsFound += dest != nullptr;
  char* at = OutReserve16(*t.Out);
  char* end;
  if (dest != nullptr) {
    end = EmitTranslation(at, dest, dest_length, style);
  } else {
    if (t.Unknown != nullptr) AddUnknown(*t.Unknown, a, b, length);
    if (t.Config->Case == CaseMode::kKeep) {
      std::memcpy(at, original, kTermCapacity);
      end = at + length;
    } else {
      end = EmitWord(at, a, b, length);
    }
  }
  if (t.Events != nullptr)
    NoteWord(*t.Events, t.Out->Length, static_cast<size_t>(end - at), original, length, dest, dest_length);
  t.Out->Length += static_cast<size_t>(end - at);
}

// Ends the word: looks it up, writes its translation or the word itself, and
// counts it. Does nothing for an empty word.
inline void FlushWord(Translation& t) {
  WordState& word = t.Word;
  if (word.WordLength == 0) return;
  if (word.WordLength <= kTermCapacity) {
    uint64_t a, b;
    std::memcpy(&a, word.CurrentWord, 8);
    std::memcpy(&b, word.CurrentWord + 8, 8);
    TermStyle style =
        t.Config->Case == CaseMode::kKeep
            ? KeptStyle(IsCapital(static_cast<unsigned char>(word.Original[0])), word.Capitals, word.HasSmall)
        : word.Capitals != 0 ? TermStyle::kFirstRaised
                             : TermStyle::kAsStored;
    TranslateWord(t, a, b, word.WordLength, style, word.Original);
  } else {
    ++t.Counts.WordsProcessed;  // already written: it could match no term
    if (t.Unknown != nullptr) ++t.Unknown->LongWords;
    if (t.Events != nullptr) NoteLongWord(*t.Events, t.Out->Length, word.WordLength);
  }
  // No CR waits while a word is flushed: the next word's key starts zero padded.
  assert(!word.PendingCr);
  word = WordState{};
}
