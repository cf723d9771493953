#include "run/plan.h"

#include <optional>

#include "translate/reader.h"

namespace {
// The language CODE names, FALLBACK when it is empty, or 0 when it names none.
LangId LangOr(const std::string& code, LangId fallback) {
  if (code.empty()) return fallback;
  std::optional<LangId> id = LangIdFromCode(code);
  return id ? *id : 0;
}
}  // namespace

RunPlan PlanRun(const RunSettings& s, size_t processors) {
  RunPlan p;
  p.Modern = s.OptionForm;
  p.SourceLang = s.SourceLang;
  p.DestLang = s.DestLang;
  if (!s.OptionForm) {
    p.SourceLang = LangOr(s.SourceCode, s.SourceLang);
    p.DestLang = LangOr(s.DestCode, s.DestLang);
    if (p.SourceLang == 0) {
      p.LangRefusal = "Wrong/unknown source language specified";
    } else if (p.DestLang == 0) {
      p.LangRefusal = "Wrong/unknown destination language specified";
    } else if (p.SourceLang == p.DestLang) {
      p.LangRefusal = "Abort: Same language !";
      p.LangRefusalEndsLine = true;
    }
  }
  p.InputName = s.InputFileName;
  p.OutputName = s.OutputFileName;
  p.InputIsStdin = IsStdStream(s.InputFileName);
  p.OutputIsStdout = IsStdStream(s.OutputFileName);
  p.EolAuto = s.EolAuto;
  p.HasList = !s.UnknownFileName.empty();
  p.ListName = s.UnknownFileName;
  p.HasReview = !s.ReviewFileName.empty();
  p.Processors = processors;
  return p;
}

TextPlan PiecesFor(const RunPlan& plan, int64_t input_size) {
  TextPlan pieces;
  bool unknown_size = input_size == kUnknownInputSize;
  if (unknown_size || static_cast<uint64_t>(input_size) > 2 * pieces.PieceBytes)
    // The review page counts the unknown words too.
    pieces.Workers = HelpersFor(plan.Processors, plan.HasList || plan.HasReview);
  // A thread that reads ahead pays when it has a processor of its own,
  // beside the helpers' and the writer's; else the writer reads between its
  // writes: on two processors 0.93 to 0.97 times the time, on three 0.92,
  // on four 0.84 to 0.90 (paired runs).
  pieces.ReadAhead = plan.Processors >= pieces.Workers + 2;
  if (pieces.Workers >= kManyHelpers)
    pieces.PieceBytes = kSmallPieceBytes;
  else if (pieces.Workers > 0)
    pieces.PieceBytes = kLargePieceBytes;
  return pieces;
}
