// Reads the input file in blocks of 32768 bytes, counted down from the size
// the file had when it was opened.
#pragma once

#include <cstdint>

#include "platform/fault.h"
#include "platform/file.h"

constexpr uint32_t InputBlockSize = 32768;

struct InputReader {
  File* Input = nullptr;
  int64_t BytesRemaining = 0;
  bool EndedShort = false;  // a read gave nothing while bytes remained
};

// Prepares to read INPUT_SIZE bytes from INPUT.
void StartInputReader(InputReader& r, File& input, int64_t input_size);

// Reads the next block of up to 32768 bytes into DEST; gives its size. 0 when
// there is none: the count is used up, a read gave nothing (the file shrank)
// or failed (FAULT set), or FAULT was already set.
uint32_t ReadInputBlock(InputReader& r, char* dest, Fault& fault);
