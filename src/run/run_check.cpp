#include "run/run_check.h"

#include <algorithm>

#include "dictionary/check.h"
#include "platform/blocks.h"
#include "platform/exit_codes.h"
#include "platform/fault.h"
#include "run/explain.h"
#include "run/printable.h"
#include "run/run_state.h"

int EndDataWritten(Platform& host, Console& console) {
  // Closed when the run began, it has nowhere to go (the /dev/null in its
  // place takes it all).
  FileId id;
  if (host.Stream(host.Ctx, 1, &id) == StreamKind::kNone) {
    Diagnose(host, "write error: standard output is closed");
    return kExitWriteError;
  }
  ConsoleFlush(console);
  if (!console.Broken) return 0;
  // A break gives up the text it cuts short: the status is the break's.
  if (host.BreakRequested(host.Ctx)) return kExitBreak;
  Diagnose(host, "write error: standard output did not take the text");
  return kExitWriteError;
}

int RunCheck(const RunSettings& settings, Platform& host, Console& console) {
  const std::string& name = settings.DictFileName;
  File file;
  int code = host.OpenRead(host.Ctx, name, false, &file);
  if (code != 0) {
    Diagnose(host, "cannot read " + name + ": " + DosCodeReason(code));
    return kExitUsage;
  }
  // Read a block at a time and checked as it comes, in memory bounded by
  // what the rows need: a file with no end (/dev/zero) is read until a
  // break, and only rows that do not fit end the check with 203.
  DictCheck* check = StartCheck(
      PrintableName(name), BlocksOf(host),
      [](void* ctx, std::string_view text) { ConsoleWrite(*static_cast<Console*>(ctx), text); }, &console);
  BlockArray<char> block(BlocksOf(host));
  constexpr size_t kChunk = 1 << 16;
  if (check == nullptr || !block.Reserve(kChunk)) {
    if (check != nullptr) AbandonCheck(check);
    file.Ops->Close(file);
    Diagnose(host, "cannot read " + name + ": not enough memory");
    return kExitNoMemory;
  }
  for (;;) {
    long got = file.Ops->Read(file, block.data(), kChunk);
    if (got < 0) {
      Fault fault;
      SetIoFault(fault, file, kExitReadError, "read");
      file.Ops->Close(file);
      AbandonCheck(check);
      if (fault.Code == kExitBreak) return kExitBreak;
      Diagnose(host, "cannot read " + name + ": " + fault.Location);
      return kExitUsage;
    }
    // A break ends the check with the findings it has not handed over yet.
    if (got == 0 || host.BreakRequested(host.Ctx)) break;
    if (!FeedCheck(check, std::string_view(block.data(), static_cast<size_t>(got)))) {
      file.Ops->Close(file);
      AbandonCheck(check);
      Diagnose(host, "cannot read " + name + ": not enough memory for its rows");
      return kExitNoMemory;
    }
  }
  file.Ops->Close(file);
  if (host.BreakRequested(host.Ctx)) {
    AbandonCheck(check);
    return kExitBreak;
  }
  CheckSummary summary;
  if (!FinishCheck(check, &summary)) {
    Diagnose(host, "cannot read " + name + ": not enough memory for its rows");
    return kExitNoMemory;
  }
  if (int status = EndDataWritten(host, console)) return status;
  return summary.Warnings == 0 ? kExitOk : kExitFailure;
}
