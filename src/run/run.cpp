#include "run/run.h"

#include <cstdint>
#include <cstdio>

#include "dictionary/index.h"
#include "dictionary/lang.h"
#include "dictionary/loader.h"
#include "platform/exit_codes.h"
#include "platform/fault.h"
#include "run/explain.h"
#include "run/report.h"
#include "run/usage.h"
#include "translate/reader.h"
#include "translate/text.h"

namespace {
// Settings and files of one run.
struct RunState {
  RunState(Platform& host, Console& con) : Host(host), Con(con) {}
  Platform& Host;
  Console& Con;
  std::string DictFileName = "dictiona.txt";
  std::string InputFileName;
  std::string OutputFileName;
  LangId SourceLang = ColumnLangTable[2];
  LangId DestLang = ColumnLangTable[0];
  uint16_t StartTick = 0;
  int64_t InputSize = 0;
  FileId DictId;
  File InputFile;
  File OutputFile;
  Fault Failure;
};

void Line(Console& c, std::string_view text) {
  ConsoleWrite(c, text);
  ConsoleEndLine(c);
}

// Writes the fatal report for the recorded fault and gives its exit status.
int EndFatal(RunState& s) {
  if (s.Failure.Code == kExitBreak) {
    Line(s.Con, "^C");
  } else {
    char code[8];
    std::snprintf(code, sizeof code, "%03d", s.Failure.Code);
    Line(s.Con, std::string("Runtime error ") + code + " at " + s.Failure.Location + ".");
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

void CloseOrFault(RunState& s, File& f, int code) {
  if (IsOpen(f) && !f.Ops->Close(f)) SetIoFault(s.Failure, f, code, "close");
}

// The language CODE names, FALLBACK when it is empty, or 0 when it names none.
LangId LangOr(const std::string& code, LangId fallback) {
  if (code.empty()) return fallback;
  std::optional<LangId> id = LangIdFromCode(code);
  return id ? *id : 0;
}

// Reads the dictionary into INDEX, from the languages the codes SOURCE and
// DEST name (they are checked only after it: until then the rows are only
// counted when they are wrong). Gives 0 to go on, else the exit status.
int LoadDictionaryFile(RunState& s, WordIndex& index, const std::string& source, const std::string& dest) {
  ConsoleWrite(s.Con, "\n");
  Line(s.Con, "Loading Dictionary " + s.DictFileName + " ...");
  File file;
  int code = s.Host.OpenRead(s.Host.Ctx, s.DictFileName, false, &file);
  if (code != 0) return EndOpenFailed(s, "Error opening Dictionary file !", code);
  s.DictId = file.Id;
  uint64_t rows = 0;
  LoadWordIndex(file, LangOr(source, s.SourceLang), LangOr(dest, s.DestLang), index, rows, s.Failure);
  CloseOrFault(s, file, kExitReadError);
  if (s.Failure.Code != 0) return EndFatal(s);
  ConsoleWrite(s.Con, "Number of words: ");
  ConsoleWriteNumber(s.Con, rows);
  ConsoleEndLine(s.Con);
  return 0;
}

// Takes the languages from arguments 1 and 2. Gives 0 to go on, else the exit status.
int ChooseLanguages(RunState& s, const std::string& source, const std::string& dest) {
  if (!source.empty()) {
    std::optional<LangId> id = LangIdFromCode(source);
    if (!id) return ConsoleWrite(s.Con, "Wrong/unknown source language specified"), kExitUsage;
    s.SourceLang = *id;
  }
  if (!dest.empty()) {
    std::optional<LangId> id = LangIdFromCode(dest);
    if (!id) return ConsoleWrite(s.Con, "Wrong/unknown destination language specified"), kExitUsage;
    s.DestLang = *id;
  }
  if (s.SourceLang == s.DestLang) return Line(s.Con, "Abort: Same language !"), kExitUsage;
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
  Line(s.Con, "Input File: " + s.InputFileName);
  int code = s.Host.OpenRead(s.Host.Ctx, s.InputFileName, true, &s.InputFile);
  if (code != 0) return EndOpenFailed(s, "Error opening Input file !", code);
  s.InputSize = s.InputFile.Ops->Size(s.InputFile);
  ConsoleWrite(s.Con, "File Size: ");
  ConsoleWriteNumber(s.Con, static_cast<uint64_t>(s.InputSize));
  ConsoleEndLine(s.Con);
  ConsoleWrite(s.Con, "Output: " + s.OutputFileName);
  // Compared before the open, which a read-only input would refuse, and after
  // it, in case the name was changed in between; only then is it emptied.
  FileId out;
  const char* refusal = nullptr;
  if (s.Host.Identify(s.Host.Ctx, s.OutputFileName, &out)) refusal = SameFileRefusal(s, out);
  if (refusal == nullptr) {
    code = s.Host.OpenWrite(s.Host.Ctx, s.OutputFileName, &s.OutputFile);
    if (code != 0) return EndOpenFailed(s, "Error opening Output file !", code);
    refusal = SameFileRefusal(s, s.OutputFile.Id);
  }
  if (refusal != nullptr) return Line(s.Con, refusal), kExitUsage;
  code = s.OutputFile.Ops->Truncate(s.OutputFile);
  if (code != 0) return EndOpenFailed(s, "Error opening Output file !", code);
  return 0;
}

// Translates the input into the output and closes the output. Gives 0 to go
// on, else the exit status.
int Translate(RunState& s, const WordIndex& index, RunCounts& counts) {
  OutputWriter out;
  StartOutput(out, s.OutputFile, s.Failure);
  Translation t;
  t.Index = &index;
  t.Out = &out;
  InputReader reader;
  TextPlan plan;
  // Helpers only pay for themselves on an input of several pieces.
  if (static_cast<uint64_t>(s.InputSize) > 2 * plan.PieceBytes) plan.Workers = s.Host.HelperThreads(s.Host.Ctx);
  StartInputReader(reader, s.InputFile, s.InputSize);
  TranslateText(t, reader, s.Host, s.Con, plan);
  // Written out and closed before the report, so that a run whose output did
  // not reach the disk never reports success.
  FlushOutput(out);
  CloseOrFault(s, s.OutputFile, kExitWriteError);
  if (s.Failure.Code != 0) return EndFatal(s);
  counts.LinesProcessed = t.LinesProcessed;
  counts.WordsProcessed = t.WordsProcessed;
  counts.WordsFound = t.WordsFound;
  counts.EndNotReached =
      reader.EndedShort || s.InputFile.Ops->Position(s.InputFile) < s.InputFile.Ops->Size(s.InputFile);
  return 0;
}

// The steps of a run; each gives an exit status when the run ends there.
int Run(RunState& s, const std::vector<std::string>& args) {
  Platform& host = s.Host;
  Console& console = s.Con;
  auto arg = [&args](size_t k) { return k <= args.size() ? args[k - 1] : std::string(); };
  if (IsHelpArg(arg(1))) return WriteUsage(console), kExitOk;
  if (arg(1) == "--version") return Line(console, kBanner), kExitOk;

  SetConsoleAttr(console, BannerAttr);
  Line(console, kBanner);
  SetConsoleAttr(console, NormalAttr);
  s.StartTick = host.TimerTicks(host.Ctx);

  WordIndex index;
  if (int status = LoadDictionaryFile(s, index, arg(1), arg(2))) return status;
  if (int status = ChooseLanguages(s, arg(1), arg(2))) return status;
  s.InputFileName = arg(3).empty() ? "input.txt" : arg(3);
  s.OutputFileName = arg(4).empty() ? "output.txt" : arg(4);
  if (int status = OpenFiles(s)) return status;

  RunCounts counts;
  counts.StartTick = s.StartTick;
  if (int status = Translate(s, index, counts)) return status;
  counts.EndTick = host.TimerTicks(host.Ctx);
  WriteRunReport(console, counts);
  CloseOrFault(s, s.InputFile, kExitReadError);
  if (s.Failure.Code != 0) return EndFatal(s);
  return counts.EndNotReached ? kExitFailure : kExitOk;
}
}  // namespace

int RunLexivert(const std::vector<std::string>& args, Platform& host, Console& console) {
  RunState s(host, console);
  int status = Run(s, args);
  // An early stop leaves files open; they are only released here.
  for (File* f : {&s.InputFile, &s.OutputFile})
    if (IsOpen(*f)) f->Ops->Close(*f);
  return status;
}
