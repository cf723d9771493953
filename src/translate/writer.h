// The output file behind one large buffer, so that the disk sees few writes.
// Bytes that are already in memory that stays put until they are written can
// be lent to it rather than copied in: the write then gathers them from
// where they are.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/blocks.h"
#include "platform/fault.h"
#include "platform/file.h"

constexpr size_t kOutputBufferSize = 256 * 1024;

// The most stretches of lent bytes one write gathers; more are copied in.
constexpr size_t kMostLent = 16;

// Frees a writer's buffer through the source it came from; a buffer lent by
// the caller has no source and is left alone.
struct OutputRelease {
  BlockSource Source;
  bool Owned = false;
  void operator()(char* p) const {
    if (Owned) Source.Free(Source.Ctx, p);
  }
};

// Output gathered in a buffer and written when full, the first failure kept.
struct OutputWriter {
  File* Output = nullptr;
  Fault* Failure = nullptr;
  std::unique_ptr<char[], OutputRelease> Buffer;
  size_t Capacity = 0;
  size_t Length = 0;     // bytes copied into the buffer
  uint64_t Written = 0;  // bytes the file has taken
  // Bytes that come after the buffer's, still where their owner keeps them.
  ByteSpan Lent[kMostLent];
  size_t LentCount = 0;
  size_t LentBytes = 0;
};

// The bytes handed to W and not yet to the file: Capacity at most.
inline size_t OutPending(const OutputWriter& w) { return w.Length + w.LentBytes; }

// Prepares W to write to OUTPUT through a buffer of CAPACITY bytes from
// BLOCKS. False, with FAULT set, when the buffer cannot be had.
bool StartOutput(OutputWriter& w, File& output, Fault& fault, const BlockSource& blocks,
                 size_t capacity = kOutputBufferSize);

// Prepares W to write to OUTPUT through the CAPACITY bytes at BUFFER, which
// stay the caller's.
void StartOutputIn(OutputWriter& w, File& output, Fault& fault, char* buffer, size_t capacity);

// Hands the buffered bytes to the file. False, with the fault set, when the
// file does not take them all; later bytes are then dropped.
bool FlushOutput(OutputWriter& w);

// Writes N bytes of any count. The buffer goes to the file only when it is
// full and more bytes come, so every write but the last is a whole buffer
// unless the caller flushes sooner.
void OutAppend(OutputWriter& w, const char* p, size_t n);

// Writes N bytes of any count as OutAppend does, in the same writes, but
// leaves them at P: they must stay there until the file has taken them
// (Written has passed them) or OutSettle has copied them in.
void OutLend(OutputWriter& w, const char* p, size_t n);

// Copies every lent byte into the buffer, so that their owner may reuse them.
void OutSettle(OutputWriter& w);

// The writes below are the translation's own, into a writer that is never
// lent bytes; they copy at Length.

// Writes N bytes, N at most 16 (the buffer holds at least that).
inline void OutWrite(OutputWriter& w, const char* p, size_t n) {
  assert(w.LentCount == 0);
  if (w.Capacity - w.Length < n) FlushOutput(w);
  std::memcpy(w.Buffer.get() + w.Length, p, n);
  w.Length += n;
}

// Writes one byte.
inline void OutByte(OutputWriter& w, char c) {
  assert(w.LentCount == 0);
  if (w.Length == w.Capacity) FlushOutput(w);
  w.Buffer[w.Length++] = c;
}

// Room for 16 bytes at the end of the buffer, to be filled with one fixed-size
// copy; the caller then adds the count it keeps to Length.
inline char* OutReserve16(OutputWriter& w) {
  assert(w.LentCount == 0);
  if (w.Capacity - w.Length < 16) FlushOutput(w);
  return w.Buffer.get() + w.Length;
}

// Writes the line end, CR LF.
inline void OutLineEnd(OutputWriter& w) { OutWrite(w, "\r\n", 2); }
