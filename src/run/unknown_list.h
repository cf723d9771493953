// The file of unknown words: a header line, then one word a line with its count.
#pragma once

#include <cstddef>
#include <string>

#include "dictionary/lang.h"
#include "translate/unknown.h"

// What becomes of the list's text: bytes handed to WRITE(CTX, ...), which
// gives false when they could not be written.
struct ListSink {
  bool (*Write)(void* ctx, const char* bytes, size_t n) = nullptr;
  void* Ctx = nullptr;
};

// How writing the list ended.
enum class ListResult { kWritten, kWriteFailed, kNoMemory };

// Writes the list's text, LF lines, to SINK a stretch at a time: "# lexivert
// unknown words: SRC to DEST, N distinct, M occurrences, L longer than 16
// bytes not listed, from INPUT", then "WORD<TAB>COUNT" by count, highest
// first. A TAB, CR, LF or backslash in a word is written as \t, \r, \n or
// \\, any other control byte as \xHH, so that each word stays on its line.
// The words are ranked in place (RankParts), on POOL's threads when it is
// started.
ListResult WriteUnknownText(SharedUnknown& words, WorkerPool* pool, LangId source, LangId dest,
                            const std::string& input_name, const ListSink& sink);
