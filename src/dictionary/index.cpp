#include "dictionary/index.h"

#include <cstdlib>

namespace {
// Slots for each key: two thirds full at most, so that a word no row offers
// meets a free slot after a few probes of one cache line.
constexpr uint64_t SlotsFor(uint64_t keys) { return keys + keys / 2 < 16 ? 16 : keys + keys / 2; }

void AddKey(WordIndexBuilder& builder, std::string_view key, std::string_view dest, uint64_t row) {
  char bytes[kTermCapacity] = {};
  std::memcpy(bytes, key.data(), key.size());
  IndexEntry& e = builder.Index.Entries.emplace_back();
  std::memcpy(&e.A, bytes, 8);
  std::memcpy(&e.B, bytes + 8, 8);
  std::memcpy(e.Dest, dest.data(), dest.size());
  builder.Lengths.push_back(static_cast<uint16_t>(key.size() | dest.size() << 5));
  if (builder.KeepRows) builder.Index.Rows.push_back(row);
}
}  // namespace

void AddRowKeys(WordIndexBuilder& builder, std::string_view source, std::string_view dest, uint64_t row) {
  const void* slash = source.empty() ? nullptr : std::memchr(source.data(), '/', source.size());
  if (slash == nullptr) {
    if (!source.empty()) AddKey(builder, source, dest, row);
    return;
  }
  size_t at = static_cast<size_t>(static_cast<const char*>(slash) - source.data());
  // An empty alternative matches nothing, since no word is empty.
  if (at > 0) AddKey(builder, source.substr(0, at), dest, row);
  if (at + 1 < source.size()) AddKey(builder, source.substr(at + 1), dest, row);
}

WordIndex FinishWordIndex(WordIndexBuilder& builder) {
  WordIndex index = std::move(builder.Index);
  std::vector<uint16_t> lengths = std::move(builder.Lengths);
  builder = WordIndexBuilder{};
  const uint64_t keys = index.Entries.size();
  // An entry's number must fit its slot; memory runs out long before.
  if (keys > kSlotEntryMask) std::abort();
  const uint64_t count = SlotsFor(keys);
  index.Slots.assign(count, 0);
  index.SlotCount = count;
  uint64_t kept = 0;
  for (uint64_t k = 0; k < keys; ++k) {
    const IndexEntry e = index.Entries[k];
    const uint64_t length = lengths[k] & 31, dest_length = lengths[k] >> 5;
    uint64_t want;
    for (uint64_t i = WordSlot(WordHash(e.A, e.B, length), count, length, &want);; i = i + 1 == count ? 0 : i + 1) {
      uint64_t& s = index.Slots[i];
      if (s == 0) {
        s = want << kSlotKeyShift | dest_length << kSlotDestShift | kept;
        // Entries only move down, over those of keys offered again.
        index.Entries[kept] = e;
        if (!index.Rows.empty()) index.Rows[kept] = index.Rows[k];
        ++kept;
        break;
      }
      if (s >> kSlotKeyShift == want) {
        const IndexEntry& f = index.Entries[s & kSlotEntryMask];
        if (f.A == e.A && f.B == e.B) break;  // an earlier row has it
      }
    }
  }
  index.Entries.resize(kept);
  if (!index.Rows.empty()) index.Rows.resize(kept);
  return index;
}

WordIndex BuildWordIndex(const Dictionary& dict, LangId source, LangId dest) {
  WordIndexBuilder builder;
  builder.KeepRows = true;
  for (uint64_t row = 0; row < dict.Rows.size(); ++row)
    AddRowKeys(builder, dict.Rows[row].Term(source).View(), dict.Rows[row].Term(dest).View(), row);
  return FinishWordIndex(builder);
}
