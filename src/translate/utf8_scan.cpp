#include "translate/utf8_scan.h"

#include <array>
#include <cstring>

#include "dictionary/letters.h"
#include "dictionary/utf8_letters.h"
#include "translate/phrase_hold.h"
#include "translate/scanner.h"

namespace {
// What the UTF-8 path knows of the characters below U+0800 (Latin, Greek,
// Cyrillic and their marks: nearly all of the text's), taken from Unicode's
// data once, so that most characters cost a load rather than a search.
struct CharFacts {
  int32_t Fold = 0, Raise = 0;
  bool Word = false;
};
constexpr int32_t kFactsBelow = 0x800;

const std::array<CharFacts, kFactsBelow>& Facts() {
  static const std::array<CharFacts, kFactsBelow> facts = [] {
    std::array<CharFacts, kFactsBelow> f{};
    for (int32_t c = 0; c < kFactsBelow; ++c) f[c] = {FoldChar(c), RaiseChar(c), c >= 0x80 && IsLetterOrMark(c)};
    return f;
  }();
  return facts;
}

CharFacts FactsOf(int32_t code) {
  if (code < kFactsBelow) return Facts()[code];
  return {FoldChar(code), RaiseChar(code), IsLetterOrMark(code)};
}

// Notes that W's last character is an apostrophe.
inline void NoteApostrophe(Utf8Word& w) {
  w.Apostrophes[w.ApostropheCount++] = {w.KeyBytes, w.ShownBytes, w.OriginalBytes, w.Chars, w.Capitals, w.Smalls};
}

// Copies the N (1 to 4) bytes of a character.
inline void CopyChar(char* to, const unsigned char* from, size_t n) {
  to[0] = static_cast<char>(from[0]);
  if (n > 1) to[1] = static_cast<char>(from[1]);
  if (n > 2) to[2] = static_cast<char>(from[2]);
  if (n > 3) to[3] = static_cast<char>(from[3]);
}

// Adds one character (CODE, -1 for a malformed byte; its N bytes at P) to W. APOSTROPHE: a ’ between letters, read as '
// in the key. False when W holds 16 characters already.
inline bool AddChar(Utf8Word& w, const unsigned char* p, size_t n, int32_t code, bool apostrophe) {
  if (w.Chars == kTermCapacity) return false;
  if (code >= 0 && code < 0x80) {
    // ASCII: the byte model's letters.
    const unsigned char c = static_cast<unsigned char>(code);
    const char f = static_cast<char>(FoldByte(c));
    if (IsCapital(c)) {
      w.FirstCapital |= w.Chars == 0;
      ++w.Capitals;
    }
    w.Smalls = static_cast<uint8_t>(w.Smalls + IsSmall(c));
    w.Key[w.KeyBytes++] = f;
    w.Shown[w.ShownBytes++] = f;
    w.Original[w.OriginalBytes++] = static_cast<char>(c);
    ++w.Chars;
    if (c == '\'') NoteApostrophe(w);
    return true;
  }
  char folded[kMostCharBytes] = {};
  size_t f = n;
  if (code < 0) {
    folded[0] = static_cast<char>(p[0]);
  } else {
    const CharFacts facts = FactsOf(code);
    if (facts.Fold != code) {
      w.FirstCapital |= w.Chars == 0;
      ++w.Capitals;
    }
    w.Smalls = static_cast<uint8_t>(w.Smalls + (facts.Raise != code));
    if (facts.Fold == code) {
      CopyChar(folded, p, n);
    } else {
      f = WriteUtf8(facts.Fold, folded);
    }
  }
  if (apostrophe) {
    w.Key[w.KeyBytes++] = '\'';
  } else {
    std::memcpy(w.Key + w.KeyBytes, folded, kMostCharBytes);
    w.KeyBytes = static_cast<uint8_t>(w.KeyBytes + f);
  }
  std::memcpy(w.Shown + w.ShownBytes, folded, kMostCharBytes);
  w.ShownBytes = static_cast<uint8_t>(w.ShownBytes + f);
  CopyChar(w.Original + w.OriginalBytes, p, n);
  w.OriginalBytes = static_cast<uint8_t>(w.OriginalBytes + n);
  ++w.Chars;
  if (apostrophe) NoteApostrophe(w);
  return true;
}

// Writes N bytes: most are a few, written inline.
inline void Put(OutputWriter& out, const char* p, size_t n) {
  if (n <= kTermCapacity) return OutWrite(out, p, n);
  OutAppend(out, p, n);
}

bool Keeps(const Translation& t) { return t.Config->Case == CaseMode::kKeep; }

// Adds a character to T's word; past 16 characters the word is written out as
// it comes (folded when capitals are folded), as a word too long for any term.
void AppendLong(Translation& t, const unsigned char* p, size_t n, int32_t code);

inline void AppendChar(Translation& t, const unsigned char* p, size_t n, int32_t code, bool apostrophe) {
  Utf8Word& w = t.U8;
  if (__builtin_expect(!w.Long && AddChar(w, p, n, code, apostrophe), 1)) return;
  AppendLong(t, p, n, code);
}

// AppendChar for a word past 16 characters.
__attribute__((noinline)) void AppendLong(Translation& t, const unsigned char* p, size_t n, int32_t code) {
  Utf8Word& w = t.U8;
  OutputWriter& out = *t.Out;
  const size_t before = out.Length;
  if (!w.Long) {
    w.Long = true;
    if (t.Events != nullptr) {
      t.Events->LongAt = t.Events->ReadText.size();
      NoteReadBytes(*t.Events, w.Original, w.OriginalBytes);
    }
    if (Keeps(t)) {
      Put(out, w.Original, w.OriginalBytes);
    } else {
      Put(out, w.Shown, w.ShownBytes);
    }
  }
  if (t.Events != nullptr) NoteReadBytes(*t.Events, reinterpret_cast<const char*>(p), n);
  if (Keeps(t) || code < 0x80) {
    if (code >= 0 && code < 0x80 && !Keeps(t)) {
      OutByte(out, static_cast<char>(FoldByte(static_cast<unsigned char>(code))));
    } else {
      Put(out, reinterpret_cast<const char*>(p), n);
    }
  } else {
    char folded[kMostCharBytes];
    Put(out, folded, WriteUtf8(FactsOf(code).Fold, folded));
  }
  w.LongOut += static_cast<uint32_t>(out.Length - before);
}

// Notes, when the words are noted, the word ORIGINAL of N bytes whose output
// began at OUT_AT, with TERM or none.
inline void NoteUtf8Word(Translation& t, size_t out_at, const char* original, size_t n, const char* term,
                         size_t term_length) {
  if (t.Events != nullptr) NoteWord(*t.Events, out_at, t.Out->Length - out_at, original, n, term, term_length);
}

// The part of W after its apostrophe A: a word of its own, with its own
// capitals.
Utf8Word RestAfter(const Utf8Word& w, const Utf8Apostrophe& a) {
  Utf8Word r;
  r.KeyBytes = static_cast<uint8_t>(w.KeyBytes - a.KeyEnd);
  r.ShownBytes = static_cast<uint8_t>(w.ShownBytes - a.ShownEnd);
  r.OriginalBytes = static_cast<uint8_t>(w.OriginalBytes - a.OriginalEnd);
  std::memcpy(r.Key, w.Key + a.KeyEnd, r.KeyBytes);
  std::memcpy(r.Shown, w.Shown + a.ShownEnd, r.ShownBytes);
  std::memcpy(r.Original, w.Original + a.OriginalEnd, r.OriginalBytes);
  r.Chars = static_cast<uint8_t>(w.Chars - a.Chars);
  r.Capitals = static_cast<uint8_t>(w.Capitals - a.Capitals);
  r.Smalls = static_cast<uint8_t>(w.Smalls - a.Smalls);
  const unsigned char* first = reinterpret_cast<const unsigned char*>(r.Original);
  Utf8Char c = ReadUtf8(first, r.OriginalBytes);
  r.FirstCapital = c.Length != 0 && c.Code >= 0 && IsCapitalChar(c.Code);
  for (const Utf8Apostrophe* b = &a + 1; b < w.Apostrophes + w.ApostropheCount; ++b)
    r.Apostrophes[r.ApostropheCount++] = {
        static_cast<uint8_t>(b->KeyEnd - a.KeyEnd),           static_cast<uint8_t>(b->ShownEnd - a.ShownEnd),
        static_cast<uint8_t>(b->OriginalEnd - a.OriginalEnd), static_cast<uint8_t>(b->Chars - a.Chars),
        static_cast<uint8_t>(b->Capitals - a.Capitals),       static_cast<uint8_t>(b->Smalls - a.Smalls)};
  return r;
}

// The style of a term for capitals counted as given.
TermStyle StyleFor(const Translation& t, bool first_capital, unsigned capitals, unsigned smalls) {
  return Keeps(t) ? KeptStyle(first_capital, capitals, smalls != 0) : FoldedStyle(capitals != 0);
}

TermStyle StyleOf(const Translation& t, const Utf8Word& w) { return StyleFor(t, w.FirstCapital, w.Capitals, w.Smalls); }

void WriteTerm(Translation& t, std::string_view term, TermStyle style) {
  if (style == TermStyle::kAsStored) return Put(*t.Out, term.data(), term.size());
  if (style == TermStyle::kFirstRaised && !term.empty() &&
      RaisesAsBytes(term, t.Config->Index->Letters.DutchDest, false)) {
    OutByte(*t.Out, static_cast<char>(RaiseByte(static_cast<unsigned char>(term[0]))));
    return Put(*t.Out, term.data() + 1, term.size() - 1);
  }
  char raised[kMostCharBytes * kWideTermBytes];
  size_t n = WriteTermUtf8(term, style, t.Config->Index->Letters.DutchDest, raised);
  Put(*t.Out, raised, n);
}

bool EndsInApostrophe(std::string_view term) {
  return !term.empty() && (term.back() == '\'' || (term.size() >= 3 && term.substr(term.size() - 3) == "\xE2\x80\x99"));
}

// Translates the whole word W: found whole, or split after an elision that a
// row lists, or as it is.
void TranslateWhole(Translation& t, const Utf8Word& w) {
  ++t.Counts.WordsProcessed;
  const WordIndex& index = *t.Config->Index;
  const std::string_view key(w.Key, w.KeyBytes);
  std::string_view term;
  const size_t out_at = t.Out->Length;
  if (FindTerm(index, key, &term)) {
    ++t.Counts.WordsFound;
    WriteTerm(t, term, StyleOf(t, w));
    NoteUtf8Word(t, out_at, w.Original, w.OriginalBytes, term.data(), term.size());
    return;
  }
  for (size_t i = 0; i < w.ApostropheCount; ++i) {
    const Utf8Apostrophe& a = w.Apostrophes[i];
    if (a.OriginalEnd == w.OriginalBytes) break;  // nothing after it
    if (!FindTerm(index, key.substr(0, a.KeyEnd), &term)) continue;
    ++t.Counts.WordsFound;
    WriteTerm(t, term, StyleFor(t, w.FirstCapital, a.Capitals, a.Smalls));
    // The elision is a word of its own; the blank after its term is no part of it.
    NoteUtf8Word(t, out_at, w.Original, a.OriginalEnd, term.data(), term.size());
    if (!term.empty() && !EndsInApostrophe(term)) OutByte(*t.Out, ' ');
    TranslateWhole(t, RestAfter(w, a));
    return;
  }
  if (t.Unknown != nullptr) {
    if (w.KeyBytes <= kTermCapacity) {
      char padded[kTermCapacity] = {};
      std::memcpy(padded, w.Key, w.KeyBytes);
      uint64_t a, b;
      std::memcpy(&a, padded, 8);
      std::memcpy(&b, padded + 8, 8);
      AddUnknown(*t.Unknown, a, b, w.KeyBytes);
    } else {
      ++t.Unknown->LongWords;  // a list entry holds 16 bytes
    }
  }
  if (Keeps(t)) {
    Put(*t.Out, w.Original, w.OriginalBytes);
  } else {
    Put(*t.Out, w.Shown, w.ShownBytes);
  }
  NoteUtf8Word(t, out_at, w.Original, w.OriginalBytes, nullptr, 0);
}

bool IsWordStart(const Utf8Char& c, const std::array<ByteClass, 256>& classes) {
  if (c.Code < 0) return true;  // a malformed byte is a word character
  if (c.Code < 0x80) return classes[static_cast<unsigned char>(c.Code)] == kWordChar;
  return FactsOf(c.Code).Word;
}

// One step at P (a byte from 0x80 up) of the N bytes there: a character of
// the word, a delimiter, or a malformed byte. Gives the bytes taken; 0 when
// more bytes are needed to tell, unless FINAL (the text ends there).
size_t StepWide(Translation& t, const unsigned char* p, size_t n, bool final,
                const std::array<ByteClass, 256>& classes) {
  Utf8Char c = ReadUtf8(p, n);
  if (c.Length == 0) {
    if (!final) return 0;
    c = Utf8Char{};
  }
  if (c.Code < 0) {
    AppendChar(t, p, 1, -1, false);
    return 1;
  }
  if (c.Code == kRightQuote && (t.U8.Chars > 0 || t.U8.Long)) {
    // An apostrophe when a word character follows.
    if (c.Length == n && !final) return 0;
    bool apostrophe = false;
    if (c.Length < n) {
      Utf8Char next = ReadUtf8(p + c.Length, n - c.Length);
      if (next.Length == 0 && !final) return 0;
      if (next.Length == 0) next = Utf8Char{};
      apostrophe = IsWordStart(next, classes);
    }
    if (apostrophe) {
      AppendChar(t, p, c.Length, c.Code, true);
      return c.Length;
    }
  } else if (FactsOf(c.Code).Word) {
    AppendChar(t, p, c.Length, c.Code, false);
    return c.Length;
  }
  FlushUtf8(t);
  Put(*t.Out, reinterpret_cast<const char*>(p), c.Length);
  return c.Length;
}

// Steps through the held bytes of T's word and the bytes from P on, until none
// is held; gives how far into [P, END) that took.
const unsigned char* TakeHeld(Translation& t, const unsigned char* p, const unsigned char* end, bool final,
                              const std::array<ByteClass, 256>& classes) {
  Utf8Word& w = t.U8;
  while (w.Held > 0) {
    unsigned char buf[16];
    const size_t h = w.Held;
    const size_t more = static_cast<size_t>(end - p) < 8 ? static_cast<size_t>(end - p) : 8;
    std::memcpy(buf, w.HeldBytes, h);
    std::memcpy(buf + h, p, more);
    w.Held = 0;
    const size_t n = StepWide(t, buf, h + more, final, classes);
    if (n == 0) {
      std::memcpy(w.HeldBytes, buf, h + more);  // fewer than 8: the rest of the input
      w.Held = static_cast<uint8_t>(h + more);
      return end;
    }
    if (n >= h) {
      p += n - h;
    } else {
      std::memcpy(w.HeldBytes, buf + n, h - n);
      w.Held = static_cast<uint8_t>(h - n);
    }
  }
  return p;
}

void ReportLoneCr(Translation& t) {
  t.LoneCrs->push_back({static_cast<uint32_t>(t.Out->Length), static_cast<uint32_t>(t.Counts.LinesProcessed)});
}

// Ends the line of a CR whose next byte is at NEXT (CR LF text); gives where
// the text goes on. The byte after a lone CR joins the next word when it is
// ASCII; a character of more bytes is read as it would be anywhere.
const unsigned char* CrLineEnd(Translation& t, const unsigned char* next) {
  if (*next == kLfByte) {
    ++t.Counts.LinesProcessed;
    FlushUtf8(t);
    OutLineEnd(*t.Out);
    return next + 1;
  }
  ReportLoneCr(t);
  FlushUtf8(t);
  // With phrases a word's byte there begins a word as any word does, so that
  // a phrase may begin with it, as in bytes text.
  if (*next < 0x80 && !(t.Config->Index->Phrases && ByteClasses(t.Config->Eol)[*next] == kWordChar)) {
    AppendChar(t, next, 1, *next, false);
    ++next;
  }
  OutLineEnd(*t.Out);
  return next;
}

// Phrases in UTF-8 text: at a word's start with no word pending, the
// longest run of words whose folded text, with the delimiters between them
// as they stand, is a key. The words are the UTF-8 path's, read here without
// a side effect; what a run of them gives is then written, or the first word
// is handed to the path as any word is.

// How a word of a run ends, as read by ReadRunWord.
enum class RunWordEnd : uint8_t {
  kEnded,  // a delimiter, a line end or the end of the text comes next
  kMore,   // the bytes at hand do not tell
  kLong,   // more characters than the room left for it
};

// Reads the word at Q (a word's start, before END) into W, at most ROOM
// characters; *STOP is where it ended (with kLong: the end of the ROOM
// characters taken). AT_END: no bytes come after END.
RunWordEnd ReadRunWord(const unsigned char* q, const unsigned char* end, bool at_end, size_t room,
                       const std::array<ByteClass, 256>& classes, Utf8Word& w, const unsigned char** stop) {
  for (;;) {
    *stop = q;
    if (q == end) return at_end ? RunWordEnd::kEnded : RunWordEnd::kMore;
    const unsigned char c = *q;
    size_t n = 1;
    int32_t code = c;
    bool apostrophe = false;
    if (c < 0x80) {
      if (classes[c] != kWordChar) return RunWordEnd::kEnded;
    } else {
      Utf8Char ch = ReadUtf8(q, static_cast<size_t>(end - q));
      if (ch.Length == 0) {
        if (!at_end) return RunWordEnd::kMore;
        ch = Utf8Char{};
      }
      n = ch.Length;
      code = ch.Code;
      if (code == kRightQuote && w.Chars > 0) {
        // An apostrophe when a word's start follows.
        if (q + n == end) {
          if (!at_end) return RunWordEnd::kMore;
          return RunWordEnd::kEnded;
        }
        Utf8Char next = ReadUtf8(q + n, static_cast<size_t>(end - q) - n);
        if (next.Length == 0) {
          if (!at_end) return RunWordEnd::kMore;
          next = Utf8Char{};
        }
        if (!IsWordStart(next, classes)) return RunWordEnd::kEnded;
        apostrophe = true;
      } else if (code >= 0 && !FactsOf(code).Word) {
        return RunWordEnd::kEnded;
      }
    }
    if (w.Chars >= room || !AddChar(w, q, n, code, apostrophe)) return RunWordEnd::kLong;
    q += n;
  }
}

// True when the character at P (before END) may begin a word: the matcher
// tells a character that END cuts short.
bool MayStartWord(const unsigned char* p, const unsigned char* end, const std::array<ByteClass, 256>& classes) {
  if (*p < 0x80) return classes[*p] == kWordChar;
  const Utf8Char c = ReadUtf8(p, static_cast<size_t>(end - p));
  return c.Length == 0 || IsWordStart(c, classes);
}

// What the run of words at a word's start gives.
struct Utf8RunMatch {
  enum Kind : uint8_t {
    kUndecided,  // the bytes at hand do not tell
    kWord,       // the first word, as the path translates any word: Length bytes of it
    kPhrase,     // a run of Words words, Length bytes, whose term is Term
    kElision,    // the first word, found in no row whole and beginning no phrase, begins with a listed
                 // elision of Length bytes, whose term is Term: the rest is read as a word's start
  };
  Kind What = kUndecided;
  size_t Length = 0;
  size_t Words = 0;
  std::string_view Term;
  TermStyle Style = TermStyle::kAsStored;
};

// The longest run of two words or more at P, whose first word, read into
// FIRST, ends at Q, and whose key FIRST_FOUND told; kUndecided when the bytes
// at hand do not tell, kWord when no longer key matches.
Utf8RunMatch LongestRun(const Translation& t, const unsigned char* p, const unsigned char* q, const unsigned char* end,
                        bool at_end, const Utf8Word& first, Utf8KeyFound found,
                        const std::array<ByteClass, 256>& classes) {
  const WordIndex& index = *t.Config->Index;
  Utf8RunMatch m;
  m.What = Utf8RunMatch::kWord;
  char key[kWideTermBytes];
  size_t key_bytes = first.KeyBytes, chars = first.Chars, words = 1;
  unsigned capitals = first.Capitals, smalls = first.Smalls;
  std::memcpy(key, first.Key, key_bytes);
  const unsigned char* pos = q;
  while (found.More && chars < kTermCapacity) {
    // The delimiters, as they stand, up to a word's start.
    const unsigned char* j = pos;
    bool ends_run = false;
    while (chars < kTermCapacity) {
      if (j == end) {
        if (at_end) return m;
        m.What = Utf8RunMatch::kUndecided;
        return m;
      }
      size_t n = 1;
      if (*j < 0x80) {
        const ByteClass k = classes[*j];
        if (k == kWordChar) break;
        // A term never spans a line end, nor a delimiter no phrase holds,
        // after which a piece may be cut: there the run is decided.
        ends_run = k == kLineEnd || !InPhrases(index, *j);
        if (ends_run) break;
      } else {
        const Utf8Char c = ReadUtf8(j, static_cast<size_t>(end - j));
        if (c.Length == 0) {
          if (!at_end) {
            m.What = Utf8RunMatch::kUndecided;
            return m;
          }
          break;  // a malformed byte: a word's
        }
        if (c.Code < 0 || (c.Code != kRightQuote && FactsOf(c.Code).Word)) break;
        n = c.Length;
      }
      if (key_bytes + n > kWideTermBytes) return m;
      std::memcpy(key + key_bytes, j, n);
      key_bytes += n;
      ++chars;
      j += n;
    }
    if (ends_run || j == pos || chars >= kTermCapacity) return m;
    Utf8Word w;
    const unsigned char* k = nullptr;
    const RunWordEnd e = ReadRunWord(j, end, at_end, kTermCapacity - chars, classes, w, &k);
    if (e == RunWordEnd::kMore) {
      m.What = Utf8RunMatch::kUndecided;
      return m;
    }
    if (e == RunWordEnd::kLong || key_bytes + w.KeyBytes > kWideTermBytes) return m;
    std::memcpy(key + key_bytes, w.Key, w.KeyBytes);
    key_bytes += w.KeyBytes;
    chars += w.Chars;
    capitals += w.Capitals;
    smalls += w.Smalls;
    ++words;
    found = FindUtf8PhraseKey(index, std::string_view(key, key_bytes));
    if (found.Found) {
      m.What = Utf8RunMatch::kPhrase;
      m.Length = static_cast<size_t>(k - p);
      m.Words = words;
      m.Term = found.Term;
      // Folded, the first word's capitals raise the term; kept, the run
      // counts as one word.
      m.Style = StyleFor(t, first.FirstCapital, Keeps(t) ? capitals : first.Capitals, smalls);
    }
    pos = k;
  }
  return m;
}

// What the run of words at P (a word's start, before END) gives; with kWord,
// FIRST holds the word as the path would have gathered it.
Utf8RunMatch MatchUtf8Run(const Translation& t, const unsigned char* p, const unsigned char* end, bool at_end,
                          const std::array<ByteClass, 256>& classes, Utf8Word& first) {
  const WordIndex& index = *t.Config->Index;
  Utf8RunMatch m;
  const unsigned char* q = nullptr;
  const RunWordEnd e = ReadRunWord(p, end, at_end, kTermCapacity, classes, first, &q);
  if (e == RunWordEnd::kMore) return m;
  m.What = Utf8RunMatch::kWord;
  m.Length = static_cast<size_t>(q - p);
  if (e == RunWordEnd::kLong) return m;  // too long for any key: the path writes it as it comes
  // An elision's rest that begins with ’ (l'’eau) begins with a delimiter, as
  // ’ does at any word's start: no word, and no key is empty. The path takes
  // the ’, and the word after it may begin a phrase.
  if (first.Chars == 0) return m;
  const std::string_view key(first.Key, first.KeyBytes);
  const Utf8KeyFound found = FindUtf8PhraseKey(index, key);
  if (found.More) {
    Utf8RunMatch run = LongestRun(t, p, q, end, at_end, first, found, classes);
    if (run.What != Utf8RunMatch::kWord) return run;
  }
  if (found.Found) return m;
  // A word found whole is never split; else the first listed elision it
  // begins with, as TranslateWhole takes it, and the rest may begin a phrase.
  for (size_t i = 0; i < first.ApostropheCount; ++i) {
    const Utf8Apostrophe& a = first.Apostrophes[i];
    if (a.OriginalEnd == first.OriginalBytes) break;  // nothing after it
    std::string_view term;
    if (!FindTerm(index, key.substr(0, a.KeyEnd), &term)) continue;
    m.What = Utf8RunMatch::kElision;
    m.Length = a.OriginalEnd;
    m.Term = term;
    m.Style = StyleFor(t, first.FirstCapital, a.Capitals, a.Smalls);
    return m;
  }
  return m;
}

// Notes the text's first LF without a CR when it is among the N bytes at P,
// which go out now (CR LF text).
void NoteBareLf(Translation& t, const unsigned char* p, size_t n) {
  if (t.Config->Eol == EolMode::kLf || t.BareLf || std::memchr(p, kLfByte, n) == nullptr) return;
  t.BareLf = true;
  t.BareLfOutOffset = t.Out->Length;
  t.BareLfAfterCrs = t.LoneCrs->Count;
}

// Takes the run of words at P (a word's start, before END, no word pending):
// a phrase, or an elision and what its rest begins, written; or the first
// word's bytes handed to the path, which goes on with the word. Gives where
// the path goes on; with *UNDECIDED set, where a run begins that the bytes at
// hand do not tell (after an elision written, its rest).
const unsigned char* TakeRun(Translation& t, const unsigned char* p, const unsigned char* end, bool at_end,
                             const std::array<ByteClass, 256>& classes, bool* undecided) {
  for (;;) {
    Utf8Word first;
    const Utf8RunMatch m = MatchUtf8Run(t, p, end, at_end, classes, first);
    switch (m.What) {
      case Utf8RunMatch::kUndecided:
        *undecided = true;
        return p;
      case Utf8RunMatch::kPhrase: {
        NoteBareLf(t, p, m.Length);
        t.Counts.WordsProcessed += m.Words;
        t.Counts.WordsFound += m.Words;
        const size_t out_at = t.Out->Length;
        WriteTerm(t, m.Term, m.Style);
        NoteUtf8Word(t, out_at, reinterpret_cast<const char*>(p), m.Length, m.Term.data(), m.Term.size());
        return p + m.Length;
      }
      case Utf8RunMatch::kElision: {
        NoteBareLf(t, p, m.Length);
        ++t.Counts.WordsProcessed;
        ++t.Counts.WordsFound;
        const size_t out_at = t.Out->Length;
        WriteTerm(t, m.Term, m.Style);
        // The elision is a word of its own; the blank after its term is no part of it.
        NoteUtf8Word(t, out_at, reinterpret_cast<const char*>(p), m.Length, m.Term.data(), m.Term.size());
        if (!m.Term.empty() && !EndsInApostrophe(m.Term)) OutByte(*t.Out, ' ');
        p += m.Length;
        continue;  // the rest begins a word, and perhaps a phrase
      }
      case Utf8RunMatch::kWord:
        // The word's characters, gathered as the path gathers them (AddChar,
        // none past the 16th): the path goes on with it, and ends it where
        // it ends.
        NoteBareLf(t, p, m.Length);
        t.U8 = first;
        return p + m.Length;
    }
  }
}

// Once the lanes stop before a word of more bytes, the word run takes the
// words that start in the next few bytes (that word, mostly) and hands the
// text back: on French text (19% of its words hold such a byte), 24 bytes
// took 0.77 of the time of leaving the word run to go on until it stops,
// and 0.81 to 0.90 with 48 to 400 bytes.
constexpr size_t kWordRunWindow = 24;

// In keep mode the lanes stop at every byte from 0x80 up, and pay only on a
// stretch of ASCII (Dutch text: 0.79 of the time without them).
constexpr size_t kAsciiAhead = 128;

// True when the kAsciiAhead bytes from P on (before END) are ASCII.
bool AsciiAhead(const unsigned char* p, const unsigned char* end) {
  if (static_cast<size_t>(end - p) < kAsciiAhead) return false;
  uint64_t high = 0;
  for (size_t i = 0; i < kAsciiAhead; i += 8) {
    uint64_t x;
    std::memcpy(&x, p + i, 8);
    high |= x;
  }
  return (high & 0x8080808080808080ull) == 0;
}

// Translates [P, END) after the bytes T has seen, LANES and FAST_RUN (when
// given) taking what they can; gives where it stopped: END, or, with phrases and
// AT_END false, the start of a run of words whose match the bytes up to END
// do not decide.
const unsigned char* Utf8Run(Translation& t, const unsigned char* p, const unsigned char* end, FastRunFn lanes,
                             FastRunFn fast_run, bool at_end) {
  const bool lf_text = t.Config->Eol == EolMode::kLf;
  const bool phrases = t.Config->Index->Phrases;
  const std::array<ByteClass, 256>& classes = ByteClasses(t.Config->Eol);
  if (p < end && t.Word.PendingCr) {
    t.Word.PendingCr = false;
    p = CrLineEnd(t, p);
  }
  if (t.U8.Held > 0) p = TakeHeld(t, p, end, false, classes);
  const bool lanes_take_latin = t.Config->Case == CaseMode::kFold;
  while (p < end) {
    if (t.U8.Empty()) {
      if (lanes != nullptr && (lanes_take_latin || AsciiAhead(p, end))) {
        // Once the lanes stop before a word, the fast run takes the words
        // that start in the next kWordRunWindow bytes and hands the text back.
        p = lanes(t, p, end);
        if (p == end) break;
        const unsigned char* const window_end =
            static_cast<size_t>(end - p) > kWordRunWindow ? p + kWordRunWindow : end;
        const unsigned char* const q = fast_run(t, p, window_end);
        const bool moved = q != p;
        p = q;
        if (p == end) break;
        if (moved && window_end != end) continue;
      } else if (fast_run != nullptr) {
        p = fast_run(t, p, end);
        if (p == end) break;
      }
      if (phrases && MayStartWord(p, end, classes)) {
        bool undecided = false;
        const unsigned char* q = TakeRun(t, p, end, at_end, classes, &undecided);
        if (undecided) return q;
        if (q != p) {
          p = q;
          continue;
        }
      }
    }
    const unsigned char c = *p;
    if (c >= 0x80) {
      size_t n = StepWide(t, p, static_cast<size_t>(end - p), false, classes);
      if (n == 0) {
        t.U8.Held = static_cast<uint8_t>(end - p);
        std::memcpy(t.U8.HeldBytes, p, t.U8.Held);
        return end;
      }
      p += n;
      continue;
    }
    ByteClass k = classes[c];
    if (k == kWordChar) {
      const unsigned char* q = p;
      for (; q < end && *q < 0x80 && classes[*q] == kWordChar; ++q) AppendChar(t, q, 1, *q, false);
      NoteBareLf(t, p, static_cast<size_t>(q - p));
      p = q;
    } else if (k == kDelimiter) {
      FlushUtf8(t);
      OutByte(*t.Out, static_cast<char>(c));
      ++p;
    } else if (lf_text) {
      ++t.Counts.LinesProcessed;
      FlushUtf8(t);
      OutByte(*t.Out, static_cast<char>(kLfByte));
      ++p;
    } else if (p + 1 == end) {
      t.Word.PendingCr = true;  // its kind is known only with the next byte
      return end;
    } else {
      p = CrLineEnd(t, p + 1);
    }
  }
  return p;
}

// Holds the bytes [P, END), which the bytes after them decide.

// Room to join what a stretch left waiting with the start of the next one:
// enough that any match begun in the held bytes is decided within it.
constexpr size_t kJoinRoom = 2 * kUtf8PhraseHold + 8;
}  // namespace

void FlushUtf8(Translation& t) {
  Utf8Word& w = t.U8;
  if (w.Chars == 0 && !w.Long) return;
  if (w.Long) {
    ++t.Counts.WordsProcessed;  // already written: it could match no term
    if (t.Unknown != nullptr) ++t.Unknown->LongWords;
    if (t.Events != nullptr) NoteLongWord(*t.Events, t.Out->Length, w.LongOut);
  } else {
    TranslateWhole(t, w);
  }
  w.Clear();
}

void TranslateUtf8(Translation& t, const unsigned char* p, const unsigned char* end, FastRunFn lanes,
                   FastRunFn fast_run) {
  RunAfterHeld<kUtf8PhraseHold, kJoinRoom>(
      t, p, end, [&](const unsigned char* from, const unsigned char* to, bool in_place) {
        return in_place ? Utf8Run(t, from, to, lanes, fast_run, false) : Utf8Run(t, from, to, nullptr, nullptr, false);
      });
}

void FinishUtf8(Translation& t) {
  // A run of words that waits is matched with no more bytes to come.
  FinishHeld<kUtf8PhraseHold>(
      t, [&](const unsigned char* from, const unsigned char* to) { Utf8Run(t, from, to, nullptr, nullptr, true); });
  if (t.Word.PendingCr) {
    // A CR that ends the input has no LF after it.
    t.Word.PendingCr = false;
    ReportLoneCr(t);
    FlushUtf8(t);
    OutLineEnd(*t.Out);
  }
  const unsigned char none = 0;
  TakeHeld(t, &none, &none, true, ByteClasses(t.Config->Eol));
  FlushUtf8(t);
}
