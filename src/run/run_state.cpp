#include "run/run_state.h"

#include <cstdio>
#include <cstring>

#include "platform/exit_codes.h"
#include "run/explain.h"
#include "run/printable.h"

namespace {
// Progress text in quiet mode: taken and dropped.
bool DropText(void*, const char*, size_t) { return true; }
}  // namespace

RunState::RunState(const RunSettings& settings, const RunPlan& plan, Platform& host, Console& con)
    : Settings(settings), Plan(plan), Host(host), Con(con), Info(settings.Quiet ? Dropped : con) {
  Dropped.Out = DropText;
  Dropped.LineFlush = true;
  if (settings.Quiet) con.Color = false;  // a quiet run that goes well writes not one byte
  // The option form's report and messages are LF text on standard error.
  con.Lf = Dropped.Lf = plan.Modern;
  if (plan.Modern) con.Color = false;
  Eol = settings.Eol;
}

void Line(Console& c, std::string_view text) {
  ConsoleWrite(c, text);
  ConsoleEndLine(c);
}

void ReleaseTranslationMemory(RunState& s) {
  ReleaseText(s.Work);
  s.Out.Buffer.reset();
  s.Index = WordIndex{};
}

void ReleaseTranslation(RunState& s) {
  StopWorkers(s.Pool);
  ReleaseTranslationMemory(s);
}

std::string Shown(const std::string& name, bool output) {
  if (!IsStdStream(name)) return name;
  return output ? "standard output" : "standard input";
}

void Diagnose(Platform& host, const std::string& message) {
  // Names in it are shown as on the console, escapes and all as '?'.
  std::string text = "lexivert: " + PrintableName(message) + "\n";
  host.ErrorOut(host.Ctx, text.data(), text.size());
}

void Tell(RunState& s, const std::string& message) {
  ConsoleFlush(s.Con);
  Diagnose(s.Host, message);
}

int EndFatal(RunState& s) {
  ReleaseTranslation(s);
  if (Modern(s)) {
    // A break says nothing: the shell shows it, and the process ends by it.
    const Fault& f = s.Failure;
    if (f.Code == kExitNoMemory)
      Tell(s, "not enough memory (" + f.Location + ")");
    else if (f.Code != kExitBreak)
      Tell(s, f.Name.empty() ? f.Location : f.Name + ": " + f.Reason);
    return s.Failure.Code;
  }
  if (s.Failure.Code == kExitBreak) {
    Line(s.Con, "^C");
  } else {
    char code[8];
    std::snprintf(code, sizeof code, "%03d", s.Failure.Code);
    Line(s.Con, std::string("Runtime error ") + code + " at " + PrintableName(s.Failure.Location) + ".");
  }
  return s.Failure.Code;
}

int EndOpenFailed(RunState& s, std::string_view what, int code, const std::string& name, int err) {
  if (s.Host.BreakRequested(s.Host.Ctx)) {
    SetFault(s.Failure, kExitBreak, "");
    return EndFatal(s);
  }
  if (Modern(s)) {
    std::string reason = err == kErrorNotRegular ? "not a regular file (give it on standard input)"
                         : err != 0              ? std::string(std::strerror(err))
                                                 : DosCodeReason(code);
    Tell(s, name + ": " + reason);
    return kExitFailure;
  }
  Line(s.Con, what);
  ExplainDosError(s.Con, code, s.InputFileName);
  if (s.Settings.Quiet) ConsoleEndLine(s.Con);  // no "Output:" line waits for it
  return kExitFailure;
}

int EndRefused(RunState& s, std::string_view text, bool line_end) {
  ConsoleWrite(s.Con, text);
  if (line_end || s.Settings.Quiet) ConsoleEndLine(s.Con);
  return kExitUsage;
}

void CloseOrFault(RunState& s, File& f, int code) {
  if (IsOpen(f) && !f.Ops->Close(f)) SetIoFault(s.Failure, f, code, "close");
}
