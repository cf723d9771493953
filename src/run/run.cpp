#include "run/run.h"

#include <cstdint>
#include <cstdio>

#include "dictionary/index.h"
#include "dictionary/lang.h"
#include "dictionary/loader.h"
#include "platform/exit_codes.h"
#include "platform/fault.h"
#include "platform/workers.h"
#include "run/explain.h"
#include "run/printable.h"
#include "run/report.h"
#include "run/usage.h"
#include "translate/reader.h"
#include "translate/text.h"

namespace {
// What one run holds besides its settings: the files and what went wrong.
struct RunState {
  RunState(const RunSettings& settings, Platform& host, Console& con) : Settings(settings), Host(host), Con(con) {}
  const RunSettings& Settings;
  Platform& Host;
  Console& Con;
  LangId SourceLang = 0;
  LangId DestLang = 0;
  std::string InputFileName;  // empty until the input is named: the code-2 explanation shows it
  uint64_t StartNanos = 0;
  int64_t InputSize = 0;
  FileId DictId;
  File InputFile;
  File OutputFile;
  Fault Failure;
  // What the translation works with, had before the output is emptied.
  WordIndex Index;
  OutputWriter Out;
  TextWork Work;
  WorkerPool Pool;
};

void Line(Console& c, std::string_view text) {
  ConsoleWrite(c, text);
  ConsoleEndLine(c);
}

// Ends the helpers and gives back the translation's memory, so that what the
// run still does (its last lines) finds room even when memory ran out.
void ReleaseTranslation(RunState& s) {
  StopWorkers(s.Pool);
  ReleaseText(s.Work);
  s.Out.Buffer.reset();
  s.Index = WordIndex{};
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
  return kExitFailure;
}

// Writes a refusal that ends the run: TEXT, with a line end when LINE_END.
int EndRefused(RunState& s, std::string_view text, bool line_end) {
  ConsoleWrite(s.Con, text);
  if (line_end) ConsoleEndLine(s.Con);
  return kExitUsage;
}

void CloseOrFault(RunState& s, File& f, int code) {
  if (IsOpen(f) && !f.Ops->Close(f)) SetIoFault(s.Failure, f, code, "close");
}

// Reads the dictionary into DICT. Gives 0 to go on, else the exit status.
int LoadDictionaryFile(RunState& s, Dictionary& dict) {
  const std::string& name = s.Settings.DictFileName;
  ConsoleWrite(s.Con, "\n");
  Line(s.Con, "Loading Dictionary " + PrintableName(name) + " ...");
  File file;
  int code = s.Host.OpenRead(s.Host.Ctx, name, false, &file);
  if (code != 0) return EndOpenFailed(s, "Error opening Dictionary file !", code);
  s.DictId = file.Id;
  LoadDictionary(file, dict, s.Failure);
  CloseOrFault(s, file, kExitReadError);
  if (s.Failure.Code != 0) {
    dict.Rows.Release();  // room for the last lines when memory ran out
    return EndFatal(s);
  }
  ConsoleWrite(s.Con, "Number of words: ");
  ConsoleWriteNumber(s.Con, dict.DictCount());
  ConsoleEndLine(s.Con);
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
  ConsoleWrite(s.Con, "Lang Src: ");
  ConsoleWrite(s.Con, LangCode(s.SourceLang));
  ConsoleWrite(s.Con, std::string_view("\0 Dest: ", 8));
  ConsoleWrite(s.Con, LangCode(s.DestLang));
  ConsoleWrite(s.Con, std::string_view("\0", 1));
  ConsoleEndLine(s.Con);
  return 0;
}

// The refusal when the output is the input or the dictionary, or nullptr.
const char* SameFileRefusal(const RunState& s, const FileId& out) {
  if (out == s.InputFile.Id) return "Abort: Input and output are the same file !";
  if (out == s.DictId) return "Abort: Output would overwrite the dictionary !";
  return nullptr;
}

// Opens the input and creates the output. Gives 0 to go on, else the exit status.
int OpenFiles(RunState& s) {
  const std::string& output_name = s.Settings.OutputFileName;
  s.InputFileName = s.Settings.InputFileName;
  Line(s.Con, "Input File: " + PrintableName(s.InputFileName));
  int code = s.Host.OpenRead(s.Host.Ctx, s.InputFileName, true, &s.InputFile);
  if (code != 0) return EndOpenFailed(s, "Error opening Input file !", code);
  s.InputSize = s.InputFile.Ops->Size(s.InputFile);
  if (s.InputSize < 0) {
    SetIoFault(s.Failure, s.InputFile, kExitReadError, "size");
    return EndFatal(s);
  }
  ConsoleWrite(s.Con, "File Size: ");
  ConsoleWriteNumber(s.Con, static_cast<uint64_t>(s.InputSize));
  ConsoleEndLine(s.Con);
  ConsoleWrite(s.Con, "Output: " + PrintableName(output_name));
  // Compared before the open, which a read-only input would refuse, and after
  // it, in case the name was changed in between; it is emptied only later,
  // once the translation has its memory.
  FileId out;
  const char* refusal = nullptr;
  if (s.Host.Identify(s.Host.Ctx, output_name, &out)) refusal = SameFileRefusal(s, out);
  if (refusal == nullptr) {
    code = s.Host.OpenWrite(s.Host.Ctx, output_name, &s.OutputFile);
    if (code != 0) return EndOpenFailed(s, "Error opening Output file !", code);
    refusal = SameFileRefusal(s, s.OutputFile.Id);
  }
  if (refusal != nullptr) return EndRefused(s, refusal, true);
  return 0;
}

// Takes the memory the lookups and the writing need whatever the input: the
// index and the output buffer. Gives 0 to go on, else the exit status.
int PrepareLookups(RunState& s, const Dictionary& dict) {
  s.Index = BuildWordIndex(dict, s.SourceLang, s.DestLang);
  if (s.Index.Slots.empty())
    SetFault(s.Failure, kExitNoMemory, "allocation of the index");
  else
    StartOutput(s.Out, s.OutputFile, s.Failure, BlocksOf(s.Host));
  return s.Failure.Code != 0 ? EndFatal(s) : 0;
}

// Takes the pieces for the input and the helpers they keep busy, and only
// then empties the output, so that a run without the memory leaves an
// existing output as it was. Gives 0 to go on, else the exit status.
int PrepareOutput(RunState& s) {
  TextPlan plan;
  // Helpers only pay for themselves on an input of several pieces.
  if (static_cast<uint64_t>(s.InputSize) > 2 * plan.PieceBytes) plan.Workers = s.Host.HelperThreads(s.Host.Ctx);
  if (!PrepareText(s.Work, plan, static_cast<uint64_t>(s.InputSize), BlocksOf(s.Host), s.Failure)) return EndFatal(s);
  StartWorkers(s.Pool, s.Work.Helpers);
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

// Translates the input into the output and closes the output. Gives 0 to go
// on, else the exit status.
int Translate(RunState& s, RunCounts& counts) {
  TranslateConfig config;
  config.Index = &s.Index;
  InputReader reader;
  StartInputReader(reader, s.InputFile, s.InputSize);
  TextSink sink;
  sink.Ctx = &s.Con;
  sink.LoneCr = ShowLoneCr;
  TextCounts text = TranslateText(config, s.Out, reader, s.Work, &s.Pool, sink);
  ReleaseTranslation(s);
  // Written out and closed before the report, so that a run whose output the
  // system did not take never reports success. It is not synced: waiting
  // for the disk would cost more than the translation.
  CloseOrFault(s, s.OutputFile, kExitWriteError);
  if (s.Failure.Code != 0) return EndFatal(s);
  counts.LinesProcessed = text.LinesProcessed;
  counts.WordsProcessed = text.WordsProcessed;
  counts.WordsFound = text.WordsFound;
  File& in = s.InputFile;
  int64_t read_to = in.Ops->Position(in);
  if (read_to < 0) SetIoFault(s.Failure, in, kExitReadError, "position");
  int64_t size = read_to < 0 ? 0 : in.Ops->Size(in);
  if (size < 0) SetIoFault(s.Failure, in, kExitReadError, "size");
  if (s.Failure.Code != 0) return EndFatal(s);
  counts.EndNotReached = reader.EndedShort || read_to < size;
  return 0;
}

// The steps of a translation; each gives an exit status when the run ends there.
int RunTranslation(RunState& s) {
  Platform& host = s.Host;
  SetConsoleAttr(s.Con, BannerAttr);
  Line(s.Con, kBanner);
  SetConsoleAttr(s.Con, NormalAttr);
  s.StartNanos = host.ClockNanos(host.Ctx);

  Dictionary dict;
  dict.Rows.Source = BlocksOf(host);
  if (int status = LoadDictionaryFile(s, dict)) return status;
  if (int status = ChooseLanguages(s)) return status;
  if (int status = PrepareLookups(s, dict)) return status;
  dict.Rows.Release();  // the index holds all the translation needs
  if (int status = OpenFiles(s)) return status;
  if (int status = PrepareOutput(s)) return status;

  RunCounts counts;
  counts.StartNanos = s.StartNanos;
  if (int status = Translate(s, counts)) return status;
  counts.EndNanos = host.ClockNanos(host.Ctx);
  WriteRunReport(s.Con, counts);
  CloseOrFault(s, s.InputFile, kExitReadError);
  if (s.Failure.Code != 0) return EndFatal(s);
  return counts.EndNotReached ? kExitFailure : kExitOk;
}

// Writes a refused command line's message to standard error.
int EndUsageError(Platform& host, const std::string& message) {
  std::string text = "lexivert: " + message + "\nTry 'lexivert --help'.\n";
  host.ErrorOut(host.Ctx, text.data(), text.size());
  return kExitUsage;
}
}  // namespace

int RunLexivert(const RunSettings& settings, Platform& host, Console& console) {
  switch (settings.Action) {
    case RunAction::kHelp:
      WriteUsage(console);
      return kExitOk;
    case RunAction::kVersion:
      WriteVersion(console);
      return kExitOk;
    case RunAction::kUsageError:
      return EndUsageError(host, settings.UsageError);
    case RunAction::kCheck:
      return EndUsageError(host, "--check is not built yet");
    case RunAction::kTranslate:
      break;
  }
  RunState s(settings, host, console);
  int status = RunTranslation(s);
  ReleaseTranslation(s);
  // An early stop leaves files open; they are only released here.
  for (File* f : {&s.InputFile, &s.OutputFile})
    if (IsOpen(*f)) f->Ops->Close(*f);
  return status;
}

int RunLexivert(const std::vector<std::string>& args, Platform& host, Console& console) {
  return RunLexivert(ParseCommandLine(args), host, console);
}
