// The CRs without an LF that a translation notes, to be reported in their place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
