#include "dictionary/index.h"

#include <algorithm>
#include <cstdlib>

#include "dictionary/check.h"
#include "dictionary/utf8_letters.h"

namespace {
// Slots for KEYS keys. The sparser the table, the sooner a word that no row
// offers meets a free slot: six slots a key while they take at most 8 MiB,
// and never fewer than one and a half, so that a big dictionary stays small.
// Six against three, paired runs on one processor: 0.93 to 0.95 times the
// time on prose (half its words found) and 0.92 to 1.02 on the generated
// text with 10,000 rows, 0.94 with 100,000; the peak with 10,000 rows on
// all processors goes from 7.3 to 7.5 MB. Eight was no better, twelve worse.
constexpr uint64_t kSparseFactor = 6;
constexpr uint64_t kSparseSlots = uint64_t{1} << 20;
constexpr uint64_t SlotsFor(uint64_t keys) {
  uint64_t sparse = kSparseFactor * keys < kSparseSlots ? kSparseFactor * keys : kSparseSlots;
  uint64_t dense = keys + keys / 2;
  uint64_t slots = sparse > dense ? sparse : dense;
  return slots < 16 ? 16 : slots;
}
// The filter's bits: sixteen a key, so that about one word in sixteen that
// no row offers passes it (one in twelve with 10,000 rows), but at most 16 KiB, half of a core's first-level
// data cache, which the streaming text shares (32 KiB did no better). Paired
// runs on one processor against no filter: 0.87 to 0.92 times the time on
// prose (half its words found) and 0.97 to 0.99 on the generated text (three
// quarters found) with 10,000 rows; 0.92 and 0.94 with 100 or 1,001 rows;
// 0.97 with 100,000, where it lets half of all words through. Past that it
// lets nearly all through, and costs a load from the nearest cache a word.
constexpr unsigned kFilterBitsMost = 17, kFilterBitsLeast = 9;
constexpr unsigned FilterBitsFor(uint64_t keys) {
  unsigned bits = kFilterBitsLeast;
  while (bits < kFilterBitsMost && (uint64_t{1} << bits) < 16 * keys) ++bits;
  return bits;
}
static_assert(FilterBitsFor(0) >= 6 && FilterBitsFor(UINT64_MAX / 32) <= 63,
              "a whole word of bits, and a shift below 64");

// Slots past the last one a probe starts at, so that a probe never wraps; a
// run of taken slots that reaches them makes more.
constexpr uint64_t kTailSlots = 64;
}  // namespace

uint32_t AddWideTerm(WordIndexBuilder& builder, std::string_view dest) {
  WideTerm t;
  std::memcpy(t.Bytes, dest.data(), dest.size());
  t.Length = static_cast<uint8_t>(dest.size());
  const size_t n = builder.Index.WideTerms.size();
  if (n >= UINT32_MAX || !builder.Index.WideTerms.push_back(t)) builder.Index.NoMemory = true;
  return static_cast<uint32_t>(n);
}

void AddWideKey(WordIndexBuilder& builder, std::string_view key, std::string_view dest, uint64_t row) {
  WideKey k;
  std::memcpy(k.Bytes, key.data(), key.size());
  k.Length = static_cast<uint8_t>(key.size());
  k.Term = AddWideTerm(builder, dest);
  k.Row = row;
  if (!builder.Index.WideKeys.push_back(k)) builder.Index.NoMemory = true;
}

void NoteGrowth(WordIndex& index, std::string_view key, std::string_view dest) {
  // A word of C characters takes C bytes at least, and the byte after it may
  // be a CR that becomes CR LF; an elision's term may take a blank after it.
  // Fewer characters than the key has give a bound all the same: its bytes
  // that begin no character are not counted.
  size_t chars = key.size(), most = dest.size();
  if (key.size() <= kTermCapacity && dest.size() <= kTermCapacity) {
    // Most keys and terms are short: their high bytes told 16 at a time (16 readable at each).
    uint64_t k[2], d[2];
    LoadBytes16(key.data(), key.size(), &k[0], &k[1]);
    LoadBytes16(dest.data(), dest.size(), &d[0], &d[1]);
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    if (((k[0] | k[1]) & kHigh) != 0) {
      chars = 0;
      for (char c : key) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    if (((d[0] | d[1]) & kHigh) != 0) most = RaisedBound(dest);
  } else {
    chars = 0;
    for (char c : key) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    most = RaisedBound(dest);
  }
  const size_t extra = !key.empty() && key.back() == '\'' ? 3 : 2;
  const size_t per_byte = (most + extra + chars) / (chars + 1);
  if (per_byte > index.OutPerInByte) index.OutPerInByte = per_byte;
  if (most > index.MostTermBytes) index.MostTermBytes = most;
}

bool NeedsWideDest(const IndexLetters& letters, std::string_view dest) {
  return dest.size() > kTermCapacity || !RaisesAsBytes(dest, letters.DutchDest, letters.KeepCase);
}

namespace {
bool WideKeyBefore(const WideKey& x, const WideKey& y) {
  std::string_view a(x.Bytes, x.Length), b(y.Bytes, y.Length);
  return a != b ? a < b : x.Row < y.Row;
}

// Sorts the long keys, keeping each one's first row; a key that a phrase
// begins with (a prefix's entry, whose row kNoRow sorts last) is marked, and
// one that only phrases begin with stays a prefix.
void FinishWide(WordIndex& index) {
  BlockArray<WideKey>& keys = index.WideKeys;
  std::sort(keys.data(), keys.data() + keys.size(), WideKeyBefore);
  size_t kept = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (kept > 0 && std::string_view(keys[kept - 1].Bytes, keys[kept - 1].Length) ==
                        std::string_view(keys[i].Bytes, keys[i].Length)) {
      keys[kept - 1].More |= keys[i].PrefixOnly;
      continue;
    }
    keys[kept++] = keys[i];
  }
  keys.Shrink(kept);
}

// A character of a key as UTF-8 text reads it: where it starts and whether
// it is a word's.
struct KeyChar {
  size_t At;
  bool Word;
};

// AddPhrasePrefixes for an index for UTF-8 text: a word is what the UTF-8
// path reads as one (ASCII word bytes, letters and marks, malformed bytes,
// and a right quote between a word's character and a word's start).
void AddUtf8PhrasePrefixes(WordIndexBuilder& builder, const char* key, size_t length) {
  const unsigned char* k = reinterpret_cast<const unsigned char*>(key);
  KeyChar chars[kWideTermBytes + 1];
  bool quote[kWideTermBytes + 1] = {};
  size_t n = 0;
  for (size_t at = 0; at < length && n < kWideTermBytes;) {
    Utf8Char c = ReadUtf8(k + at, length - at);
    if (c.Length == 0) c = Utf8Char{};
    quote[n] = c.Code == kRightQuote;
    chars[n++] = {at, c.Code < 0 ? true : c.Code < 0x80 ? IsWordByte(k[at]) : IsLetterOrMark(c.Code)};
    at += c.Length;
  }
  // A right quote is a word's when a word's character comes before it and a
  // word's start after it, as the text is read from the left.
  for (size_t i = 1; i + 1 < n; ++i)
    if (quote[i]) chars[i].Word = chars[i - 1].Word && chars[i + 1].Word && !quote[i + 1];
  if (n < 3 || !chars[0].Word || !chars[n - 1].Word) return;
  bool phrase = false;
  for (size_t i = 1; i + 1 < n; ++i) phrase |= !chars[i].Word;
  if (!phrase) return;  // one word: matched as words are
  builder.Index.Phrases = true;
  for (size_t i = 1; i + 1 < n; ++i) {
    if (chars[i].Word) continue;
    const unsigned char d = k[chars[i].At];
    if (d < 0x80) builder.Index.PhraseDelimiters[d >> 6] |= uint64_t{1} << (d & 63);
    if (!chars[i - 1].Word) continue;
    const size_t prefix = chars[i].At;
    if (prefix > kTermCapacity) {
      WideKey w;
      std::memcpy(w.Bytes, key, prefix);
      w.Length = static_cast<uint8_t>(prefix);
      w.PrefixOnly = w.More = true;
      w.Row = kNoRow;
      if (!builder.Index.WideKeys.push_back(w)) builder.Index.NoMemory = true;
      continue;
    }
    char padded[kTermCapacity] = {};
    std::memcpy(padded, key, prefix);
    IndexEntry e;
    LoadBytes16(padded, prefix, &e.A, &e.B);
    bool kept = builder.Index.Entries.push_back(e) &&
                builder.Lengths.push_back(static_cast<uint16_t>(prefix | kPrefixOnly << 5)) &&
                (!builder.KeepRows || builder.Index.Rows.push_back(kNoRow));
    if (!kept) builder.Index.NoMemory = true;
  }
}
}  // namespace

const WideKey* FindWideKey(const WordIndex& index, std::string_view key) {
  const WideKey* begin = index.WideKeys.data();
  const WideKey* end = begin + index.WideKeys.size();
  const WideKey* at = std::lower_bound(begin, end, key, [](const WideKey& k, std::string_view want) {
    return std::string_view(k.Bytes, k.Length) < want;
  });
  return at != end && std::string_view(at->Bytes, at->Length) == key ? at : nullptr;
}

void AddPhrasePrefixes(WordIndexBuilder& builder, const char* key, size_t length) {
  if (builder.Index.Letters.Utf8) return AddUtf8PhrasePrefixes(builder, key, length);
  const unsigned char* k = reinterpret_cast<const unsigned char*>(key);
  if (length < 3 || !IsWordByte(k[0]) || !IsWordByte(k[length - 1])) return;
  bool phrase = false;
  for (size_t i = 1; i + 1 < length; ++i) phrase |= !IsWordByte(k[i]);
  if (!phrase) return;  // one word: matched as words are
  builder.Index.Phrases = true;
  for (size_t i = 1; i + 1 < length; ++i) {
    if (IsWordByte(k[i])) continue;
    builder.Index.PhraseDelimiters[k[i] >> 6] |= uint64_t{1} << (k[i] & 63);
    if (!IsWordByte(k[i - 1])) continue;
    // The words before this delimiter: a key only phrases begin with, unless
    // a row offers it too, which FinishWordIndex sorts out.
    IndexEntry e;
    LoadBytes16(key, i, &e.A, &e.B);
    bool kept = builder.Index.Entries.push_back(e) &&
                builder.Lengths.push_back(static_cast<uint16_t>(i | kPrefixOnly << 5)) &&
                (!builder.KeepRows || builder.Index.Rows.push_back(kNoRow));
    if (!kept) builder.Index.NoMemory = true;
  }
}

WordIndex FinishWordIndex(WordIndexBuilder& builder) {
  WordIndex index = std::move(builder.Index);
  BlockArray<uint16_t> lengths = std::move(builder.Lengths);
  builder = WordIndexBuilder{};
  if (index.NoMemory) return index;
  FinishWide(index);
  const uint64_t keys = index.Entries.size();
  // An entry's number must fit its slot; memory runs out long before.
  if (keys > kSlotEntryMask) std::abort();
  const uint64_t count = SlotsFor(keys);
  if (!index.Slots.assign(count + kTailSlots, 0)) {
    index.NoMemory = true;
    return index;
  }
  index.SlotCount = count;
  // With phrases the filter holds the long keys too (FindUtf8PhraseKey).
  const unsigned filter_bits = FilterBitsFor(keys + (index.Phrases ? index.WideKeys.size() : 0));
  if (!index.Filter.assign(size_t{1} << (filter_bits - 6), 0)) {
    index.NoMemory = true;
    return index;
  }
  index.FilterShift = 64 - filter_bits;
  // The keys go in blocks: the first slots of a whole block are asked for
  // before any is probed, so that the misses of the random stores overlap.
  constexpr uint64_t kBlock = 32;
  uint64_t starts[kBlock], wants[kBlock];
  uint64_t kept = 0;
  for (uint64_t first = 0; first < keys; first += kBlock) {
    const uint64_t n = keys - first < kBlock ? keys - first : kBlock;
    for (uint64_t j = 0; j < n; ++j) {
      const IndexEntry& e = index.Entries[first + j];
      uint64_t length = lengths[first + j] & 31;
      const uint64_t hash = WordHash(e.A, e.B, length);
      AddToFilter(index.Filter.data(), index.FilterShift, hash);
      starts[j] = WordSlot(hash, count, length, &wants[j]);
      __builtin_prefetch(&index.Slots[starts[j]], 1);
    }
    for (uint64_t j = 0; j < n; ++j) {
      const uint64_t k = first + j, want = wants[j];
      for (uint64_t i = starts[j];; ++i) {
        // The last slot stays free, so that every probe ends.
        if (i + 1 == index.Slots.size() && !index.Slots.push_back(0)) {
          index.NoMemory = true;
          return index;
        }
        uint64_t& s = index.Slots[i];
        if (s == 0) {
          const uint64_t dest_length = lengths[k] >> 5;
          s = want << kSlotKeyShift | dest_length << kSlotDestShift | kept |
              (dest_length == kPrefixOnly ? kSlotMore : 0);
          // Entries only move down, over those of keys offered again.
          if (kept != k) {
            index.Entries[kept] = index.Entries[k];
            if (!index.Rows.empty()) index.Rows[kept] = index.Rows[k];
          }
          ++kept;
          break;
        }
        if (s >> kSlotKeyShift == want) {
          IndexEntry& f = index.Entries[s & kSlotEntryMask];
          if (f.A == index.Entries[k].A && f.B == index.Entries[k].B) {
            // An earlier row has it; but a key met first as the start of a
            // phrase takes the first row that offers it as it stands, and a
            // row's key that a phrase starts with is marked.
            const uint64_t dest_length = lengths[k] >> 5;
            if (dest_length == kPrefixOnly) {
              s |= kSlotMore;
            } else if ((s >> kSlotDestShift & 31) == kPrefixOnly) {
              s = (s & ~(uint64_t{31} << kSlotDestShift)) | dest_length << kSlotDestShift;
              std::memcpy(f.Dest, index.Entries[k].Dest, kTermCapacity);
              if (!index.Rows.empty()) index.Rows[s & kSlotEntryMask] = index.Rows[k];
            }
            break;
          }
        }
      }
    }
  }
  index.Entries.Shrink(kept);
  index.Rows.Shrink(kept);
  // The long keys' bits, for FindUtf8PhraseKey's runs of words.
  for (size_t i = 0; index.Phrases && i < index.WideKeys.size(); ++i) {
    const WideKey& w = index.WideKeys[i];
    uint64_t a, b;
    std::memcpy(&a, w.Bytes, 8);
    std::memcpy(&b, w.Bytes + 8, 8);
    AddToFilter(index.Filter.data(), index.FilterShift, WordHash(a, b, w.Length));
  }
  BuildLaneTable(index);
  return index;
}

WordIndex BuildWordIndex(const Dictionary& dict, LangId source, LangId dest, const IndexLetters& letters) {
  WordIndexBuilder builder;
  builder.KeepRows = true;
  builder.Index.Letters = letters;
  builder.Phrases = dict.Directive.phrases;
  for (uint64_t row = 0; row < dict.Rows.size(); ++row)
    AddRowKeys(builder, dict.Rows[row].Term(source).View(), dict.Rows[row].Term(dest).View(), row);
  return FinishWordIndex(builder);
}
