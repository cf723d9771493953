#include "translate/reader.h"

#include <cstdint>

#include "platform/exit_codes.h"

void StartInputReader(InputReader& r, File& input, int64_t input_size) {
  r = InputReader{};
  r.Input = &input;
  r.SizeKnown = input_size != kUnknownInputSize;
  r.BytesRemaining = r.SizeKnown ? input_size : INT64_MAX;
}

namespace {
// A block of an input of unknown size: full blocks asked for up to its end.
uint32_t ReadToEnd(InputReader& r, char* dest, Fault& fault, size_t room) {
  if (r.Ended || fault.Code != 0) return 0;
  long got = r.Input->Ops->Read(*r.Input, dest, room);
  if (got < 0) SetIoFault(fault, *r.Input, kExitReadError, "read");
  if (got <= 0) {
    r.Ended = true;
    return 0;
  }
  return static_cast<uint32_t>(got);
}
}  // namespace

uint32_t ReadInputBlock(InputReader& r, char* dest, Fault& fault, size_t room) {
  if (!r.SizeKnown) return ReadToEnd(r, dest, fault, room);
  if (r.BytesRemaining <= 0 || r.EndedShort || fault.Code != 0) return 0;
  uint32_t ask = r.BytesRemaining < InputBlockSize ? static_cast<uint32_t>(r.BytesRemaining) : InputBlockSize;
  long got = r.Input->Ops->Read(*r.Input, dest, ask);
  if (got < 0) {
    SetIoFault(fault, *r.Input, kExitReadError, "read");
    return 0;
  }
  if (got == 0) {
    // The file is shorter than when it was opened: stop rather than deliver
    // bytes that were never read.
    r.EndedShort = true;
    return 0;
  }
  r.BytesRemaining -= got;
  return static_cast<uint32_t>(got);
}
