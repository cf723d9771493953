#include "run/run.h"

#include <algorithm>
#include <cstdint>

#include "dictionary/index.h"
#include "dictionary/lang.h"
#include "dictionary/loader.h"
#include "platform/exit_codes.h"
#include "platform/fault.h"
#include "platform/workers.h"
#include "run/plan.h"
#include "run/printable.h"
#include "run/report.h"
#include "run/run_check.h"
#include "run/run_files.h"
#include "run/run_state.h"
#include "run/unknown_list.h"
#include "run/usage.h"
#include "translate/eol_guess.h"
#include "translate/reader.h"
#include "translate/scanner.h"
#include "translate/text.h"

namespace {
// Tells on standard error that the dictionary was read as one line.
void WarnLfDictionary(RunState& s) {
  Tell(s, s.Settings.DictFileName + " has LF line ends and no CR; it is read as one line (convert it to CR LF)");
}

// Reads the dictionary straight into INDEX, for the languages the settings
// name (the positional form's codes are checked only after it: until then,
// when they are wrong, the rows are only counted). Gives 0 to go on, else the
// exit status.
int LoadDictionaryFile(RunState& s, WordIndex& index) {
  const RunSettings& set = s.Settings;
  s.DictName = set.DictFileName;
  if (!set.DictSearch.empty()) {
    // The first place that holds one.
    FileId id;
    auto found = std::find_if(set.DictSearch.begin(), set.DictSearch.end(),
                              [&s, &id](const std::string& name) { return s.Host.Identify(s.Host.Ctx, name, &id); });
    if (found == set.DictSearch.end()) {
      std::string places;
      for (const std::string& name : set.DictSearch) places += (places.empty() ? "" : ", ") + name;
      Tell(s, "no dictionary found (looked for " + places + "); name one with -d FILE");
      return kExitFailure;
    }
    s.DictName = *found;
  }
  const std::string& name = s.DictName;
  if (!Modern(s)) {
    ConsoleWrite(s.Info, "\n");
    Line(s.Info, "Loading Dictionary " + PrintableName(name) + " ...");
  }
  File file;
  int code = s.Host.OpenRead(s.Host.Ctx, name, false, &file);
  if (code != 0) return EndOpenFailed(s, "Error opening Dictionary file !", code, name, file.Error);
  s.DictId = file.Id;
  DictLineEnds ends;
  uint64_t rows = 0;
  DictLoad load;
  load.Text = set.Text == TextSetting::kUtf8    ? TextChoice::kUtf8
              : set.Text == TextSetting::kBytes ? TextChoice::kBytes
              : Modern(s)                       ? TextChoice::kUtf8
                                                : TextChoice::kByDirective;
  load.KeepCase = set.Case == CaseMode::kKeep;
  // The option form takes LF and CR LF lines alike.
  LoadWordIndex(file, s.Plan.SourceLang, s.Plan.DestLang, index, rows, s.Failure, &ends, &load, Modern(s));
  s.Utf8Text = load.Utf8;
  CloseOrFault(s, file, kExitReadError);
  if (s.Failure.Code != 0) return EndFatal(s);
  if (Modern(s)) {
    Line(s.Info, "Dictionary: " + PrintableName(name) + " (" + std::to_string(rows) + " rows)");
    return 0;
  }
  if (ends.SawLf && !ends.SawCr) WarnLfDictionary(s);
  ConsoleWrite(s.Info, "Number of words: ");
  ConsoleWriteNumber(s.Info, rows);
  ConsoleEndLine(s.Info);
  return 0;
}

// Tells the languages, or refuses the positional form's bad codes now that
// the rows are counted. Gives 0 to go on, else the exit status.
int TellLanguages(RunState& s) {
  const RunPlan& plan = s.Plan;
  if (plan.LangRefusal != nullptr) return EndRefused(s, plan.LangRefusal, plan.LangRefusalEndsLine);
  if (Modern(s)) {
    Line(s.Info, std::string("Languages: ") + std::string(LangCode(plan.SourceLang)) + " to " +
                     std::string(LangCode(plan.DestLang)));
    return 0;
  }
  ConsoleWrite(s.Info, "Lang Src: ");
  ConsoleWrite(s.Info, LangCode(plan.SourceLang));
  ConsoleWrite(s.Info, std::string_view("\0 Dest: ", 8));
  ConsoleWrite(s.Info, LangCode(plan.DestLang));
  ConsoleWrite(s.Info, std::string_view("\0", 1));
  ConsoleEndLine(s.Info);
  return 0;
}

// Takes the memory the writing needs whatever the input: the output buffer
// (the index was had as the dictionary was read). Gives 0 to go on, else the
// exit status.
int StartOutputBuffer(RunState& s) {
  if (!StartOutput(s.Out, s.OutputFile, s.Failure, BlocksOf(s.Host))) return EndFatal(s);
  return 0;
}

// Memory kept free once the pieces are had.
constexpr size_t kRunRoom = 512 * 1024;

// Takes the pieces for the input and the helpers they keep busy, fewer
// when memory is short. Gives 0 to go on, else the exit status.
int TakePiecesAndHelpers(RunState& s) {
  TextPlan pieces = PiecesFor(s.Plan, s.InputSize);
  pieces.Growth = IndexGrowth(s.Index);
  uint64_t size = s.InputSize == kUnknownInputSize ? UINT64_MAX : static_cast<uint64_t>(s.InputSize);
  // Under an address-space limit the pieces take memory to the last block
  // that can be had. Room is kept back from them and from the helpers'
  // stacks, for what the run takes without asking (its own stack as it
  // grows), so that it ends with its runtime error rather than a crash.
  BlockSource blocks = BlocksOf(s.Host);
  char* room = blocks.Alloc(blocks.Ctx, kRunRoom);
  if (room == nullptr) SetFault(s.Failure, kExitNoMemory, "allocation of the input block");
  bool had = room != nullptr && PrepareText(s.Work, pieces, size, blocks, s.Failure);
  if (!had && room != nullptr && pieces.PieceBytes > TextPlan{}.PieceBytes) {
    // Short of memory for one large piece: the usual ones may still fit.
    s.Failure = Fault{};
    pieces.PieceBytes = TextPlan{}.PieceBytes;
    had = PrepareText(s.Work, pieces, size, blocks, s.Failure);
  }
  if (had) StartWorkers(s.Pool, TextThreads(s.Work, s.InputFile));
  if (room != nullptr) blocks.Free(blocks.Ctx, room);
  if (!had) return EndFatal(s);
  return 0;
}

// Takes over a named output, once all the memory is had, so that a run
// without it leaves an existing output as it was: written over from its
// start, cut where the writes end at close. Standard output is never
// emptied: ">" has done that, and ">>" asks for the translation to be added.
// Gives 0 to go on, else the exit status.
int TakeOverOutput(RunState& s) {
  if (s.Streams.Output != 0) return 0;
  int code = s.OutputFile.Ops->Truncate(s.OutputFile);
  if (code != 0) return EndOpenFailed(s, "Error opening Output file !", code, s.Plan.OutputName, 0);
  return 0;
}

// Shows a CR that no LF follows, in its place among the output writes.
void ShowLoneCr(void* ctx, uint64_t line) {
  Console& console = *static_cast<Console*>(ctx);
  ConsoleWrite(console, "Error: linefeed ");
  ConsoleWriteNumber(console, line);
  ConsoleEndLine(console);
}

// Tells once that CR LF text held an LF without a CR.
void HintBareLf(void* ctx) {
  RunState& s = *static_cast<RunState*>(ctx);
  Tell(s, Shown(s.Plan.InputName, false) + " has line ends without CR; they are read as letters (use --eol=lf)");
}

// Shows a CR that no LF follows, through the run's console.
void ShowLoneCrOfRun(void* ctx, uint64_t line) { ShowLoneCr(&static_cast<RunState*>(ctx)->Con, line); }

// Writes the unknown-word list and puts it in its place. False with the fault set.
bool WriteUnknownList(RunState& s, SharedUnknown& words) {
  File& f = s.UnknownFile;
  f.Name = s.Plan.ListName;  // failures are told by the name the user gave
  ListSink sink;
  sink.Ctx = &f;
  sink.Write = [](void* ctx, const char* bytes, size_t n) {
    File& file = *static_cast<File*>(ctx);
    return file.Ops->Write(file, bytes, n);
  };
  ListResult result =
      WriteUnknownText(words, &s.Pool, s.Plan.SourceLang, s.Plan.DestLang, Shown(s.Plan.InputName, false), sink);
  StopWorkers(s.Pool);
  if (result == ListResult::kNoMemory) {
    SetFault(s.Failure, kExitNoMemory, "allocation of the unknown-word list");
    return false;
  }
  if (result == ListResult::kWriteFailed) {
    SetIoFault(s.Failure, f, kExitWriteError, "write");
    return false;
  }
  CloseOrFault(s, f, kExitWriteError);
  if (s.Failure.Code != 0) return false;
  // A device or a pipe was written as it is: there is nothing to put in place.
  if (s.UnknownTempName.empty()) return true;
  int err = 0;
  if (!s.Host.Rename(s.Host.Ctx, s.UnknownTempName, s.UnknownFinalName, &err)) {
    f.Error = err;
    SetIoFault(s.Failure, f, kExitWriteError, "rename");
    return false;
  }
  s.UnknownTempName.clear();
  return true;
}

// Takes the words of a translated piece into the review page.
void ReviewPiece(void* ctx, const char* out, size_t n, const WordEvents& events, Fault& fault) {
  RunState& s = *static_cast<RunState*>(ctx);
  if (events.NoMemory) {
    SetFault(fault, kExitNoMemory, "allocation of the review page");
    return;
  }
  AddReviewPiece(s.Review, out, n, events);
  if (s.Review.Failed) SetIoFault(fault, s.ReviewFile, kExitWriteError, "write");
}

// Begins the review page.
void StartReview(RunState& s) {
  File& f = s.ReviewFile;
  f.Name = s.Settings.ReviewFileName;  // failures are told by the name the user gave
  s.Review.Sink.Ctx = &f;
  s.Review.Sink.Write = [](void* ctx, const char* bytes, size_t n) {
    File& file = *static_cast<File*>(ctx);
    return file.Ops->Write(file, bytes, n);
  };
  ReviewHead head;
  head.InputName = Shown(s.Plan.InputName, false);
  head.DictionaryName = s.DictName;
  head.Source = s.Plan.SourceLang;
  head.Dest = s.Plan.DestLang;
  StartReviewPage(s.Review, head);
}

// Ends the review page and puts it in its place. False with the fault set.
bool WriteReviewPage(RunState& s, SharedUnknown& words, const RunCounts& counts) {
  File& f = s.ReviewFile;
  if (words.NoMemory) {
    SetFault(s.Failure, kExitNoMemory, "allocation of the review page");
    return false;
  }
  ReviewFigures figures;
  figures.Lines = counts.LinesProcessed;
  figures.Words = counts.WordsProcessed;
  figures.Found = counts.WordsFound;
  bool written = EndReviewPage(s.Review, figures, words, &s.Pool);
  StopWorkers(s.Pool);
  if (!written) {
    SetIoFault(s.Failure, f, kExitWriteError, "write");
    return false;
  }
  CloseOrFault(s, f, kExitWriteError);
  if (s.Failure.Code != 0) return false;
  if (s.ReviewTempName.empty()) return true;
  int err = 0;
  if (!s.Host.Rename(s.Host.Ctx, s.ReviewTempName, s.ReviewFinalName, &err)) {
    f.Error = err;
    SetIoFault(s.Failure, f, kExitWriteError, "rename");
    return false;
  }
  s.ReviewTempName.clear();
  return true;
}

// Translates the input into the output and closes the output. Gives 0 to go
// on, else the exit status.
int Translate(RunState& s, RunCounts& counts) {
  TranslateConfig config;
  config.Index = &s.Index;
  config.Eol = s.Eol;
  config.Case = s.Settings.Case;
  config.Text = s.Utf8Text ? TextMode::kUtf8 : TextMode::kBytes;
  // The review page lists the unknown words too.
  config.CollectUnknown = s.Plan.HasList || IsOpen(s.ReviewFile);
  config.Batched = BatchesPay(s.Index);
  config.Path = s.Settings.Scan;
  SharedUnknown unknown;
  InputReader reader;
  StartInputReader(reader, s.InputFile, s.InputSize);
  TextSink sink;
  sink.Ctx = &s;
  sink.LoneCr = ShowLoneCrOfRun;
  if (config.Eol == EolMode::kCrLf) sink.BareLf = HintBareLf;
  if (IsOpen(s.ReviewFile)) {
    StartReview(s);
    sink.Words = ReviewPiece;
  }
  TextCounts text = TranslateText(config, s.Out, reader, s.Work, &s.Pool, sink, &unknown);
  // The helpers stay for ranking the unknown words, when there is a list.
  if (IsOpen(s.UnknownFile) || IsOpen(s.ReviewFile))
    ReleaseTranslationMemory(s);
  else
    ReleaseTranslation(s);
  // Written out and closed before the report, so that a run whose output the
  // system did not take never reports success. It is not synced: waiting
  // for the disk would cost more than the translation.
  CloseOrFault(s, s.OutputFile, kExitWriteError);
  if (s.Failure.Code != 0) return EndFatal(s);
  counts.LinesProcessed = text.LinesProcessed;
  counts.WordsProcessed = text.WordsProcessed;
  counts.WordsFound = text.WordsFound;
  counts.EndNotReached = reader.EndedShort;
  if (reader.SizeKnown) {
    File& in = s.InputFile;
    int64_t read_to = in.Ops->Position(in);
    if (read_to < 0) SetIoFault(s.Failure, in, kExitReadError, "position");
    int64_t size = read_to < 0 ? 0 : in.Ops->Size(in);
    if (size < 0) SetIoFault(s.Failure, in, kExitReadError, "size");
    if (s.Failure.Code != 0) return EndFatal(s);
    counts.EndNotReached = counts.EndNotReached || read_to < size;
    // A file whose size tells less than it holds (those of /proc tell 0)
    // has bytes after it; a read that fails here finds none.
    char past = 0;
    if (!counts.EndNotReached && in.Ops->Read(in, &past, 1) > 0) counts.EndNotReached = true;
  }
  // A run that did not read its input to the end fails, and a failed run
  // leaves no list: its temporary file is removed as the run ends.
  if (IsOpen(s.UnknownFile) && !counts.EndNotReached && !WriteUnknownList(s, unknown)) return EndFatal(s);
  if (IsOpen(s.ReviewFile) && !counts.EndNotReached && !WriteReviewPage(s, unknown, counts)) return EndFatal(s);
  return 0;
}

// How the input's line ends were read, and why, for the report.
std::string EolReport(const RunState& s) {
  std::string mode = s.Eol == EolMode::kCrLf ? "CR LF" : "LF";
  if (!s.Plan.EolAuto) return mode + (s.Eol == EolMode::kCrLf ? " (--eol=crlf)" : " (--eol=lf)");
  if (s.EolSeen == EolFound::kNone) return mode + " (the input's start has no line end)";
  return mode + " (the input's first line end)";
}

// The steps of a translation; each gives an exit status when the run ends there.
int RunTranslation(RunState& s) {
  Platform& host = s.Host;
  if (!Modern(s)) {
    SetConsoleAttr(s.Info, BannerAttr);
    Line(s.Info, kBanner);
    SetConsoleAttr(s.Info, NormalAttr);
  }
  s.StartNanos = host.ClockNanos(host.Ctx);

  SetIndexBlocks(s.Index, TableBlocksOf(host));
  if (int status = LoadDictionaryFile(s, s.Index)) return status;
  if (int status = TellLanguages(s)) return status;
  if (int status = StartOutputBuffer(s)) return status;
  if (int status = OpenFiles(s)) return status;
  if (Modern(s)) Line(s.Info, "Line ends: " + EolReport(s));
  if (int status = TakePiecesAndHelpers(s)) return status;
  if (int status = TakeOverOutput(s)) return status;

  RunCounts counts;
  counts.StartNanos = s.StartNanos;
  if (int status = Translate(s, counts)) return status;
  counts.EndNanos = host.ClockNanos(host.Ctx);
  if (Modern(s)) {
    WriteModernReport(s.Info, counts);
    if (counts.EndNotReached)
      Tell(s, Shown(s.InputFileName, false) + ": the end of the file was not reached (it changed while it was read)");
  } else {
    WriteRunReport(s.Info, counts);
    // The one line of the report that tells of a failure.
    if (s.Settings.Quiet && counts.EndNotReached) Line(s.Con, "End of file not reached");
  }
  CloseOrFault(s, s.InputFile, kExitReadError);
  if (s.Failure.Code != 0) return EndFatal(s);
  return counts.EndNotReached ? kExitFailure : kExitOk;
}

// Writes a refused command line's message to standard error.
int EndUsageError(Platform& host, const std::string& message) {
  std::string text = "lexivert: " + PrintableName(message) + "\nTry 'lexivert --help'.\n";
  host.ErrorOut(host.Ctx, text.data(), text.size());
  return kExitUsage;
}
}  // namespace

int RunLexivert(const RunSettings& settings, Platform& host, Console& console) {
  return RunLexivert(settings, PlanStreams(settings, host), host, console);
}

int RunLexivert(const RunSettings& settings, const StreamPlan& streams, Platform& host, Console& console) {
  // Refused before a byte is written anywhere.
  if (!streams.Refusal.empty()) {
    Diagnose(host, streams.Refusal);
    return kExitUsage;
  }
  switch (settings.Action) {
    case RunAction::kHelp:
      WriteUsage(console);
      return EndDataWritten(host, console);
    case RunAction::kVersion:
      WriteVersion(console);
      return EndDataWritten(host, console);
    case RunAction::kUsageError:
      return EndUsageError(host, settings.UsageError);
    case RunAction::kCheck:
      return RunCheck(settings, host, console);
    case RunAction::kTranslate:
      break;
  }
  const RunPlan plan = PlanRun(settings, host.Processors(host.Ctx));
  RunState s(settings, plan, streams, host, console);
  int status = RunTranslation(s);
  ReleaseTranslation(s);
  // An early stop leaves files open; they are only released here, and a
  // list or a page that never took its place is removed (one still unnamed
  // goes with its descriptor).
  for (File* f : {&s.InputFile, &s.OutputFile, &s.UnknownFile, &s.ReviewFile})
    if (IsOpen(*f)) f->Ops->Close(*f);
  if (!s.UnknownTempName.empty()) host.Remove(host.Ctx, s.UnknownTempName);
  if (!s.ReviewTempName.empty()) host.Remove(host.Ctx, s.ReviewTempName);
  return status;
}

int RunLexivert(const std::vector<std::string>& args, Platform& host, Console& console) {
  return RunLexivert(ParseCommandLine(args), host, console);
}
