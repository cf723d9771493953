// The translation of the whole input: read in blocks, gathered into pieces
// that are translated side by side when helper threads are at hand, and
// written out in order, so that the result is the same with any number.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/blocks.h"
#include "platform/workers.h"
#include "translate/reader.h"
#include "translate/word.h"
#include "translate/writer.h"

// How far back from its end a piece looks for a place between words: a
// page, so that a piece is rarely left without one, yet little is copied
// over to the next piece.
constexpr size_t kCutWindow = 4096;

// Pieces written whose bytes may still wait in the output's next write: it
// takes them from the pieces' own memory, so a piece is refilled only once
// the file has them. More than this are copied into the output's buffer.
constexpr size_t kMostHeld = 3;

// Pieces translated ahead of their turn, beyond one for each helper (at
// most one more for each): while one helper is slow (its processor taken
// from it a moment), the others go on with these rather than wait for its
// piece to be written.
constexpr size_t kPiecesAhead = 5;

// Pieces in hand at most: one being filled, one being written, one for each
// helper translating, those held for the next write, and those ahead.
constexpr size_t kMostPieces = kMostHelpers + 2 + kMostHeld + kPiecesAhead;

// Input buffers at most: one being filled, one for each helper translating,
// and one that the piece before may still need. A piece needs its input only
// until it is translated, when any later piece may take it: so there are
// fewer of them than pieces, and a slow piece holds up only its own.
constexpr size_t kMostInputs = kMostHelpers + 2;

// The pieces of a plan with many helpers: half the size, so that twice as
// many fit in the same memory and the helpers go on while one is slow. With
// few helpers, that share their processors with the threads that read and
// write, larger pieces are handed over half as often, which pays more.
constexpr size_t kSmallPieceBytes = 4 * InputBlockSize;
// From this many helpers on, pieces are small.
constexpr size_t kManyHelpers = 4;
// The pieces of a plan with fewer helpers than that, but some: twice the
// size. On two processors, paired runs took 0.94 times the time on the text
// and 0.95 on the prose (four times the size was slower again), for a peak
// of 10.5 MB instead of 7.5 with 10,000 rows. Without helpers the size made
// no difference.
constexpr size_t kLargePieceBytes = 16 * InputBlockSize;

// Helpers for a run on CPUS processors: one for each (none on one), but no
// more than eight, since each helper holds pieces in memory (7.3 MB at the
// peak with 10,000 rows on 15 processors; 8.3 MB with twelve helpers). A run
// that counts its unknown words gives its helpers more to do, so it takes up
// to twelve, of the processors left beside the threads that read and write:
// with 100,000 rows on 15 processors, paired runs took 0.93 times the time of
// ten helpers, and thirteen were no faster.
constexpr size_t kFewHelpers = 8;
constexpr size_t kUnknownHelpers = 12;
static_assert(kUnknownHelpers <= kMostHelpers, "a pool holds them");
inline size_t HelpersFor(size_t cpus, bool collect_unknown) {
  if (cpus < 2) return 0;
  size_t plain = cpus < kFewHelpers ? cpus : kFewHelpers;
  size_t more = cpus - 2 < kUnknownHelpers ? cpus - 2 : kUnknownHelpers;
  return collect_unknown && more > plain ? more : plain;
}

// How a translation is cut into pieces and shared among helpers.
// What INDEX's terms can make of an input byte.
inline OutputGrowth IndexGrowth(const WordIndex& index) {
  return OutputGrowth{index.OutPerInByte, index.MostTermBytes,
                      index.Phrases && index.Letters.Utf8 ? kUtf8PhraseHold : kTermCapacity};
}

struct TextPlan {
  size_t PieceBytes = 8 * InputBlockSize;  // input gathered before a piece is handed on
  size_t CutWindow = kCutWindow;
  size_t Workers = 0;   // helper threads wanted; with none the caller does all the work
  OutputGrowth Growth;  // what the index's terms make of an input byte (IndexGrowth)
  // A regular file is read ahead by a thread of its own; else the thread
  // that writes reads it too, between its writes. A pipe is always read
  // ahead: its reads may wait.
  bool ReadAhead = true;
};

// What the translation reports as it goes, for the run to show.
struct TextSink {
  void* Ctx = nullptr;
  // A CR that no LF follows came after LINE CR LF pairs; called in input
  // order, once the output bytes before it have been written.
  void (*LoneCr)(void* ctx, uint64_t line) = nullptr;
  // Read as CR LF text, an LF came without a CR before it; called once, for
  // the first, in input order among the LoneCr calls and, like them, once the
  // output bytes before it have been written.
  void (*BareLf)(void* ctx) = nullptr;
  // Every word of a piece, with the piece's output OUT (N bytes) that they lie
  // in: called in input order, once the piece's output has been handed to the
  // output; sets FAULT to stop the translation. EVENTS.NoMemory tells that
  // some words could not be noted. When null no word is noted, and the fast
  // run is taken; when set, every word goes the byte path.
  void (*Words)(void* ctx, const char* out, size_t n, const WordEvents& events, Fault& fault) = nullptr;
};

// Where a piece's input is read to: one block, with room before the reads
// for what the piece before leaves over.
struct TextInput {
  char* Block = nullptr;
  char* Reads = nullptr;          // where blocks are read to: page aligned, some room before it
  size_t ReadsRoom = 0;           // bytes from Reads to the block's end
  std::atomic<bool> Busy{false};  // a piece's bytes are in it until the piece is translated
};

// Without helpers every piece is translated on one thread, in input order
// but for one that starts in a word (translated when its turn to be written
// comes). The unknown words of pieces that follow each other are then counted
// in one table and shared once, not piece by piece: sharing finds each word
// again in the run's big table, which cost more than counting the words.
struct UnknownBatch {
  PieceUnknown Words;
  uint64_t First = 0;  // the number of the batch's first piece
  uint64_t Next = 0;   // the number of the piece that goes on with it; the batch is empty while Next == First
  uint64_t Bytes =
      0;  // its pieces' bytes, and one more for each, at least its words: kept under 2^31 (a count's 32 bits)
};

// A stretch of the input with its translation, written out when its turn
// comes. Its own memory is one block, the lone CRs and the output; its input
// is in one of the work's input buffers until it is translated.
struct TextPiece {
  char* Block = nullptr;
  TextInput* Input = nullptr;  // the buffer that holds its bytes, until it is translated
  char* In = nullptr;          // the piece's bytes: the last piece's rest just before the buffer's reads, then blocks
  size_t Size = 0;             // bytes gathered
  size_t Cut = 0;              // bytes translated here; the rest begin the next piece
  bool Final = false;          // the input ends with it
  bool StartsClean = true;     // begins between words; else it waits for the state the one before ends in
  bool EndsClean = false;
  Fault ReadFault;  // a read that failed after these bytes
  Translation T;
  OutputWriter Out;  // sized so that it never has to be written out
  LoneCrList LoneCrs;
  PieceUnknown Unknown;
  WordEvents Events;                     // its words, when the sink takes them
  SharedUnknown* SharedWords = nullptr;  // where the piece's unknown words go once it is translated
  UnknownBatch* Batch = nullptr;         // without helpers: where its unknown words are counted instead
  uint64_t Number = 0;                   // the piece's place in the input
  bool Ends = false;                     // no piece comes after it (the input ended, or a read failed)
  uint64_t OutEnd = 0;                   // once written: the output bytes up to its end
  Progress* Freed = nullptr;             // moved on when it gives its input buffer back
  WorkerPool* Pool = nullptr;            // whose threads may wait for that, or for Ready; none when nobody does
  // Moved to 1 once its output is ready to be written: its unknown words are
  // shared after that, so that the writer does not wait for them.
  Progress Ready;
  bool Done = true;  // its job has run, sharing and all; only then may it be filled again
};

// The memory a translation works in, had before it starts.
struct TextWork {
  TextPlan Plan;
  BlockSource Blocks;
  TextPiece Pieces[kMostPieces];
  TextInput Inputs[kMostInputs];
  size_t Depth = 0;       // pieces had
  size_t InputDepth = 0;  // input buffers had
  Progress Freed;         // input buffers given back
  size_t Helpers = 0;     // the most helpers the pieces can keep busy
  File Nowhere;           // where the pieces' buffers would be written: never, they are sized not to fill
  Fault Never;
  TextWork() = default;
  TextWork(const TextWork&) = delete;
  TextWork& operator=(const TextWork&) = delete;
  ~TextWork();
};

// Takes from BLOCKS the pieces and input buffers a translation of
// INPUT_SIZE bytes with PLAN needs: one of each when the input fits in one
// piece, else as many as the helpers keep busy, sized to the input. With less
// memory it takes as many as it can have, and fewer helpers can be kept
// busy. False, with FAULT set, when not even one of each can be had.
bool PrepareText(TextWork& work, const TextPlan& plan, uint64_t input_size, const BlockSource& blocks, Fault& fault);

// Gives WORK's memory back.
void ReleaseText(TextWork& work);

// The pool threads a translation in WORK of INPUT keeps busy: its helpers,
// and one more that reads ahead when INPUT may be read by any thread (and,
// for a regular file, the plan reads ahead).
size_t TextThreads(const TextWork& work, const File& input);

// Translates every byte R reads into OUT with CONFIG in WORK, writes it all
// out, and gives the counts, reporting to SINK on the way; with
// CONFIG.CollectUnknown, the words no row matched are added to UNKNOWN, from
// whichever thread translated them. Pieces are shared with POOL's threads
// (none when null), as many as WORK keeps busy; when R reads a regular file
// and POOL has two threads or more, one of them reads ahead. Stops at the
// first fault (OUT's), a failed read included, after the output of the bytes
// before it; on return no job of WORK is left in POOL.
TextCounts TranslateText(const TranslateConfig& config, OutputWriter& out, InputReader& r, TextWork& work,
                         WorkerPool* pool, const TextSink& sink, SharedUnknown* unknown = nullptr);
