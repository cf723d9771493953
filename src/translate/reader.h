// Reads the input file in blocks of 32768 bytes, counted down from the size
// the file had when it was opened, or, when its size is unknown (a pipe, a
// terminal), until a read gives nothing.
#pragma once

#include <cstdint>

#include "platform/fault.h"
#include "platform/file.h"

// The bytes one read of the input asks for.
constexpr uint32_t InputBlockSize = 32768;

// The input size of a file that has none to tell (a pipe, a terminal).
constexpr int64_t kUnknownInputSize = -1;

// The input read a block at a time, with what is left of its size.
struct InputReader {
  File* Input = nullptr;
  // Counted down; with an unknown size it stays above any count, so that
  // only a read that gives nothing ends the input.
  int64_t BytesRemaining = 0;
  bool SizeKnown = true;
  bool EndedShort = false;  // a read gave nothing while bytes remained (never with an unknown size)
  bool Ended = false;       // with an unknown size: a read gave nothing
};

// Prepares to read INPUT_SIZE bytes from INPUT, or up to its end when
// INPUT_SIZE is kUnknownInputSize.
void StartInputReader(InputReader& r, File& input, int64_t input_size);

// Reads the next block of up to 32768 bytes into DEST; gives its size. 0 when
// there is none: the count is used up, a read gave nothing (the end of an
// input of unknown size, or a file that shrank) or failed (FAULT set), or
// FAULT was already set. An input of unknown size (a pipe) is asked for up
// to ROOM bytes at once: its reads are cut where the writer's writes were,
// not into blocks, and fewer of them cost less.
uint32_t ReadInputBlock(InputReader& r, char* dest, Fault& fault, size_t room = InputBlockSize);
