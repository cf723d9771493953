#include "run/run_files.h"

#include "platform/exit_codes.h"
#include "run/explain.h"
#include "run/printable.h"
#include "translate/reader.h"

namespace {
constexpr const char kSameAsInput[] = "Abort: Input and output are the same file !";
constexpr const char kSameAsDictionary[] = "Abort: Output would overwrite the dictionary !";

// Refuses the run whose output, NAME, is the input or the dictionary (REFUSAL says which).
int EndSameFile(RunState& s, const char* refusal, const std::string& name) {
  if (!Modern(s)) return EndRefused(s, refusal, true);
  Tell(s, Shown(name, true) + ": " +
              (refusal == kSameAsInput ? "the output is the input" : "the output is the dictionary"));
  return kExitUsage;
}

// The refusal when the output is the input or the dictionary, or nullptr.
const char* SameFileRefusal(const RunState& s, const FileId& out) {
  // A regular input is a file to protect, and a pipe written into would feed
  // the run its own output and never end; a terminal on standard input may
  // well be the output too.
  if (out == s.InputFile.Id && (s.InputFile.Regular || s.InputFile.Pipe)) return kSameAsInput;
  if (out == s.DictId) return kSameAsDictionary;
  return nullptr;
}

// The file the unknown-word list would replace that it must not, or nullptr:
// OUTPUT is the output's, when it has one yet.
const char* UnknownListClash(const RunState& s, const FileId* output) {
  const std::string& name = s.Plan.ListName;
  FileId id;
  if (s.Host.Identify(s.Host.Ctx, name, &id)) {
    if (id == s.DictId) return "the dictionary";
    if (output != nullptr && id == *output) return "the output";
    if (id == s.InputFile.Id) return "the input";
  }
  // Standard output, named "-", is no file of that name: its own id tells.
  if (name == s.Plan.OutputName && !s.Plan.OutputIsStdout) return "the output";
  return nullptr;
}

// Refuses the run for the unknown-word list, which would replace CLASH.
int RefuseUnknownList(RunState& s, const char* clash) {
  if (!Modern(s)) ConsoleEndLine(s.Info);
  Tell(s, "the unknown-word list " + s.Plan.ListName + " would replace " + clash);
  return kExitUsage;
}

// Makes ready the unknown-word list, when one is asked for: refused when it
// would replace the input, the output (OUTPUT's, when it has one yet) or the
// dictionary, else begun under a temporary name that takes its place only
// once the run has succeeded. Gives 0 to go on, else the exit status.
int OpenUnknownList(RunState& s, const FileId* output) {
  const std::string& name = s.Plan.ListName;
  if (!s.Plan.HasList) return 0;
  if (const char* clash = UnknownListClash(s, output)) return RefuseUnknownList(s, clash);
  int code = s.Host.OpenTemp(s.Host.Ctx, name, &s.UnknownFile, &s.UnknownTempName, &s.UnknownFinalName);
  if (code != 0) {
    if (!Modern(s)) ConsoleEndLine(s.Info);
    Tell(s, "cannot write the unknown-word list " + name + ": " + DosCodeReason(code));
    return kExitFailure;
  }
  return 0;
}

// Whether the names A and B, of files that may not be there yet, name one
// place: the same last part in the same folder.
bool SamePlace(const Platform& host, const std::string& a, const std::string& b) {
  size_t sa = a.rfind('/'), sb = b.rfind('/');
  std::string base_a = sa == std::string::npos ? a : a.substr(sa + 1);
  std::string base_b = sb == std::string::npos ? b : b.substr(sb + 1);
  if (base_a != base_b) return false;
  FileId fa, fb;
  return host.Identify(host.Ctx, sa == std::string::npos ? "." : a.substr(0, sa + 1), &fa) &&
         host.Identify(host.Ctx, sb == std::string::npos ? "." : b.substr(0, sb + 1), &fb) && fa == fb;
}

// The file the review page would replace that it must not, or nullptr:
// OUTPUT is the output's, when it has one yet.
const char* ReviewPageClash(const RunState& s, const FileId* output) {
  const std::string& name = s.Settings.ReviewFileName;
  FileId id, list;
  if (s.Host.Identify(s.Host.Ctx, name, &id)) {
    if (id == s.DictId) return "the dictionary";
    if (output != nullptr && id == *output) return "the output";
    if (id == s.InputFile.Id) return "the input";
    if (s.Plan.HasList && s.Host.Identify(s.Host.Ctx, s.Plan.ListName, &list) && id == list)
      return "the unknown-word list";
  }
  if (name == s.Plan.OutputName && !s.Plan.OutputIsStdout) return "the output";
  // Neither is there yet: both would be put in place under one name.
  if ((s.Plan.HasList && name == s.Plan.ListName) || (!s.ReviewFinalName.empty() && !s.UnknownFinalName.empty() &&
                                                      SamePlace(s.Host, s.ReviewFinalName, s.UnknownFinalName)))
    return "the unknown-word list";
  return nullptr;
}

// Refuses the run for the review page, which would replace CLASH.
int RefuseReviewPage(RunState& s, const char* clash) {
  if (!Modern(s)) ConsoleEndLine(s.Info);
  Tell(s, "the review page " + s.Settings.ReviewFileName + " would replace " + clash);
  return kExitUsage;
}

// Makes ready the review page, when one is asked for, as the unknown-word
// list is: refused when it would replace the input, the output, the
// dictionary or the list, else begun under a temporary name. Gives 0 to go
// on, else the exit status.
int OpenReviewPage(RunState& s, const FileId* output) {
  const std::string& name = s.Settings.ReviewFileName;
  if (name.empty()) return 0;
  if (const char* clash = ReviewPageClash(s, output)) return RefuseReviewPage(s, clash);
  int code = s.Host.OpenTemp(s.Host.Ctx, name, &s.ReviewFile, &s.ReviewTempName, &s.ReviewFinalName);
  if (code != 0) {
    if (!Modern(s)) ConsoleEndLine(s.Info);
    Tell(s, "cannot write the review page " + name + ": " + DosCodeReason(code));
    return kExitFailure;
  }
  if (const char* clash = ReviewPageClash(s, output)) return RefuseReviewPage(s, clash);
  return 0;
}

// The unknown-word list and the review page made ready, as OpenUnknownList
// and OpenReviewPage do. Gives 0 to go on, else the exit status.
int OpenSideFiles(RunState& s, const FileId* output) {
  if (int status = OpenUnknownList(s, output)) return status;
  return OpenReviewPage(s, output);
}

// Opens the input, a named regular file or standard input, and takes its
// size. A DOS code, 0 on success.
int OpenInput(RunState& s) {
  int code = s.Plan.InputIsStdin ? s.Host.OpenStandard(s.Host.Ctx, false, "standard input", &s.InputFile)
                                 : s.Host.OpenRead(s.Host.Ctx, s.InputFileName, true, &s.InputFile);
  if (code != 0) return code;
  // A regular file is read from where its offset stands (0 for a named one,
  // where the shell left it on standard input); a pipe or a terminal has no
  // size to count down. A size or position that cannot be had is a fault.
  File& in = s.InputFile;
  if (!in.Regular && s.Plan.InputIsStdin) {
    s.InputSize = kUnknownInputSize;
    return 0;
  }
  int64_t size = in.Ops->Size(in);
  if (size < 0) {
    SetIoFault(s.Failure, in, kExitReadError, "size");
    return 0;
  }
  int64_t at = s.Plan.InputIsStdin ? in.Ops->Position(in) : 0;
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
  if (code != 0) return EndOpenFailed(s, "Error opening Output file !", code, "standard output", s.OutputFile.Error);
  // A terminal that is standard input too is let through by SameFileRefusal itself.
  const char* refusal = SameFileRefusal(s, s.OutputFile.Id);
  if (refusal != nullptr) return EndSameFile(s, refusal, kStdStreamName);
  return 0;
}

// Reads the input's start to its first line end, which decides how its line
// ends are read (--eol=auto).
void GuessInputEol(RunState& s) {
  // Read ahead no further than a file's size, which is all the run reads of it.
  size_t limit = s.InputSize == kUnknownInputSize || static_cast<uint64_t>(s.InputSize) > kEolGuessBytes
                     ? kEolGuessBytes
                     : static_cast<size_t>(s.InputSize);
  s.EolSeen = GuessEol(s.InputFile, s.Peeked, limit);
  s.Eol = EolFor(s.EolSeen);
}

// Tells the input's size and names the output, each form its own way (the
// positional form's "Output:" line waits for what follows it).
void TellInputAndOutput(RunState& s) {
  const std::string& output_name = s.Plan.OutputName;
  if (Modern(s)) {
    std::string size = s.InputSize == kUnknownInputSize ? "" : " (" + std::to_string(s.InputSize) + " bytes)";
    Line(s.Info, "Input: " + PrintableName(Shown(s.InputFileName, false)) + size);
    Line(s.Info, "Output: " + PrintableName(Shown(output_name, true)));
  } else {
    ConsoleWrite(s.Info, "File Size: ");
    if (s.InputSize == kUnknownInputSize)
      ConsoleWrite(s.Info, "unknown");
    else
      ConsoleWriteNumber(s.Info, static_cast<uint64_t>(s.InputSize));
    ConsoleEndLine(s.Info);
    ConsoleWrite(s.Info, "Output: " + PrintableName(output_name));
  }
}

}  // namespace

int OpenFiles(RunState& s) {
  const std::string& output_name = s.Plan.OutputName;
  s.InputFileName = s.Plan.InputName;
  if (!Modern(s)) Line(s.Info, "Input File: " + PrintableName(s.InputFileName));
  int code = OpenInput(s);
  if (code != 0)
    return EndOpenFailed(s, "Error opening Input file !", code, Shown(s.InputFileName, false), s.InputFile.Error);
  if (s.Failure.Code != 0) return EndFatal(s);
  if (s.Plan.EolAuto) GuessInputEol(s);
  TellInputAndOutput(s);
  if (s.Plan.OutputIsStdout) {
    if (int status = OpenStandardOutput(s)) return status;
    return OpenSideFiles(s, &s.OutputFile.Id);
  }
  // Compared before the open, which a read-only input would refuse, and after
  // it, in case the name was changed in between; it is emptied only later,
  // once the translation has its memory.
  FileId out;
  const bool existed = s.Host.Identify(s.Host.Ctx, output_name, &out);
  const char* refusal = existed ? SameFileRefusal(s, out) : nullptr;
  if (refusal != nullptr) return EndSameFile(s, refusal, output_name);
  // The unknown-word list is refused or begun before the output is created,
  // so that a run it stops leaves no new output behind.
  if (int status = OpenSideFiles(s, existed ? &out : nullptr)) return status;
  code = s.Host.OpenWrite(s.Host.Ctx, output_name, &s.OutputFile);
  if (code != 0) return EndOpenFailed(s, "Error opening Output file !", code, output_name, s.OutputFile.Error);
  refusal = SameFileRefusal(s, s.OutputFile.Id);
  if (refusal != nullptr) return EndSameFile(s, refusal, output_name);
  // A list named another way than a new output may be that output. The new
  // output is left as it is: through a link, or made by someone else in the
  // meantime, its name may not be the file this run created.
  if (s.Plan.HasList) {
    if (const char* clash = UnknownListClash(s, &s.OutputFile.Id)) return RefuseUnknownList(s, clash);
  }
  if (!s.Settings.ReviewFileName.empty()) {
    if (const char* clash = ReviewPageClash(s, &s.OutputFile.Id)) return RefuseReviewPage(s, clash);
  }
  return 0;
}
