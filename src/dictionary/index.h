// An index from every word that can match a source term to the first row that
// supplies it: the same answer as trying the rows in load order, at the cost of
// one probe.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "dictionary/bytes16.h"
#include "dictionary/lane_table.h"
#include "dictionary/table.h"
#include "platform/blocks.h"

// FindKey's answer for a key that no row offers.
constexpr uint64_t kNoRow = UINT64_MAX;

// A key and the destination term of its first row, in one 32-byte block, so
// that a hit costs a single fetch after its slot.
struct alignas(32) IndexEntry {
  uint64_t A = 0, B = 0;          // the key's 16 bytes, zero padded
  char Dest[kTermCapacity] = {};  // the destination term, zero padded
};
static_assert(sizeof(IndexEntry) == 32, "two entries a cache line, none across one");

// A slot is 0 when free; else, from the top bit down: 14 bits of the key's
// hash (a tag, so that a probe seldom fetches an entry that is not the key's),
// the key's length (5 bits, never 0), the destination term's length (5 bits),
// a mark that a longer key (a phrase) may follow this one, and the entry's
// number (39 bits).
constexpr unsigned kSlotDestShift = 40, kSlotKeyShift = 45, kSlotTagShift = 50;
constexpr uint64_t kSlotMore = 1ull << 39;
constexpr uint64_t kSlotEntryMask = kSlotMore - 1;
// The destination length of a key that only begins phrases: no row offers it
// as it stands. Such a slot always has kSlotMore.
constexpr uint64_t kPrefixOnly = 31;
static_assert(kPrefixOnly > kTermCapacity, "no term is that long");

// A slot's destination length that says the entry's term is not in its Dest
// but a WideTerm, whose number Dest's first four bytes hold: a term of more
// than 16 bytes, or one the fast run must leave to the UTF-8 path, since
// raising it is more than raising a..z. Only an index built for UTF-8 text
// has them; every real length is at most 16.
constexpr uint64_t kWideDest = 30;
static_assert(kWideDest > kTermCapacity, "no real length");
static_assert(kWideDest != kPrefixOnly, "a wide term is no phrase's prefix");

// A term of up to 64 bytes, held beside the entries.
struct WideTerm {
  char Bytes[kWideTermBytes] = {};
  uint8_t Length = 0;
};

// A key of 17 to 64 bytes (a word of UTF-8 characters, or a phrase), the
// number of its term among the WideTerms, and its row; with phrases, a key
// that only begins phrases (no term, Row kNoRow), and the mark that a longer
// key may follow it.
struct WideKey {
  char Bytes[kWideTermBytes] = {};
  uint8_t Length = 0;
  bool PrefixOnly = false;
  bool More = false;
  uint32_t Term = 0;
  uint64_t Row = 0;
};

// How an index is built for the text it will translate.
struct IndexLetters {
  bool Utf8 = false;       // UTF-8 text: long keys and terms kept, terms raised by Unicode's mapping
  bool DutchDest = false;  // the terms are Dutch, whose "ij" is raised as one letter
  bool KeepCase = false;   // capitals are kept, so a term may be raised whole
};

// The index of one source and destination language: slots, entries and filter.
struct WordIndex {
  // Open addressing: a key's probe starts at one of the first SlotCount
  // slots, given by its hash, and goes up to its own or a free slot; the last
  // slot is always free.
  BlockArray<uint64_t> Slots;
  BlockArray<IndexEntry> Entries;  // one a key, in the order of the first rows that offer them
  BlockArray<uint64_t> Rows;       // each entry's row; kept only by BuildWordIndex, for FindKey
  // A bit for the top bits of each key's hash (MayHold): most words that no
  // row offers are told by it alone, from a few KiB that stay in the
  // processor's nearest cache, without a slot that waits on a farther one.
  BlockArray<uint64_t> Filter;
  unsigned FilterShift = 63;  // a hash's bit in Filter is hash >> FilterShift
  uint64_t SlotCount = 0;     // at least 16, and one and a half a key, once built
  bool NoMemory = false;      // a block could not be had: the index is not whole
  // UTF-8 text only: the terms of entries marked kWideDest, and the keys of
  // more than 16 bytes, sorted by their bytes (the first row's kept).
  BlockArray<WideTerm> WideTerms;
  BlockArray<WideKey> WideKeys;
  IndexLetters Letters;
  // The most bytes a found word's term is written in, raised or not, and the
  // most output bytes one input byte can give (the byte model's 9 at least:
  // see translate/output_bound.h).
  size_t MostTermBytes = kTermCapacity;
  size_t OutPerInByte = (kTermCapacity + 2) / 2;
  // Some key holds a delimiter between two words (a dictionary with the
  // phrases directive): words are matched longest run first.
  bool Phrases = false;
  // A bit for each byte that some phrase holds between its words: a text
  // may be cut after any other delimiter.
  uint64_t PhraseDelimiters[4] = {};
  LaneTable Lanes;  // the same keys for lookups in vector lanes, when the index is small
};

// True when some phrase of INDEX holds byte C between its words.
inline bool InPhrases(const WordIndex& index, unsigned char c) {
  return (index.PhraseDelimiters[c >> 6] >> (c & 63) & 1) != 0;
}

// Has INDEX take its memory from BLOCKS.
inline void SetIndexBlocks(WordIndex& index, const BlockSource& blocks) {
  index.Slots.Source = index.Entries.Source = index.Rows.Source = index.Filter.Source = blocks;
  index.WideTerms.Source = blocks;
  index.WideKeys.Source = blocks;
  index.Lanes.KeyA.Source = index.Lanes.KeyB.Source = index.Lanes.Value.Source = blocks;
}

// An index being filled row by row: every key's entry in row order, a key
// offered again included, with its lengths; FinishWordIndex keeps the first.
struct WordIndexBuilder {
  WordIndex Index;
  BlockArray<uint16_t> Lengths;  // each entry's key length, and its destination length times 32
  bool KeepRows = false;         // fill Index.Rows
  bool Phrases = false;          // a term with blanks is a phrase: its word-prefixes go in too
};

// Adds DEST as a WideTerm of BUILDER's index; gives its number.
uint32_t AddWideTerm(WordIndexBuilder& builder, std::string_view dest);

// Adds the key of 17 to 64 bytes KEY, with DEST, for row ROW.
void AddWideKey(WordIndexBuilder& builder, std::string_view key, std::string_view dest, uint64_t row);

// Widens INDEX's output bound for a word that matches KEY and becomes DEST.
void NoteGrowth(WordIndex& index, std::string_view key, std::string_view dest);

// True when an entry must hold DEST as a WideTerm (kWideDest).
bool NeedsWideDest(const IndexLetters& letters, std::string_view dest);

// Adds the entry of the key of LENGTH bytes at KEY (16 readable there), with
// the destination term DEST (16 readable at its start), for row ROW.
inline void AddKey(WordIndexBuilder& builder, const char* key, size_t length, std::string_view dest, uint64_t row) {
  const IndexLetters& letters = builder.Index.Letters;
  if (!letters.Utf8 && dest.size() > kTermCapacity) dest = dest.substr(0, kTermCapacity);
  if (length > kTermCapacity) {
    if (letters.Utf8) NoteGrowth(builder.Index, std::string_view(key, length), dest);
    // Only UTF-8 words are so long and still short enough for a term.
    if (letters.Utf8) AddWideKey(builder, std::string_view(key, length), dest, row);
    return;
  }
  IndexEntry e;
  LoadBytes16(key, length, &e.A, &e.B);
  size_t dest_length = dest.size();
  if (letters.Utf8) NoteGrowth(builder.Index, std::string_view(key, length), dest);
  if (letters.Utf8 && NeedsWideDest(letters, dest)) {
    uint32_t n = AddWideTerm(builder, dest);
    std::memcpy(e.Dest, &n, sizeof n);
    dest_length = kWideDest;
  } else {
    uint64_t d[2];
    LoadBytes16(dest.data(), dest.size(), &d[0], &d[1]);
    std::memcpy(e.Dest, d, kTermCapacity);
  }
  bool kept = builder.Index.Entries.push_back(e) &&
              builder.Lengths.push_back(static_cast<uint16_t>(length | dest_length << 5)) &&
              (!builder.KeepRows || builder.Index.Rows.push_back(row));
  if (!kept) builder.Index.NoMemory = true;
}

// Adds, for a key of LENGTH bytes at KEY (16 readable there) that is a
// phrase (it begins and ends with a word's byte and holds a delimiter), an
// entry for each run of its words up to a delimiter, marked as the start of a
// longer key; notes its delimiters. Out of line: only phrases come here. In
// an index for UTF-8 text the words and delimiters are UTF-8 text's (a key
// may be up to 64 bytes long, and a prefix of more than 16 bytes goes among
// the WideKeys).
void AddPhrasePrefixes(WordIndexBuilder& builder, const char* key, size_t length);

// AddKey, and with phrases the prefixes of a phrase key.
inline void AddSourceKey(WordIndexBuilder& builder, const char* key, size_t length, std::string_view dest,
                         uint64_t row) {
  AddKey(builder, key, length, dest, row);
  if (builder.Phrases) AddPhrasePrefixes(builder, key, length);
}

// Adds the keys that the source term SOURCE offers, each with the destination
// term DEST, for row ROW: the term itself, or, when it holds "/", the
// non-empty parts before and after the first "/". 16 bytes are readable at
// the start of each term; a term of more than 16 bytes is read as it is.
inline void AddRowKeys(WordIndexBuilder& builder, std::string_view source, std::string_view dest, uint64_t row) {
  if (__builtin_expect(source.size() > kTermCapacity || dest.size() > kTermCapacity, 0)) {
    // A term of UTF-8 columns: copied where 16 bytes past each part are readable.
    char term[kWideTermBytes + kTermCapacity] = {};
    char dest_copy[kWideTermBytes + kTermCapacity] = {};
    std::memcpy(dest_copy, dest.data(), dest.size());
    std::memcpy(term, source.data(), source.size());
    std::string_view d(dest_copy, dest.size());
    // A phrase key, with a term too long for bytes text, still marks its
    // prefixes there; one of more than 16 bytes is no key of bytes text, and
    // in UTF-8 text a WideKey, as its longer prefixes are.
    auto add = [&](const char* key, size_t length) {
      AddKey(builder, key, length, d, row);
      if (builder.Phrases && (length <= kTermCapacity || builder.Index.Letters.Utf8))
        AddPhrasePrefixes(builder, key, length);
    };
    size_t at = source.find('/');
    if (at == std::string_view::npos) {
      if (!source.empty()) add(term, source.size());
      return;
    }
    if (at > 0) add(term, at);
    if (at + 1 < source.size()) add(term + at + 1, source.size() - at - 1);
    return;
  }
  uint32_t slashes = BytesEqual16(source.data(), source.size(), '/');
  if (slashes == 0) {
    if (!source.empty()) AddSourceKey(builder, source.data(), source.size(), dest, row);
    return;
  }
  // The part after the "/" is read from a copy, where 16 bytes past it are readable.
  char term[2 * kTermCapacity] = {};
  std::memcpy(term, source.data(), kTermCapacity);
  size_t at = static_cast<size_t>(__builtin_ctz(slashes));
  // An empty alternative matches nothing, since no word is empty.
  if (at > 0) AddSourceKey(builder, term, at, dest, row);
  if (at + 1 < source.size()) AddSourceKey(builder, term + at + 1, source.size() - at - 1, dest, row);
}

// Places the entries in the slots, keeping the first entry of each key, and
// gives the index; BUILDER is left empty.
WordIndex FinishWordIndex(WordIndexBuilder& builder);

// Indexes the SOURCE terms of DICT, with their rows' DEST terms; on a key
// that several rows offer, the earliest row wins. The plain form of
// LoadWordIndex's index, kept for the tests that compare the two.
WordIndex BuildWordIndex(const Dictionary& dict, LangId source, LangId dest, const IndexLetters& letters = {});

// A hash of a key given as its 16 bytes in two words A and B, and its LENGTH:
// its high bits are reached by every bit of the key.
inline uint64_t WordHash(uint64_t a, uint64_t b, uint64_t length) {
  return (a + b * 0xC2B2AE3D27D4EB4Full + length) * 0x9E3779B97F4A7C15ull;
}

// Where a key of hash HASH and LENGTH starts its probe among SLOTS slots, and
// the top 19 bits a slot holding it has (its tag and length): the high half of
// HASH times SLOTS is the slot, so any count of slots is spread evenly, and the
// low half's top bits are the tag.
inline uint64_t WordSlot(uint64_t hash, uint64_t slots, uint64_t length, uint64_t* want) {
  unsigned __int128 p = static_cast<unsigned __int128>(hash) * slots;
  *want = (static_cast<uint64_t>(p) >> kSlotTagShift) << (kSlotTagShift - kSlotKeyShift) | length;
  return static_cast<uint64_t>(p >> 64);
}

// Whether a built index may hold a key of hash HASH (WordHash), told by its
// FILTER and FILTER_SHIFT: false only for a key it does not hold.
inline bool MayHold(const uint64_t* filter, unsigned filter_shift, uint64_t hash) {
  const uint64_t bit = hash >> filter_shift;
  return (filter[bit >> 6] >> (bit & 63) & 1) != 0;
}

// Sets the bit of a key of hash HASH in FILTER, whose shift is FILTER_SHIFT (MayHold).
inline void AddToFilter(uint64_t* filter, unsigned filter_shift, uint64_t hash) {
  const uint64_t bit = hash >> filter_shift;
  filter[bit >> 6] |= uint64_t{1} << (bit & 63);
}

// The entry of a key, its 16 bytes as two words A and B (zero padded), whose
// probe has come to slot I, which holds S, and whose slots have WANT as their
// top bits (WordSlot): found at I or further along, with the value of its
// slot in *SLOT; nullptr when a free slot comes first.
inline const IndexEntry* ProbeFrom(const WordIndex& index, uint64_t i, uint64_t s, uint64_t want, uint64_t a,
                                   uint64_t b, uint64_t* slot) {
  for (;; s = index.Slots[++i]) {
    if (s >> kSlotKeyShift == want) {
      const IndexEntry& e = index.Entries[s & kSlotEntryMask];
      if (e.A == a && e.B == b) return *slot = s, &e;
    } else if (s == 0) {
      return nullptr;
    }
  }
}

// The entry of a key, its 16 bytes as two words A and B (zero padded),
// LENGTH 1 to 16, with the value of its slot in *SLOT; nullptr when none.
inline const IndexEntry* FindEntry(const WordIndex& index, uint64_t a, uint64_t b, size_t length, uint64_t* slot) {
  uint64_t want;
  const uint64_t i = WordSlot(WordHash(a, b, length), index.SlotCount, length, &want);
  return ProbeFrom(index, i, index.Slots[i], want, a, b, slot);
}

// The destination term of entry E (nullptr for none), whose slot holds SLOT,
// with its length in *DEST_LENGTH. An index with phrases may give
// kPrefixOnly as the length: the caller tells that apart.
inline const char* DestOf(const IndexEntry* e, uint64_t slot, size_t* dest_length) {
  if (e == nullptr) return nullptr;
  *dest_length = (slot >> kSlotDestShift) & 31;
  return e->Dest;
}

// FindDest for a probe that has come to slot I, which holds S (ProbeFrom).
inline const char* FindDestFrom(const WordIndex& index, uint64_t i, uint64_t s, uint64_t want, uint64_t a, uint64_t b,
                                size_t* dest_length) {
  uint64_t slot = 0;
  const IndexEntry* e = ProbeFrom(index, i, s, want, a, b, &slot);
  return DestOf(e, slot, dest_length);
}

// The destination term of the row a key matches in INDEX: the key's 16 bytes
// as two words A and B (zero padded), LENGTH 1 to 16. nullptr when no row
// offers it; else 16 readable bytes, the term zero padded, with its length in
// *DEST_LENGTH.
inline const char* FindDest(const WordIndex& index, uint64_t a, uint64_t b, size_t length, size_t* dest_length) {
  uint64_t slot = 0;
  const IndexEntry* e = FindEntry(index, a, b, length, &slot);
  return DestOf(e, slot, dest_length);
}

// The row a key matches in INDEX (built by BuildWordIndex), or kNoRow; a key
// that only begins phrases has none.
inline uint64_t FindKey(const WordIndex& index, uint64_t a, uint64_t b, size_t length) {
  uint64_t slot;
  const IndexEntry* e = FindEntry(index, a, b, length, &slot);
  return e == nullptr ? kNoRow : index.Rows[static_cast<size_t>(e - index.Entries.data())];
}

// The term that FindDest's answer DEST of DEST_LENGTH bytes stands for: itself,
// or, for kWideDest, its WideTerm.
inline std::string_view ResolveDest(const WordIndex& index, const char* dest, size_t dest_length) {
  if (dest_length != kWideDest) return std::string_view(dest, dest_length);
  uint32_t n;
  std::memcpy(&n, dest, sizeof n);
  const WideTerm& w = index.WideTerms[n];
  return std::string_view(w.Bytes, w.Length);
}

// The WideKey of KEY (17 to 64 bytes), or nullptr; with phrases it may be
// one that only begins phrases.
const WideKey* FindWideKey(const WordIndex& index, std::string_view key);

// The term of the row KEY (1 to 64 bytes, folded) matches, or false: the
// lookup of the UTF-8 path, short keys and long alike.
inline bool FindTerm(const WordIndex& index, std::string_view key, std::string_view* term) {
  if (key.size() > kTermCapacity) {
    const WideKey* w = FindWideKey(index, key);
    if (w == nullptr || w->PrefixOnly) return false;
    const WideTerm& t = index.WideTerms[w->Term];
    *term = std::string_view(t.Bytes, t.Length);
    return true;
  }
  uint64_t a, b;
  char padded[kTermCapacity] = {};
  std::memcpy(padded, key.data(), key.size());
  std::memcpy(&a, padded, 8);
  std::memcpy(&b, padded + 8, 8);
  size_t dest_length = 0;
  const char* dest = FindDest(index, a, b, key.size(), &dest_length);
  if (dest == nullptr || dest_length == kPrefixOnly) return false;
  *term = ResolveDest(index, dest, dest_length);
  return true;
}

// What a lookup in an index with phrases tells: the key's term, and whether
// a longer key may begin with it.
struct KeyFound {
  const char* Dest = nullptr;  // 16 readable bytes, zero padded; nullptr when no row offers the key
  size_t DestLength = 0;
  bool More = false;
};

// The lookup of a key, its 16 bytes as two words A and B (zero padded),
// LENGTH 1 to 16, in an index that may hold phrases.
inline KeyFound FindPhraseKey(const WordIndex& index, uint64_t a, uint64_t b, size_t length) {
  KeyFound f;
  const uint64_t hash = WordHash(a, b, length);
  if (!MayHold(index.Filter.data(), index.FilterShift, hash)) return f;
  uint64_t want, slot = 0;
  const uint64_t i = WordSlot(hash, index.SlotCount, length, &want);
  const IndexEntry* e = ProbeFrom(index, i, index.Slots[i], want, a, b, &slot);
  if (e == nullptr) return f;
  f.More = (slot & kSlotMore) != 0;
  const uint64_t dest_length = (slot >> kSlotDestShift) & 31;
  if (dest_length != kPrefixOnly) f.Dest = e->Dest, f.DestLength = static_cast<size_t>(dest_length);
  return f;
}

// What a lookup of the UTF-8 path in an index with phrases tells: the key's
// term, when a row offers it, and whether a longer key may begin with it.
struct Utf8KeyFound {
  std::string_view Term;
  bool Found = false;
  bool More = false;
};

// The lookup of KEY (1 to 64 bytes, folded) in an index for UTF-8 text that
// may hold phrases, short keys and long alike.
inline Utf8KeyFound FindUtf8PhraseKey(const WordIndex& index, std::string_view key) {
  Utf8KeyFound f;
  if (key.size() > kTermCapacity) {
    // With phrases the filter has the long keys too, by their first 16
    // bytes and length: most runs that are no key end here, without a search.
    uint64_t a, b;
    std::memcpy(&a, key.data(), 8);
    std::memcpy(&b, key.data() + 8, 8);
    if (!MayHold(index.Filter.data(), index.FilterShift, WordHash(a, b, key.size()))) return f;
    const WideKey* w = FindWideKey(index, key);
    if (w == nullptr) return f;
    f.More = w->More;
    if (!w->PrefixOnly) {
      const WideTerm& t = index.WideTerms[w->Term];
      f.Term = std::string_view(t.Bytes, t.Length);
      f.Found = true;
    }
    return f;
  }
  uint64_t a, b;
  char padded[kTermCapacity] = {};
  std::memcpy(padded, key.data(), key.size());
  std::memcpy(&a, padded, 8);
  std::memcpy(&b, padded + 8, 8);
  const KeyFound k = FindPhraseKey(index, a, b, key.size());
  f.More = k.More;
  if (k.Dest != nullptr) {
    f.Term = ResolveDest(index, k.Dest, k.DestLength);
    f.Found = true;
  }
  return f;
}
