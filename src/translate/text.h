// The translation of the whole input: read in blocks, gathered into pieces
// that are translated side by side when helper threads are at hand, and
// written out in order, so that the result is the same with any number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "translate/reader.h"
#include "translate/word.h"
#include "translate/writer.h"

// How far back from its end a piece looks for a place between words: a
// page, so that a piece is rarely left without one, yet little is copied
// over to the next piece.
constexpr size_t kCutWindow = 4096;

struct TextPlan {
  size_t PieceBytes = 8 * InputBlockSize;  // input gathered before a piece is handed on
  size_t CutWindow = kCutWindow;
  size_t Workers = 0;  // helper threads; with none the caller does all the work
};

// What the translation reports as it goes, for the run to show.
struct TextSink {
  void* Ctx = nullptr;
  // A CR that no LF follows came after LINE CR LF pairs; called in input
  // order, at its place among the output writes.
  void (*LoneCr)(void* ctx, uint64_t line) = nullptr;
  // Read as CR LF text, an LF came without a CR before it; called once, at
  // the first piece that holds one.
  void (*BareLf)(void* ctx) = nullptr;
};

// Translates every byte R reads into OUT with CONFIG and gives the counts,
// reporting to SINK on the way; with CONFIG.CollectUnknown, the words no row
// matched are added to UNKNOWN, from whichever thread translated them. The pieces' blocks come from HOST. Stops at
// the first fault (OUT's), a failed read included, after the output of the
// bytes before it.
TextCounts TranslateText(const TranslateConfig& config, OutputWriter& out, InputReader& r, Platform& host,
                         const TextSink& sink, const TextPlan& plan = {}, SharedUnknown* unknown = nullptr);
