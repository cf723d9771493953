#include "translate/reader.h"

#include "platform/exit_codes.h"

bool StartInputReader(InputReader& r, Platform& host, File& input, int64_t input_size, Fault& fault) {
  r = InputReader{};
  r.Input = &input;
  r.Host = &host;
  r.Failure = &fault;
  r.BytesRemaining = input_size;
  r.InputBuffer = host.AllocBlock(host.Ctx, InputBlockSize);
  if (r.InputBuffer == nullptr) {
    SetFault(fault, kExitNoMemory, "allocation of the input block");
    return false;
  }
  return true;
}

bool InputExhausted(InputReader& r) { return r.BufferPos >= r.BufferFill && !RefillInput(r); }

bool RefillInput(InputReader& r) {
  uint32_t got = ReadInputBlock(r, r.InputBuffer);
  if (got == 0) return false;
  r.BufferFill = got;
  r.BufferPos = 0;
  return true;
}

uint32_t ReadInputBlock(InputReader& r, char* dest) {
  if (r.BytesRemaining <= 0 || r.EndedShort || r.Failure->Code != 0) return 0;
  uint32_t ask = r.BytesRemaining < InputBlockSize ? static_cast<uint32_t>(r.BytesRemaining) : InputBlockSize;
  long got = r.Input->Ops->Read(*r.Input, dest, ask);
  if (got < 0) {
    SetIoFault(*r.Failure, *r.Input, kExitReadError, "read");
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

void StopInputReader(InputReader& r) {
  if (r.InputBuffer != nullptr) r.Host->FreeBlock(r.Host->Ctx, r.InputBuffer);
  r.InputBuffer = nullptr;
}
