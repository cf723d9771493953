// Hands out the bytes of the input file in order, read in blocks of 32768
// bytes and counted down from the size the file had when it was opened.
#pragma once

#include <cstdint>

#include "platform/fault.h"
#include "platform/file.h"
#include "platform/platform.h"

constexpr uint32_t InputBlockSize = 32768;

struct InputReader {
  File* Input = nullptr;
  Platform* Host = nullptr;
  Fault* Failure = nullptr;
  char* InputBuffer = nullptr;
  uint32_t BufferPos = 0;
  uint32_t BufferFill = 0;
  int64_t BytesRemaining = 0;
  bool EndedShort = false;  // a read gave nothing while bytes remained
  unsigned char CurrentChar = 0;
};

// Takes the block and prepares to read INPUT_SIZE bytes from INPUT. False,
// with FAULT set, when the block cannot be had.
bool StartInputReader(InputReader& r, Platform& host, File& input, int64_t input_size, Fault& fault);

// True when no byte is left to deliver: all were, or reading cannot go on.
bool InputExhausted(InputReader& r);

// Reads the next block. False when there is none: the count is used up, a
// read gave nothing (the file shrank) or failed (FAULT set), or a fault is
// already recorded elsewhere in the run.
bool RefillInput(InputReader& r);

// Reads the next block of up to 32768 bytes into DEST instead of the reader's
// own buffer; gives its size, 0 when there is none (as for RefillInput).
uint32_t ReadInputBlock(InputReader& r, char* dest);

// Delivers the next byte into CurrentChar. Only while InputExhausted is false.
inline void NextInputChar(InputReader& r) {
  if (r.BufferPos >= r.BufferFill) RefillInput(r);
  r.CurrentChar = static_cast<unsigned char>(r.InputBuffer[r.BufferPos++]);
}

// Gives the block back.
void StopInputReader(InputReader& r);
