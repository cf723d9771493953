// The line ends of an input told by its first line end: the start of the
// input is read ahead until a LF, then given back to whoever reads the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/file.h"
#include "translate/modes.h"

// How far the start of an input is read to find its first line end.
constexpr size_t kEolGuessBytes = 64 * 1024;

// What the file looks like to the run once its start is read ahead.
struct PeekedInput {
  File Inner;                    // the file itself
  std::unique_ptr<char[]> Head;  // the bytes read ahead, given back first
  size_t HeadSize = 0, Served = 0;
  int HeadError = 0;  // a failed read ahead, told at the read that follows the head
  // The read ahead met the end: told once at the read that follows the head,
  // for a terminal's end (Ctrl-D) is given once and the next read waits again.
  bool HeadEnd = false;
};

// What the start of an input tells of its line ends.
enum class EolFound : uint8_t {
  kLf,    // its first line end is a LF alone
  kCrLf,  // its first line end is CR LF
  kNone,  // no LF in its start: read as LF text
};

// Reads the start of INPUT, up to LIMIT bytes (kEolGuessBytes at most),
// until its first LF, and makes INPUT a file that reads those bytes first
// through PEEK, which must outlive it; closing INPUT closes the file. Gives
// what that LF tells; a read that fails, or no memory for the bytes, tells
// none, and the failure is met by the read that comes after the bytes.
EolFound GuessEol(File& input, PeekedInput& peek, size_t limit);

// The mode a run reads with for FOUND.
inline EolMode EolFor(EolFound found) { return found == EolFound::kCrLf ? EolMode::kCrLf : EolMode::kLf; }
