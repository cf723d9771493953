/*
 * Bytes on their way to the file wait in two places: the buffer, then a queue of lent spans that
 * follow it in output order. Copying therefore settles the queue first, while lending extends it.
 * A flush empties both even when the write fails, and a fault once set makes later flushes drop
 * their bytes without touching the file.
 */
#include "translate/writer.h"

#include <algorithm>

#include "platform/exit_codes.h"

namespace {
void Bind(OutputWriter& w, File& output, Fault& fault, size_t capacity) {
  w.Output = &output;
  w.Failure = &fault;
  w.Capacity = capacity;
  w.Length = 0;
  w.Written = 0;
  w.LentCount = w.LentBytes = 0;
}
}  // namespace

bool StartOutput(OutputWriter& w, File& output, Fault& fault, const BlockSource& blocks, size_t capacity) {
  // Capacity stays 0 until the block is had, so a failed start claims no room.
  Bind(w, output, fault, 0);
  char* buffer = blocks.Alloc(blocks.Ctx, capacity);
  w.Buffer = std::unique_ptr<char[], OutputRelease>(buffer, OutputRelease{blocks, true});
  if (buffer == nullptr) {
    SetFault(fault, kExitNoMemory, "allocation of the output buffer");
    return false;
  }
  w.Capacity = capacity;
  return true;
}

void StartOutputIn(OutputWriter& w, File& output, Fault& fault, char* buffer, size_t capacity) {
  Bind(w, output, fault, capacity);
  w.Buffer = std::unique_ptr<char[], OutputRelease>(buffer, OutputRelease{});
}

bool FlushOutput(OutputWriter& w) {
  size_t n = OutPending(w);
  bool ok = w.Failure->Code == 0;
  if (ok && w.LentCount == 0) {
    ok = n == 0 || w.Output->Ops->Write(*w.Output, w.Buffer.get(), n);
  } else if (ok) {
    ByteSpan spans[kMostLent + 1];
    size_t count = 0;
    if (w.Length > 0) spans[count++] = ByteSpan{w.Buffer.get(), w.Length};
    for (size_t i = 0; i < w.LentCount; ++i) spans[count++] = w.Lent[i];
    ok = w.Output->Ops->WriteSpans(*w.Output, spans, count);
  }
  // Cleared on failure too: the inline writers ignore the result and copy at Length straight
  // afterwards.
  w.Length = w.LentCount = w.LentBytes = 0;
  if (!ok) {
    if (w.Failure->Code == 0) SetIoFault(*w.Failure, *w.Output, kExitWriteError, "write");
    return false;
  }
  w.Written += n;
  return true;
}

// Needs no check for room, because OutPending stays within Capacity.
void OutSettle(OutputWriter& w) {
  for (size_t i = 0; i < w.LentCount; ++i) {
    std::memcpy(w.Buffer.get() + w.Length, w.Lent[i].Data, w.Lent[i].Size);
    w.Length += w.Lent[i].Size;
  }
  w.LentCount = w.LentBytes = 0;
}

void OutLend(OutputWriter& w, const char* p, size_t n) {
  while (n > 0) {
    // With a capacity of 64 and 50 pending, lending 100 bytes queues 14, flushes, queues 64,
    // flushes, and leaves 22 queued.
    if (OutPending(w) == w.Capacity && !FlushOutput(w)) return;
    size_t k = std::min(n, w.Capacity - OutPending(w));
    // Settling frees the slots without changing OutPending, so k still fits.
    if (w.LentCount == kMostLent) OutSettle(w);
    w.Lent[w.LentCount++] = ByteSpan{p, k};
    w.LentBytes += k;
    p += k;
    n -= k;
  }
}

void OutAppend(OutputWriter& w, const char* p, size_t n) {
  OutSettle(w);
  while (n > 0) {
    if (w.Length == w.Capacity && !FlushOutput(w)) return;
    size_t k = std::min(n, w.Capacity - w.Length);
    std::memcpy(w.Buffer.get() + w.Length, p, k);
    w.Length += k;
    p += k;
    n -= k;
  }
}
