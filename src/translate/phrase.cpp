#include "translate/phrase.h"

#include <cstring>

#include "dictionary/utf8_letters.h"
#include "translate/phrase_hold.h"
#include "translate/swar.h"

namespace {
constexpr unsigned char kLf = 10;

// Room to join what a stretch left waiting with the start of the next one:
// enough that any match begun in the held bytes is decided within it.
constexpr size_t kJoinRoom = 4 * kTermCapacity;

// The key of the N bytes at P (N at most 16), folded, as two zero-padded words.
struct FoldedKey {
  uint64_t A = 0, B = 0;
};

inline FoldedKey FoldKey(const unsigned char* p, size_t n) {
  alignas(8) char k[kTermCapacity] = {};
  for (size_t i = 0; i < n; ++i) k[i] = static_cast<char>(FoldByte(p[i]));
  FoldedKey key;
  std::memcpy(&key.A, k, 8);
  std::memcpy(&key.B, k + 8, 8);
  return key;
}

// The style of the term of the N bytes at P, whose first word is the first
// W: with capitals folded, a capital in the first word raises the term's
// first letter; kept, the whole run counts as one word.
TermStyle RunStyle(const Translation& t, const unsigned char* p, size_t w, size_t n) {
  if (t.Config->Case != CaseMode::kKeep) {
    for (size_t i = 0; i < w; ++i)
      if (IsCapital(p[i])) return TermStyle::kFirstRaised;
    return TermStyle::kAsStored;
  }
  unsigned capitals = 0;
  bool small = false;
  for (size_t i = 0; i < n; ++i) capitals += IsCapital(p[i]), small |= IsSmall(p[i]);
  return KeptStyle(IsCapital(p[0]), capitals < 2 ? capitals : 2, small);
}

// Notes the text's first LF without a CR when it is among the N bytes at P,
// which are about to be written (CR LF text).
void NoteBareLf(Translation& t, const unsigned char* p, size_t n) {
  if (t.Config->Eol == EolMode::kLf || t.BareLf || std::memchr(p, kLf, n) == nullptr) return;
  t.BareLf = true;
  t.BareLfOutOffset = t.Out->Length;
  t.BareLfAfterCrs = t.LoneCrs->Count;
}

// What the run of words at a word's start matches: how many bytes and
// words, and the term; Length 0 when the bytes at hand do not decide it.
struct RunMatch {
  size_t Length = 0;
  size_t Words = 0;
  size_t FirstWord = 0;  // the first word's bytes
  KeyFound Found;        // the term of the whole run (of the first word alone when Words is 1)
};

// The longest run of words at P (a word's first byte, before END) whose
// folded text, with the delimiters between its words as they stand, is a
// key; one word when none is. AT_END: no bytes come after END. A word of
// more than 16 bytes is given with Length 0 and FirstWord 17.
RunMatch MatchRun(const WordIndex& index, const std::array<ByteClass, 256>& classes, const unsigned char* p,
                  const unsigned char* end, bool at_end) {
  RunMatch m;
  const size_t avail = static_cast<size_t>(end - p);
  size_t w = 1;
  while (w < avail && w <= kTermCapacity && classes[p[w]] == kWordChar) ++w;
  if (w > kTermCapacity) {
    m.FirstWord = w;
    return m;
  }
  if (w == avail && !at_end) return m;  // the word may go on
  FoldedKey key = FoldKey(p, w);
  m.Found = FindPhraseKey(index, key.A, key.B, w);
  m.Length = m.FirstWord = w;
  m.Words = 1;
  size_t pos = w, words = 1;
  // Each step takes the delimiters and the word after them; a key is at
  // most 16 bytes, so no step looks further than that from P.
  for (KeyFound f = m.Found; f.More;) {
    size_t j = pos;
    while (j < avail && j < kTermCapacity && classes[p[j]] == kDelimiter && InPhrases(index, p[j])) ++j;
    if (j == pos || j >= kTermCapacity) break;  // no delimiter a phrase holds, or no room for a word
    if (j == avail) {
      if (at_end) break;
      m.Length = 0;  // the next bytes decide
      return m;
    }
    if (classes[p[j]] != kWordChar) break;
    size_t k = j + 1;
    while (k < avail && k <= kTermCapacity && classes[p[k]] == kWordChar) ++k;
    if (k > kTermCapacity) break;
    if (k == avail && !at_end) {
      m.Length = 0;
      return m;
    }
    ++words;
    key = FoldKey(p, k);
    f = FindPhraseKey(index, key.A, key.B, k);
    if (f.Dest != nullptr) m.Length = k, m.Words = words, m.Found = f;
    pos = k;
  }
  return m;
}

// Writes and counts what run M at P gives.
void EmitRun(Translation& t, const unsigned char* p, const RunMatch& m) {
  NoteBareLf(t, p, m.Length);
  t.Counts.WordsProcessed += m.Words;
  char* at = OutReserve16(*t.Out);
  char* out;
  if (m.Found.Dest != nullptr) {
    t.Counts.WordsFound += m.Words;
    out = EmitTranslation(at, m.Found.Dest, m.Found.DestLength, RunStyle(t, p, m.FirstWord, m.Length));
  } else {
    // One word no row offers as it stands.
    const FoldedKey key = FoldKey(p, m.Length);
    if (t.Unknown != nullptr) AddUnknown(*t.Unknown, key.A, key.B, m.Length);
    if (t.Config->Case == CaseMode::kKeep) {
      std::memcpy(at, p, m.Length);
      out = at + m.Length;
    } else {
      out = EmitWord(at, key.A, key.B, m.Length);
    }
  }
  if (t.Events != nullptr)
    NoteWord(*t.Events, t.Out->Length, static_cast<size_t>(out - at), reinterpret_cast<const char*>(p), m.Length,
             m.Found.Dest, m.Found.DestLength);
  t.Out->Length += static_cast<size_t>(out - at);
}

void ReportLoneCr(Translation& t) {
  t.LoneCrs->push_back({static_cast<uint32_t>(t.Out->Length), static_cast<uint32_t>(t.Counts.LinesProcessed)});
}

// Translates [P, END) after the bytes T has seen, FAST (when given) taking
// what it can; gives where it stopped: END, or, when AT_END is false, the
// start of a run of words or a CR whose meaning the bytes from there to END
// do not decide.
const unsigned char* PhraseRun(Translation& t, const unsigned char* p, const unsigned char* end, bool at_end,
                               PhraseFastRun fast) {
  const WordIndex& index = *t.Config->Index;
  const bool lf_text = t.Config->Eol == EolMode::kLf;
  const std::array<ByteClass, 256>& classes = ByteClasses(t.Config->Eol);
  while (p < end) {
    if (t.Word.WordLength != 0) {
      // A word begun the plain way (a long one, or one a lone CR's next byte
      // begins) goes on as it would without phrases.
      if (classes[*p] == kWordChar) {
        const unsigned char* q = p + 1;
        while (q < end && classes[*q] == kWordChar) ++q;
        NoteBareLf(t, p, static_cast<size_t>(q - p));
        AppendWordRun(t, p, static_cast<size_t>(q - p));
        p = q;
        continue;
      }
      FlushWord(t);
    } else if (fast != nullptr) {
      p = fast(t, p, end);
      if (p == end) break;
    }
    const unsigned char c = *p;
    const ByteClass k = classes[c];
    if (k == kDelimiter) {
      OutByte(*t.Out, static_cast<char>(c));
      ++p;
    } else if (k == kLineEnd) {
      if (lf_text) {
        ++t.Counts.LinesProcessed;
        OutByte(*t.Out, static_cast<char>(kLf));
        ++p;
      } else if (p + 1 == end) {
        if (!at_end) return p;  // its kind is known only with the next byte
        ReportLoneCr(t);        // a CR that ends the input has no LF after it
        OutLineEnd(*t.Out);
        ++p;
      } else if (p[1] == kLf) {
        ++t.Counts.LinesProcessed;
        OutLineEnd(*t.Out);
        p += 2;
      } else {
        ReportLoneCr(t);
        OutLineEnd(*t.Out);
        // The byte after a lone CR begins the next word: a word's byte as
        // any word begins, any other as it always has, never a phrase.
        if (classes[p[1]] != kWordChar) AppendWordChar(t, p[1]), ++p;
        ++p;
      }
    } else {
      const RunMatch m = MatchRun(index, classes, p, end, at_end);
      if (m.Length != 0) {
        EmitRun(t, p, m);
        p += m.Length;
      } else if (m.FirstWord > kTermCapacity) {
        // Too long for any key: the plain way, as it goes.
        const unsigned char* q = p + m.FirstWord;
        while (q < end && classes[*q] == kWordChar) ++q;
        NoteBareLf(t, p, static_cast<size_t>(q - p));
        AppendWordRun(t, p, static_cast<size_t>(q - p));
        p = q;
      } else {
        return p;
      }
    }
  }
  return p;
}

// Holds the bytes [P, END), which the bytes after them decide.
}  // namespace

bool NoPhraseAfter(const WordIndex& index, const std::array<ByteClass, 256>& classes, const unsigned char* p,
                   uint64_t a, uint64_t b, size_t length, const unsigned char* last) {
  const unsigned char d = p[length];
  if (classes[d] != kDelimiter || !InPhrases(index, d)) return true;
  const unsigned char* q = p + length + 1;
  if (q > last) return false;
  // A line end, or a delimiter no phrase holds, ends the run at the first word.
  if (classes[*q] != kWordChar) return classes[*q] != kDelimiter || !InPhrases(index, *q);
  ShortWord next;
  if (!ReadShortWord(q, next)) return true;  // 16 bytes or more: with the first, longer than any key
  if (classes[q[next.Length]] == kWordChar) return false;
  const size_t both = length + 1 + next.Length;
  if (both > kTermCapacity) return true;
  // The two words and the delimiter between them as one key (little-endian).
  using U128 = unsigned __int128;
  const U128 first = static_cast<U128>(b) << 64 | a, second = static_cast<U128>(next.B) << 64 | next.A;
  const U128 key = first | static_cast<U128>(d) << (8 * length) | second << (8 * (length + 1));
  const KeyFound f = FindPhraseKey(index, static_cast<uint64_t>(key), static_cast<uint64_t>(key >> 64), both);
  return f.Dest == nullptr && !f.More;
}

Utf8PhraseAhead LookUtf8PhraseAfter(const WordIndex& index, const std::array<ByteClass, 256>& classes,
                                    const unsigned char* p, uint64_t a, uint64_t b, size_t length,
                                    const unsigned char* last) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  Utf8PhraseAhead ahead;
  const unsigned char d = p[length];
  if (d >= 0x80) return ahead;  // a wide delimiter, which a phrase may hold
  if (classes[d] != kDelimiter || !InPhrases(index, d)) {
    ahead.What = Utf8PhraseAhead::kNone;
    return ahead;
  }
  const unsigned char* q = p + length + 1;
  if (q > last || classes[*q] != kWordChar) return ahead;
  ShortWord next;
  if (!ReadShortWord(q, next)) return ahead;
  uint64_t next_a = next.A, next_b = next.B;
  size_t next_length = next.Length;
  if (((next.A | next.B) & kHigh) != 0) {
    // A word of Latin-1 letters folds as the fast run folds it; any other is
    // the matcher's.
    const LatinWord l = FoldLatinWord(next, q);
    if (!l.Folded || l.Apostrophe >= 0) return ahead;
    if (!l.Cut && classes[q[l.Length]] == kWordChar) return ahead;
    next_a = l.A, next_b = l.B, next_length = l.Length;
  } else if (classes[q[next.Length]] == kWordChar) {
    return ahead;
  }
  // The two words and the delimiter between them as one key: in UTF-8 text
  // a key may be longer than 16 bytes. No phrase begins with them when no
  // key is or begins with them (each phrase's words up to a delimiter are a
  // key), whatever follows.
  const size_t both = length + 1 + next_length;
  alignas(8) char key[2 * kTermCapacity + 1];
  std::memcpy(key, &a, 8);
  std::memcpy(key + 8, &b, 8);
  key[length] = static_cast<char>(d);
  std::memcpy(key + length + 1, &next_a, 8);
  std::memcpy(key + length + 9, &next_b, 8);
  if (both > kTermCapacity) {
    const Utf8KeyFound f = FindUtf8PhraseKey(index, std::string_view(key, both));
    if (!f.Found && !f.More) {
      ahead.What = Utf8PhraseAhead::kNone;
    } else if (f.Found && !f.More && f.Term.size() <= kTermCapacity &&
               RaisesAsBytes(f.Term, index.Letters.DutchDest, false)) {
      // A WideTerm: zero padded, 64 bytes readable.
      ahead.What = Utf8PhraseAhead::kPair;
      ahead.Dest = f.Term.data();
      ahead.DestLength = f.Term.size();
      ahead.Length = both;
    }
    return ahead;
  }
  uint64_t ka, kb;
  std::memcpy(&ka, key, 8);
  std::memcpy(&kb, key + 8, 8);
  if (both < 8)
    ka &= (uint64_t{1} << (8 * both)) - 1, kb = 0;
  else if (both < 16)
    kb &= (uint64_t{1} << (8 * (both - 8))) - 1;
  const KeyFound f = FindPhraseKey(index, ka, kb, both);
  if (f.Dest == nullptr && !f.More) {
    ahead.What = Utf8PhraseAhead::kNone;
  } else if (f.Dest != nullptr && !f.More && f.DestLength != kWideDest) {
    // The longest run there is these two words: a term the fast run writes.
    ahead.What = Utf8PhraseAhead::kPair;
    ahead.Dest = f.Dest;
    ahead.DestLength = f.DestLength;
    ahead.Length = both;
  }
  return ahead;
}

void TranslatePhraseBytes(Translation& t, const unsigned char* p, const unsigned char* end, PhraseFastRun fast) {
  RunAfterHeld<kTermCapacity, kJoinRoom>(t, p, end,
                                         [&](const unsigned char* from, const unsigned char* to, bool in_place) {
                                           return PhraseRun(t, from, to, false, in_place ? fast : nullptr);
                                         });
}

void FinishPhraseText(Translation& t) {
  FinishHeld<kTermCapacity>(
      t, [&](const unsigned char* from, const unsigned char* to) { PhraseRun(t, from, to, true, nullptr); });
  FlushWord(t);
}
