#include "platform/blocks.h"

char* HeapAlloc(void*, size_t n) {
  // aligned_alloc asks for a size that is a multiple of the alignment.
  size_t rounded = (n + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
  return static_cast<char*>(std::aligned_alloc(kBlockAlign, rounded == 0 ? kBlockAlign : rounded));
}

void HeapFree(void*, char* block) { std::free(block); }
