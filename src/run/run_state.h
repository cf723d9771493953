// Inside the run: what one translation holds while it goes, and the ways a
// step ends it. The steps are in run.cpp, in their order; the opens and the
// refusals of one file for another in run_files.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/index.h"
#include "platform/console.h"
#include "platform/fault.h"
#include "platform/platform.h"
#include "platform/workers.h"
#include "run/plan.h"
#include "run/review_page.h"
#include "run/settings.h"
#include "run/streams.h"
#include "translate/eol_guess.h"
#include "translate/text.h"
#include "translate/writer.h"

// What one run holds besides its settings and its plan: the files and what went wrong.
struct RunState {
  RunState(const RunSettings& settings, const RunPlan& plan, const StreamPlan& streams, Platform& host, Console& con);
  const RunSettings& Settings;
  const RunPlan& Plan;
  const StreamPlan& Streams;  // which of the output, the list and the page are standard streams
  Platform& Host;
  Console& Con;                        // errors, refusals and the lone CRs
  Console Dropped;                     // nowhere
  Console& Info;                       // the banner, the progress lines and the report: Con, or Dropped when quiet
  std::string DictName;                // the dictionary the run reads
  EolMode Eol;                         // how the input's line ends are read
  EolFound EolSeen = EolFound::kNone;  // with --eol=auto: what the input's start told
  PeekedInput Peeked;                  // with --eol=auto: the input's start, read ahead
  std::string InputFileName;           // empty until the input is named: the code-2 explanation shows it
  uint64_t StartNanos = 0;
  int64_t InputSize = 0;
  FileId DictId;
  File InputFile;
  File OutputFile;
  File UnknownFile;              // the unknown-word list while it is written, under a temporary name (or a stream)
  std::string UnknownTempName;   // empty when there is no temporary file to remove
  std::string UnknownFinalName;  // the file the temporary one takes the place of
  File ReviewFile;               // the review page while it is written, under a temporary name (or a stream)
  std::string ReviewTempName;    // empty when there is no temporary file to remove
  std::string ReviewFinalName;   // the file the temporary one takes the place of
  ReviewPage Review;
  Fault Failure;
  // What the translation works with, had before the output is emptied.
  WordIndex Index;
  bool Utf8Text = false;  // the text is read as UTF-8: asked for, or the option form's or the dictionary's
  OutputWriter Out;
  TextWork Work;
  WorkerPool Pool;
};

// The option form: messages as GNU tools write them, a LF report on standard error.
inline bool Modern(const RunState& s) { return s.Plan.Modern; }

// Writes TEXT and a line end.
void Line(Console& c, std::string_view text);

// A standard stream's name in messages, else NAME.
std::string Shown(const std::string& name, bool output);

// Writes "lexivert: MESSAGE" to standard error.
void Diagnose(Platform& host, const std::string& message);

// Diagnose for a run under way: the console's text so far is handed over
// first, since the console may be standard error too.
void Tell(RunState& s, const std::string& message);

// Gives back the translation's memory, so that what the run still does (its
// list, its last lines) finds room even when memory ran out.
void ReleaseTranslationMemory(RunState& s);

// Stops the helpers first: they work in the memory that goes with them.
void ReleaseTranslation(RunState& s);

// Writes the fatal report for the recorded fault and gives its exit status.
int EndFatal(RunState& s);

// Writes the error line of a failed open and its explanation; gives the
// status. An open that a keyboard break cut short is a break. The option
// form tells NAME and the system's reason for the failure, ERR (0: CODE's).
int EndOpenFailed(RunState& s, std::string_view what, int code, const std::string& name, int err);

// Writes a refusal that ends the run: TEXT, with a line end when LINE_END.
int EndRefused(RunState& s, std::string_view text, bool line_end);

// Closes F, recording a failure as a fault with CODE.
void CloseOrFault(RunState& s, File& f, int code);
