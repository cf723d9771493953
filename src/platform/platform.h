// The services the run needs from its surroundings, as a table of functions so
// that tests can put memory in place of the operating system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"

struct Platform {
  void* Ctx = nullptr;
  // Opens an existing file for reading only; REGULAR_ONLY refuses pipes and
  // devices. A DOS code, 0 on success.
  int (*OpenRead)(void* ctx, const std::string& name, bool regular_only, File* out);
  // Opens NAME for writing, creating it when absent and leaving what it holds.
  // A DOS code, 0 on success.
  int (*OpenWrite)(void* ctx, const std::string& name, File* out);
  // The identity of the file NAME leads to; false when there is none.
  bool (*Identify)(void* ctx, const std::string& name, FileId* id);
  // True once a keyboard break has come.
  bool (*BreakRequested)(void* ctx);
  // Low 16 bits of a count of timer ticks at 1193182/65536 a second.
  uint16_t (*TimerTicks)(void* ctx);
  // How many helper threads may share the work besides the caller's own.
  size_t (*HelperThreads)(void* ctx);
  // A block of N bytes, or nullptr when it cannot be had.
  char* (*AllocBlock)(void* ctx, size_t n);
  // Gives back a block from AllocBlock.
  void (*FreeBlock)(void* ctx, char* block);
};
