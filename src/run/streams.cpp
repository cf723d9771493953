#include "run/streams.h"

namespace {
struct StreamInfo {
  StreamKind Kind = StreamKind::kNone;
  FileId Id;
};

// A stream whose file a write could damage: written into, it is not to be
// the input, the dictionary or the list.
bool Guarded(const StreamInfo& s) { return s.Kind == StreamKind::kFile || s.Kind == StreamKind::kPipe; }

// A stream that a name may lead to: opened anew by that name it would be
// another way into the same file. A device such as /dev/null is the same
// whichever way it is opened.
bool Named(const StreamInfo& s) { return Guarded(s) || s.Kind == StreamKind::kTerminal; }

const char* StreamName(int fd) { return fd == 1 ? "standard output" : "standard error"; }

struct Planner {
  const RunSettings& Set;
  Platform& Host;
  StreamInfo Streams[3];

  bool IdOf(const std::string& name, FileId* id) const {
    return !name.empty() && !IsStdStream(name) && Host.Identify(Host.Ctx, name, id);
  }

  // The stream (1 or 2) that NAME leads to, or 0.
  int Leads(const std::string& name) const {
    FileId id;
    if (!IdOf(name, &id)) return 0;
    for (int fd = 1; fd <= 2; ++fd)
      if (Named(Streams[fd]) && Streams[fd].Id == id) return fd;
    return 0;
  }

  // Whether stream FD is the file NAME names (standard input for "-").
  bool Is(int fd, const std::string& name) const {
    if (!Guarded(Streams[fd])) return false;
    if (IsStdStream(name)) return Guarded(Streams[0]) && Streams[0].Id == Streams[fd].Id;
    FileId id;
    return IdOf(name, &id) && id == Streams[fd].Id;
  }
};
}  // namespace

StreamPlan PlanStreams(const RunSettings& set, Platform& host) {
  StreamPlan plan;
  const bool translates = set.Action == RunAction::kTranslate;
  if (!translates && set.Action != RunAction::kCheck) return plan;
  Planner p{set, host, {}};
  for (int fd = 0; fd <= 2; ++fd) p.Streams[fd].Kind = host.Stream(host.Ctx, fd, &p.Streams[fd].Id);
  if (translates) {
    plan.Output = IsStdStream(set.OutputFileName) ? 1 : p.Leads(set.OutputFileName);
    plan.List = p.Leads(set.UnknownFileName);
    plan.Review = p.Leads(set.ReviewFileName);
    if (set.OptionForm) plan.Console = 2;
    // The console and the messages go where the data does not.
    if (plan.Output == 1 || plan.List == 1 || plan.Review == 1) plan.Console = 2;
    if (plan.Output == 2 || plan.List == 2 || plan.Review == 2) plan.Messages = plan.Console = 1;
  }
  // The dictionary the run will read: the first of its search that exists.
  const std::string* dict = &set.DictFileName;
  FileId found;
  for (const std::string& name : set.DictSearch) {
    if (host.Identify(host.Ctx, name, &found)) {
      dict = &name;
      break;
    }
  }
  // What no byte of the console or a message may land in; the output's own
  // stream is refused, when it is the input or the dictionary, as a named
  // output is.
  struct Kept {
    const char* What;
    const std::string* Name;
  };
  const Kept kept[] = {{"the dictionary", dict},
                       {"the input", translates ? &set.InputFileName : nullptr},
                       {"the unknown-word list", translates ? &set.UnknownFileName : nullptr},
                       {"the review page", translates ? &set.ReviewFileName : nullptr}};
  // Data on both streams leaves the console no place.
  struct Data {
    const char* What;
    const std::string* Name;
    int Fd;
  };
  const Data data[] = {{"the unknown-word list", &set.UnknownFileName, plan.List},
                       {"the review page", &set.ReviewFileName, plan.Review},
                       {"the output", nullptr, plan.Output}};
  for (const Data& one : data) {
    for (const Data& other : data) {
      if (!plan.Refusal.empty() || one.Fd == 0 || other.Fd == 0 || one.Fd == other.Fd) continue;
      plan.Refusal = std::string(StreamName(one.Fd)) + " is " + one.What +
                     (one.Name != nullptr ? " " + *one.Name : std::string()) + " and " + StreamName(other.Fd) + " " +
                     other.What + ": the console has no place";
    }
  }
  const auto holds_data = [&plan](int fd) { return fd == plan.Output || fd == plan.List || fd == plan.Review; };
  for (int fd = 1; fd <= 2 && plan.Refusal.empty(); ++fd) {
    if (holds_data(fd)) continue;
    for (const Kept& k : kept) {
      if (k.Name != nullptr && !k.Name->empty() && p.Is(fd, *k.Name)) {
        plan.Refusal = std::string(StreamName(fd)) + " is " + k.What +
                       (IsStdStream(*k.Name) ? std::string() : " " + *k.Name) + ": nothing is written into it";
        break;
      }
    }
  }
  if (plan.Refusal.empty()) return plan;
  // Told on a stream that is none of those files, nor the output, else nowhere.
  plan.Messages = -1;
  for (int fd : {2, 1}) {
    bool clean = !holds_data(fd);
    for (const Kept& k : kept)
      if (clean && k.Name != nullptr && !k.Name->empty() && p.Is(fd, *k.Name)) clean = false;
    if (clean && translates && plan.Output != 0)
      clean = !(Guarded(p.Streams[fd]) && p.Streams[fd].Id == p.Streams[plan.Output].Id);
    else if (clean && translates && !IsStdStream(set.OutputFileName))
      clean = !p.Is(fd, set.OutputFileName);
    if (clean) {
      plan.Messages = fd;
      break;
    }
  }
  return plan;
}
