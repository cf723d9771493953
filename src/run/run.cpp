#include "run/run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "dictionary/check.h"
#include "dictionary/index.h"
#include "dictionary/lang.h"
#include "dictionary/loader.h"
#include "platform/exit_codes.h"
#include "platform/fault.h"
#include "platform/workers.h"
#include "run/explain.h"
#include "run/printable.h"
#include "run/report.h"
#include "run/unknown_list.h"
#include "run/usage.h"
#include "translate/reader.h"
#include "translate/scanner.h"
#include "translate/text.h"

namespace {
// Progress text in quiet mode: taken and dropped.
bool DropText(void*, const char*, size_t) { return true; }

// What one run holds besides its settings: the files and what went wrong.
struct RunState {
  RunState(const RunSettings& settings, Platform& host, Console& con)
      : Settings(settings), Host(host), Con(con), Info(settings.Quiet ? Dropped : con) {
    Dropped.Out = DropText;
    Dropped.LineFlush = true;
    if (settings.Quiet) con.Color = false;  // a quiet run that goes well writes not one byte
  }
  const RunSettings& Settings;
  Platform& Host;
  Console& Con;     // errors, refusals and the lone CRs
  Console Dropped;  // nowhere
  Console& Info;    // the banner, the progress lines and the report: Con, or Dropped when quiet
  LangId SourceLang = 0;
  LangId DestLang = 0;
  std::string InputFileName;  // empty until the input is named: the code-2 explanation shows it
  uint64_t StartNanos = 0;
  int64_t InputSize = 0;
  FileId DictId;
  File InputFile;
  File OutputFile;
  File UnknownFile;              // the unknown-word list while it is written, under a temporary name
  std::string UnknownTempName;   // empty when there is no temporary file to remove
  std::string UnknownFinalName;  // the file the temporary one takes the place of
  Fault Failure;
  // What the translation works with, had before the output is emptied.
  WordIndex Index;
  bool Utf8Text = false;  // the text is read as UTF-8: asked for, or the option form's or the dictionary's
  OutputWriter Out;
  TextWork Work;
  WorkerPool Pool;
};

void Line(Console& c, std::string_view text) {
  ConsoleWrite(c, text);
  ConsoleEndLine(c);
}

// Gives back the translation's memory, so that what the run still does (its
// list, its last lines) finds room even when memory ran out.
void ReleaseTranslationMemory(RunState& s) {
  ReleaseText(s.Work);
  s.Out.Buffer.reset();
  s.Index = WordIndex{};
}

// Stops the helpers first: they work in the memory that goes with them.
void ReleaseTranslation(RunState& s) {
  StopWorkers(s.Pool);
  ReleaseTranslationMemory(s);
}

// Writes the fatal report for the recorded fault and gives its exit status.
int EndFatal(RunState& s) {
  ReleaseTranslation(s);
  if (s.Failure.Code == kExitBreak) {
    Line(s.Con, "^C");
  } else {
    char code[8];
    std::snprintf(code, sizeof code, "%03d", s.Failure.Code);
    Line(s.Con, std::string("Runtime error ") + code + " at " + PrintableName(s.Failure.Location) + ".");
  }
  return s.Failure.Code;
}

// Writes the error line of a failed open and its explanation; gives the
// status. An open that a keyboard break cut short is a break.
int EndOpenFailed(RunState& s, std::string_view what, int code) {
  if (s.Host.BreakRequested(s.Host.Ctx)) {
    SetFault(s.Failure, kExitBreak, "");
    return EndFatal(s);
  }
  Line(s.Con, what);
  ExplainDosError(s.Con, code, s.InputFileName);
  if (s.Settings.Quiet) ConsoleEndLine(s.Con);  // no "Output:" line waits for it
  return kExitFailure;
}

// Writes "lexivert: MESSAGE" to standard error.
void Diagnose(Platform& host, const std::string& message) {
  // Names in it are shown as on the console, escapes and all as '?'.
  std::string text = "lexivert: " + PrintableName(message) + "\n";
  host.ErrorOut(host.Ctx, text.data(), text.size());
}

// Diagnose for a run under way: the console's text so far is handed over
// first, since the console may be standard error too.
void Tell(RunState& s, const std::string& message) {
  ConsoleFlush(s.Con);
  Diagnose(s.Host, message);
}

// Writes a refusal that ends the run: TEXT, with a line end when LINE_END.
int EndRefused(RunState& s, std::string_view text, bool line_end) {
  ConsoleWrite(s.Con, text);
  if (line_end || s.Settings.Quiet) ConsoleEndLine(s.Con);
  return kExitUsage;
}

void CloseOrFault(RunState& s, File& f, int code) {
  if (IsOpen(f) && !f.Ops->Close(f)) SetIoFault(s.Failure, f, code, "close");
}

// Tells on standard error that the dictionary was read as one line.
void WarnLfDictionary(RunState& s) {
  Tell(s, s.Settings.DictFileName + " has LF line ends and no CR; it is read as one line (convert it to CR LF)");
}

// The language CODE names, FALLBACK when it is empty, or 0 when it names none.
LangId LangOr(const std::string& code, LangId fallback) {
  if (code.empty()) return fallback;
  std::optional<LangId> id = LangIdFromCode(code);
  return id ? *id : 0;
}

// Reads the dictionary straight into INDEX, for the languages the settings
// name (the positional form's codes are checked only after it: until then,
// when they are wrong, the rows are only counted). Gives 0 to go on, else the
// exit status.
int LoadDictionaryFile(RunState& s, WordIndex& index) {
  const RunSettings& set = s.Settings;
  const std::string& name = set.DictFileName;
  ConsoleWrite(s.Info, "\n");
  Line(s.Info, "Loading Dictionary " + PrintableName(name) + " ...");
  File file;
  int code = s.Host.OpenRead(s.Host.Ctx, name, false, &file);
  if (code != 0) return EndOpenFailed(s, "Error opening Dictionary file !", code);
  s.DictId = file.Id;
  DictLineEnds ends;
  uint64_t rows = 0;
  LangId source = set.OptionForm ? set.SourceLang : LangOr(set.SourceCode, set.SourceLang);
  LangId dest = set.OptionForm ? set.DestLang : LangOr(set.DestCode, set.DestLang);
  DictLoad load;
  load.Text = set.Text == TextSetting::kUtf8    ? TextChoice::kUtf8
              : set.Text == TextSetting::kBytes ? TextChoice::kBytes
              : set.OptionForm                  ? TextChoice::kUtf8
                                                : TextChoice::kByDirective;
  load.KeepCase = set.Case == CaseMode::kKeep;
  LoadWordIndex(file, source, dest, index, rows, s.Failure, &ends, &load);
  s.Utf8Text = load.Utf8;
  CloseOrFault(s, file, kExitReadError);
  if (s.Failure.Code != 0) return EndFatal(s);
  if (ends.SawLf && !ends.SawCr) WarnLfDictionary(s);
  ConsoleWrite(s.Info, "Number of words: ");
  ConsoleWriteNumber(s.Info, rows);
  ConsoleEndLine(s.Info);
  return 0;
}

// Settles the languages: the option form has them already, the positional
// form checks its codes now. Gives 0 to go on, else the exit status.
int ChooseLanguages(RunState& s) {
  const RunSettings& set = s.Settings;
  s.SourceLang = set.SourceLang;
  s.DestLang = set.DestLang;
  if (!set.OptionForm) {
    if (!set.SourceCode.empty()) {
      std::optional<LangId> id = LangIdFromCode(set.SourceCode);
      if (!id) return EndRefused(s, "Wrong/unknown source language specified", false);
      s.SourceLang = *id;
    }
    if (!set.DestCode.empty()) {
      std::optional<LangId> id = LangIdFromCode(set.DestCode);
      if (!id) return EndRefused(s, "Wrong/unknown destination language specified", false);
      s.DestLang = *id;
    }
    if (s.SourceLang == s.DestLang) return EndRefused(s, "Abort: Same language !", true);
  }
  ConsoleWrite(s.Info, "Lang Src: ");
  ConsoleWrite(s.Info, LangCode(s.SourceLang));
  ConsoleWrite(s.Info, std::string_view("\0 Dest: ", 8));
  ConsoleWrite(s.Info, LangCode(s.DestLang));
  ConsoleWrite(s.Info, std::string_view("\0", 1));
  ConsoleEndLine(s.Info);
  return 0;
}

// The refusal when the output is the input or the dictionary, or nullptr.
const char* SameFileRefusal(const RunState& s, const FileId& out) {
  // A regular input is a file to protect, and a pipe written into would feed
  // the run its own output and never end; a terminal on standard input may
  // well be the output too.
  if (out == s.InputFile.Id && (s.InputFile.Regular || s.InputFile.Pipe))
    return "Abort: Input and output are the same file !";
  if (out == s.DictId) return "Abort: Output would overwrite the dictionary !";
  return nullptr;
}

// The file the unknown-word list would replace that it must not, or nullptr:
// OUTPUT is the output's, when it has one yet.
const char* UnknownListClash(const RunState& s, const FileId* output) {
  const std::string& name = s.Settings.UnknownFileName;
  FileId id;
  if (s.Host.Identify(s.Host.Ctx, name, &id)) {
    if (id == s.DictId) return "the dictionary";
    if (output != nullptr && id == *output) return "the output";
    if (id == s.InputFile.Id) return "the input";
  }
  // Standard output, named "-", is no file of that name: its own id tells.
  if (name == s.Settings.OutputFileName && !IsStdStream(name)) return "the output";
  return nullptr;
}

// Refuses the run for the unknown-word list, which would replace CLASH.
int RefuseUnknownList(RunState& s, const char* clash) {
  ConsoleEndLine(s.Info);
  Tell(s, "the unknown-word list " + s.Settings.UnknownFileName + " would replace " + clash);
  return kExitUsage;
}

// Makes ready the unknown-word list, when one is asked for: refused when it
// would replace the input, the output (OUTPUT's, when it has one yet) or the
// dictionary, else begun under a temporary name that takes its place only
// once the run has succeeded. Gives 0 to go on, else the exit status.
int OpenUnknownList(RunState& s, const FileId* output) {
  const std::string& name = s.Settings.UnknownFileName;
  if (name.empty()) return 0;
  if (const char* clash = UnknownListClash(s, output)) return RefuseUnknownList(s, clash);
  int code = s.Host.OpenTemp(s.Host.Ctx, name, &s.UnknownFile, &s.UnknownTempName, &s.UnknownFinalName);
  if (code != 0) {
    ConsoleEndLine(s.Info);
    Tell(s, "cannot write the unknown-word list " + name + ": " + DosCodeReason(code));
    return kExitFailure;
  }
  return 0;
}

// Writes the unknown-word list and puts it in its place. False with the fault set.
bool WriteUnknownList(RunState& s, SharedUnknown& words) {
  const std::string& input = s.Settings.InputFileName;
  File& f = s.UnknownFile;
  f.Name = s.Settings.UnknownFileName;  // failures are told by the name the user gave
  ListSink sink;
  sink.Ctx = &f;
  sink.Write = [](void* ctx, const char* bytes, size_t n) {
    File& file = *static_cast<File*>(ctx);
    return file.Ops->Write(file, bytes, n);
  };
  ListResult result =
      WriteUnknownText(words, &s.Pool, s.SourceLang, s.DestLang, IsStdStream(input) ? "standard input" : input, sink);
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

// Opens the input, a named regular file or standard input, and takes its
// size. A DOS code, 0 on success.
int OpenInput(RunState& s) {
  int code = IsStdStream(s.InputFileName) ? s.Host.OpenStandard(s.Host.Ctx, false, "standard input", &s.InputFile)
                                          : s.Host.OpenRead(s.Host.Ctx, s.InputFileName, true, &s.InputFile);
  if (code != 0) return code;
  // A regular file is read from where its offset stands (0 for a named one,
  // where the shell left it on standard input); a pipe or a terminal has no
  // size to count down. A size or position that cannot be had is a fault.
  File& in = s.InputFile;
  if (!in.Regular && IsStdStream(s.InputFileName)) {
    s.InputSize = kUnknownInputSize;
    return 0;
  }
  int64_t size = in.Ops->Size(in);
  if (size < 0) {
    SetIoFault(s.Failure, in, kExitReadError, "size");
    return 0;
  }
  int64_t at = IsStdStream(s.InputFileName) ? in.Ops->Position(in) : 0;
  if (at < 0) {
    SetIoFault(s.Failure, in, kExitReadError, "position");
    return 0;
  }
  s.InputSize = size - at < 0 ? 0 : size - at;
  return 0;
}

// Binds standard output, refused as a named output is when it is the input or
// the dictionary. It is never emptied: ">" has done that already, and ">>"
// asks for the translation to be added. Gives 0 to go on, else the exit status.
int OpenStandardOutput(RunState& s) {
  int code = s.Host.OpenStandard(s.Host.Ctx, true, "standard output", &s.OutputFile);
  if (code != 0) return EndOpenFailed(s, "Error opening Output file !", code);
  // A terminal that is standard input too is let through by SameFileRefusal itself.
  const char* refusal = SameFileRefusal(s, s.OutputFile.Id);
  if (refusal != nullptr) return EndRefused(s, refusal, true);
  return 0;
}

// Opens the input and creates the output. Gives 0 to go on, else the exit status.
int OpenFiles(RunState& s) {
  const std::string& output_name = s.Settings.OutputFileName;
  s.InputFileName = s.Settings.InputFileName;
  Line(s.Info, "Input File: " + PrintableName(s.InputFileName));
  int code = OpenInput(s);
  if (code != 0) return EndOpenFailed(s, "Error opening Input file !", code);
  if (s.Failure.Code != 0) return EndFatal(s);
  ConsoleWrite(s.Info, "File Size: ");
  if (s.InputSize == kUnknownInputSize)
    ConsoleWrite(s.Info, "unknown");
  else
    ConsoleWriteNumber(s.Info, static_cast<uint64_t>(s.InputSize));
  ConsoleEndLine(s.Info);
  ConsoleWrite(s.Info, "Output: " + PrintableName(output_name));
  if (IsStdStream(output_name)) {
    if (int status = OpenStandardOutput(s)) return status;
    return OpenUnknownList(s, &s.OutputFile.Id);
  }
  // Compared before the open, which a read-only input would refuse, and after
  // it, in case the name was changed in between; it is emptied only later,
  // once the translation has its memory.
  FileId out;
  const bool existed = s.Host.Identify(s.Host.Ctx, output_name, &out);
  const char* refusal = existed ? SameFileRefusal(s, out) : nullptr;
  if (refusal != nullptr) return EndRefused(s, refusal, true);
  // The unknown-word list is refused or begun before the output is created,
  // so that a run it stops leaves no new output behind.
  if (int status = OpenUnknownList(s, existed ? &out : nullptr)) return status;
  code = s.Host.OpenWrite(s.Host.Ctx, output_name, &s.OutputFile);
  if (code != 0) return EndOpenFailed(s, "Error opening Output file !", code);
  refusal = SameFileRefusal(s, s.OutputFile.Id);
  if (refusal != nullptr) return EndRefused(s, refusal, true);
  // A list named another way than a new output may be that output. The new
  // output is left as it is: through a link, or made by someone else in the
  // meantime, its name may not be the file this run created.
  if (!s.Settings.UnknownFileName.empty()) {
    if (const char* clash = UnknownListClash(s, &s.OutputFile.Id)) return RefuseUnknownList(s, clash);
  }
  return 0;
}

// Takes the memory the writing needs whatever the input: the output buffer
// (the index was had as the dictionary was read). Gives 0 to go on, else the
// exit status.
int PrepareLookups(RunState& s) {
  if (!StartOutput(s.Out, s.OutputFile, s.Failure, BlocksOf(s.Host))) return EndFatal(s);
  return 0;
}

// Memory kept free once the pieces are had.
constexpr size_t kRunRoom = 512 * 1024;

// Takes the pieces for the input and the helpers they keep busy, and only
// then takes over a named output (written over from its start, cut at
// close), so that a run without the memory leaves an existing output as it
// was. Standard output is never emptied: ">" has done that, and ">>" asks
// for the translation to be added. Gives 0 to go on, else the exit status.
int PrepareOutput(RunState& s) {
  TextPlan plan;
  plan.Growth = IndexGrowth(s.Index);
  // Helpers only pay for themselves on an input of several pieces; one of
  // unknown size may well have them.
  bool unknown_size = s.InputSize == kUnknownInputSize;
  if (unknown_size || static_cast<uint64_t>(s.InputSize) > 2 * plan.PieceBytes)
    plan.Workers = HelpersFor(s.Host.Processors(s.Host.Ctx), !s.Settings.UnknownFileName.empty());
  if (plan.Workers >= kManyHelpers)
    plan.PieceBytes = kSmallPieceBytes;
  else if (plan.Workers > 0)
    plan.PieceBytes = kLargePieceBytes;
  uint64_t size = unknown_size ? UINT64_MAX : static_cast<uint64_t>(s.InputSize);
  // Under an address-space limit the pieces take memory to the last block
  // that can be had. Room is kept back from them and from the helpers'
  // stacks, for what the run takes without asking (its own stack as it
  // grows), so that it ends with its runtime error rather than a crash.
  BlockSource blocks = BlocksOf(s.Host);
  char* room = blocks.Alloc(blocks.Ctx, kRunRoom);
  if (room == nullptr) SetFault(s.Failure, kExitNoMemory, "allocation of the input block");
  bool had = room != nullptr && PrepareText(s.Work, plan, size, blocks, s.Failure);
  if (!had && room != nullptr && plan.PieceBytes > TextPlan{}.PieceBytes) {
    // Short of memory for one large piece: the usual ones may still fit.
    s.Failure = Fault{};
    plan.PieceBytes = TextPlan{}.PieceBytes;
    had = PrepareText(s.Work, plan, size, blocks, s.Failure);
  }
  if (had) StartWorkers(s.Pool, TextThreads(s.Work, s.InputFile));
  if (room != nullptr) blocks.Free(blocks.Ctx, room);
  if (!had) return EndFatal(s);
  if (IsStdStream(s.Settings.OutputFileName)) return 0;
  int code = s.OutputFile.Ops->Truncate(s.OutputFile);
  if (code != 0) return EndOpenFailed(s, "Error opening Output file !", code);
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
  const std::string& input = s.Settings.InputFileName;
  Tell(s, (IsStdStream(input) ? std::string("standard input") : input) +
              " has line ends without CR; they are read as letters (use --eol=lf)");
}

// Shows a CR that no LF follows, through the run's console.
void ShowLoneCrOfRun(void* ctx, uint64_t line) { ShowLoneCr(&static_cast<RunState*>(ctx)->Con, line); }

// Translates the input into the output and closes the output. Gives 0 to go
// on, else the exit status.
int Translate(RunState& s, RunCounts& counts) {
  TranslateConfig config;
  config.Index = &s.Index;
  config.Eol = s.Settings.Eol;
  config.Case = s.Settings.Case;
  config.Text = s.Utf8Text ? TextMode::kUtf8 : TextMode::kBytes;
  config.CollectUnknown = !s.Settings.UnknownFileName.empty();
  config.Batched = BatchesPay(s.Index);
  SharedUnknown unknown;
  InputReader reader;
  StartInputReader(reader, s.InputFile, s.InputSize);
  TextSink sink;
  sink.Ctx = &s;
  sink.LoneCr = ShowLoneCrOfRun;
  if (config.Eol == EolMode::kCrLf) sink.BareLf = HintBareLf;
  TextCounts text = TranslateText(config, s.Out, reader, s.Work, &s.Pool, sink, &unknown);
  // The helpers stay for ranking the unknown words, when there is a list.
  if (IsOpen(s.UnknownFile))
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
  return 0;
}

// The steps of a translation; each gives an exit status when the run ends there.
int RunTranslation(RunState& s) {
  Platform& host = s.Host;
  SetConsoleAttr(s.Info, BannerAttr);
  Line(s.Info, kBanner);
  SetConsoleAttr(s.Info, NormalAttr);
  s.StartNanos = host.ClockNanos(host.Ctx);

  SetIndexBlocks(s.Index, TableBlocksOf(host));
  if (int status = LoadDictionaryFile(s, s.Index)) return status;
  if (int status = ChooseLanguages(s)) return status;
  if (int status = PrepareLookups(s)) return status;
  if (int status = OpenFiles(s)) return status;
  if (int status = PrepareOutput(s)) return status;

  RunCounts counts;
  counts.StartNanos = s.StartNanos;
  if (int status = Translate(s, counts)) return status;
  counts.EndNanos = host.ClockNanos(host.Ctx);
  WriteRunReport(s.Info, counts);
  // The one line of the report that tells of a failure.
  if (s.Settings.Quiet && counts.EndNotReached) Line(s.Con, "End of file not reached");
  CloseOrFault(s, s.InputFile, kExitReadError);
  if (s.Failure.Code != 0) return EndFatal(s);
  return counts.EndNotReached ? kExitFailure : kExitOk;
}

// Hands over the console text that is the command's data (help, version, a
// dictionary's check): 0 when all of it was taken, else the exit status,
// told on standard error (255 after a break, not told).
int EndDataWritten(Platform& host, Console& console) {
  ConsoleFlush(console);
  if (!console.Broken) return 0;
  // A break gives up the text it cuts short: the status is the break's.
  if (host.BreakRequested(host.Ctx)) return kExitBreak;
  Diagnose(host, "write error: standard output did not take the text");
  return kExitWriteError;
}

// Checks the dictionary and writes what it finds to the console: status 0
// when nothing was found, 1 when something was, 2 when it cannot be read,
// 203 when it does not fit in memory, 101 when the findings cannot be
// written, 255 after a break.
int RunCheck(const RunSettings& settings, Platform& host, Console& console) {
  const std::string& name = settings.DictFileName;
  File file;
  int code = host.OpenRead(host.Ctx, name, false, &file);
  if (code != 0) {
    Diagnose(host, "cannot read " + name + ": " + DosCodeReason(code));
    return kExitUsage;
  }
  // In blocks that say when memory runs out, so that a file with no end
  // (/dev/zero) ends the check with its runtime error.
  BlockArray<char> text(BlocksOf(host));
  constexpr size_t kChunk = 1 << 20;
  for (;;) {
    size_t have = text.size();
    if (have + kChunk > text.Capacity && !text.Reserve(std::max(2 * text.Capacity, have + kChunk))) {
      file.Ops->Close(file);
      Diagnose(host, "cannot read " + name + ": not enough memory");
      return kExitNoMemory;
    }
    long got = file.Ops->Read(file, text.data() + have, kChunk);
    if (got <= 0) {
      if (got < 0) {
        Fault fault;
        SetIoFault(fault, file, kExitReadError, "read");
        file.Ops->Close(file);
        if (fault.Code == kExitBreak) return kExitBreak;
        Diagnose(host, "cannot read " + name + ": " + fault.Location);
        return kExitUsage;
      }
      break;
    }
    text.Count = have + static_cast<size_t>(got);
  }
  file.Ops->Close(file);
  std::string report;
  CheckSummary summary = CheckDictionary(std::string_view(text.data(), text.size()), PrintableName(name), &report);
  // A break during the check ends it as one during the read does: no findings.
  if (host.BreakRequested(host.Ctx)) return kExitBreak;
  ConsoleWrite(console, report);
  if (int status = EndDataWritten(host, console)) return status;
  return summary.Warnings == 0 ? kExitOk : kExitFailure;
}

// Writes a refused command line's message to standard error.
int EndUsageError(Platform& host, const std::string& message) {
  std::string text = "lexivert: " + PrintableName(message) + "\nTry 'lexivert --help'.\n";
  host.ErrorOut(host.Ctx, text.data(), text.size());
  return kExitUsage;
}
}  // namespace

int RunLexivert(const RunSettings& settings, Platform& host, Console& console) {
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
  RunState s(settings, host, console);
  int status = RunTranslation(s);
  ReleaseTranslation(s);
  // An early stop leaves files open; they are only released here, and a list
  // that never took its place is removed.
  for (File* f : {&s.InputFile, &s.OutputFile, &s.UnknownFile})
    if (IsOpen(*f)) f->Ops->Close(*f);
  if (!s.UnknownTempName.empty()) host.Remove(host.Ctx, s.UnknownTempName);
  return status;
}

int RunLexivert(const std::vector<std::string>& args, Platform& host, Console& console) {
  return RunLexivert(ParseCommandLine(args), host, console);
}
