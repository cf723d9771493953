#include "translate/writer.h"

#include <algorithm>

#include "platform/exit_codes.h"

void StartOutput(OutputWriter& w, File& output, Fault& fault, size_t capacity) {
  w.Output = &output;
  w.Failure = &fault;
  w.Buffer.reset(new char[capacity]);
  w.Capacity = capacity;
  w.Length = 0;
}

bool FlushOutput(OutputWriter& w) {
  size_t n = w.Length;
  w.Length = 0;
  if (w.Failure->Code != 0) return false;
  if (n > 0 && !w.Output->Ops->Write(*w.Output, w.Buffer.get(), n)) {
    SetIoFault(*w.Failure, *w.Output, kExitWriteError, "write");
    return false;
  }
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
