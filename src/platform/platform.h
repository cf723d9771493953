// The services the run needs from its surroundings, as a table of functions so
// that tests can put memory in place of the operating system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/blocks.h"
#include "platform/file.h"

// What a standard stream is, as far as names that lead to it and files it
// must not be care.
enum class StreamKind : uint8_t {
  kNone,      // closed when the run began, or not to be had
  kFile,      // a regular file
  kPipe,      // a pipe, a FIFO or a socket
  kTerminal,  // a terminal
  kDevice,    // any other device (/dev/null): opened anew, it is the same
};

// Everything a run asks of the operating system, as a table of functions.
struct Platform {
  void* Ctx = nullptr;
  // Opens an existing file for reading only; REGULAR_ONLY refuses pipes and
  // devices. A DOS code, 0 on success.
  int (*OpenRead)(void* ctx, const std::string& name, bool regular_only, File* out);
  // Opens NAME for writing, creating it when absent and leaving what it holds.
  // A DOS code, 0 on success.
  int (*OpenWrite)(void* ctx, const std::string& name, File* out);
  // Binds standard stream STREAM (0 input, 1 output, 2 error) to OUT,
  // whatever kind of file it is, but a folder; NAME names it in messages.
  // Closing OUT closes the descriptor. A DOS code, 0 on success.
  int (*OpenStandard)(void* ctx, int stream, const std::string& name, File* out);
  // What standard stream STREAM is, and its identity in *ID when it is open.
  StreamKind (*Stream)(void* ctx, int stream, FileId* id);
  // The identity of the file NAME leads to; false when there is none.
  bool (*Identify)(void* ctx, const std::string& name, FileId* id);
  // True once a keyboard break has come.
  bool (*BreakRequested)(void* ctx);
  // Nanoseconds on a clock that only moves forward, from any starting point.
  uint64_t (*ClockNanos)(void* ctx);
  // How many processors this process may run on (which a container or
  // taskset may limit).
  size_t (*Processors)(void* ctx);
  // A block of N bytes, or nullptr when it cannot be had.
  char* (*AllocBlock)(void* ctx, size_t n);
  // The same for a table read at random all over (the index): a big one is
  // laid on huge pages where the system allows it.
  char* (*AllocTableBlock)(void* ctx, size_t n);
  // Gives back a block from AllocBlock or AllocTableBlock.
  void (*FreeBlock)(void* ctx, char* block);
  // Hands N bytes of console text over; false once the console is gone for
  // good (closed, or a pipe nobody reads), so that no more is sent.
  bool (*ConsoleOut)(void* ctx, const char* text, size_t n);
  // Writes N bytes of a message to standard error (or the stream the run
  // chose for messages); failures are ignored.
  void (*ErrorOut)(void* ctx, const char* text, size_t n);
  // Opens where a file NAME is to be written whole: a new, empty file beside
  // the file NAME names (through links), to take its place once complete,
  // its name in TEMP_NAME and the name it takes in FINAL_NAME; or NAME itself
  // when it is no regular file (a device, a pipe), with TEMP_NAME empty. A
  // DOS code, 0 on success.
  int (*OpenTemp)(void* ctx, const std::string& name, File* out, std::string* temp_name, std::string* final_name);
  // Puts the file FROM in TO's place; false with *ERR set to the reason.
  bool (*Rename)(void* ctx, const std::string& from, const std::string& to, int* err);
  // Removes the file NAME, if it can; a temporary file from OpenTemp is then forgotten.
  void (*Remove)(void* ctx, const std::string& name);
};

// The platform's blocks as a source for arrays.
inline BlockSource BlocksOf(const Platform& p) { return BlockSource{p.Ctx, p.AllocBlock, p.FreeBlock}; }

// The platform's table blocks as a source for arrays.
inline BlockSource TableBlocksOf(const Platform& p) { return BlockSource{p.Ctx, p.AllocTableBlock, p.FreeBlock}; }
