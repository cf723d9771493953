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
}
}  // namespace

bool StartOutput(OutputWriter& w, File& output, Fault& fault, const BlockSource& blocks, size_t capacity) {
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
  size_t n = w.Length;
  w.Length = 0;
  if (w.Failure->Code != 0) return false;
  if (n > 0 && !w.Output->Ops->Write(*w.Output, w.Buffer.get(), n)) {
    SetIoFault(*w.Failure, *w.Output, kExitWriteError, "write");
    return false;
  }
  w.Written += n;
  return true;
}

void OutAppend(OutputWriter& w, const char* p, size_t n) {
  while (n > 0) {
    if (w.Length == w.Capacity && !FlushOutput(w)) return;
    size_t k = std::min(n, w.Capacity - w.Length);
    std::memcpy(w.Buffer.get() + w.Length, p, k);
    w.Length += k;
    p += k;
    n -= k;
  }
}
