#include "platform/blocks.h"

char* HeapAlloc(void*, size_t n) { return static_cast<char*>(std::malloc(n)); }

void HeapFree(void*, char* block) { std::free(block); }
