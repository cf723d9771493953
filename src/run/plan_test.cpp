#include "run/plan.h"

#include <gtest/gtest.h>

#include "translate/reader.h"

namespace {
// The positional form's codes are judged once, in the order the run tells them.
TEST(PlanRun, LanguagesAndTheirRefusal) {
  struct Case {
    std::vector<std::string> Args;
    std::string Want;  // source, dest, refusal ("" for none), "+" when it ends its line
  } cases[] = {
      {{}, "EN NL "},
      {{"FR", "EN"}, "FR EN "},
      {{"XX", "EN"}, "- EN Wrong/unknown source language specified"},
      {{"xx", "yy"}, "- - Wrong/unknown source language specified"},
      {{"FR", "nl"}, "FR - Wrong/unknown destination language specified"},
      {{"NL"}, "NL NL Abort: Same language !+"},
      {{"-f", "fr", "-t", "en"}, "FR EN "},
  };
  for (const Case& c : cases) {
    RunPlan p = PlanRun(ParseCommandLine(c.Args), 1);
    auto code = [](LangId id) { return id == 0 ? std::string("-") : std::string(LangCode(id)); };
    std::string got = code(p.SourceLang) + " " + code(p.DestLang) + " " + (p.LangRefusal ? p.LangRefusal : "") +
                      (p.LangRefusalEndsLine ? "+" : "");
    EXPECT_EQ(got, c.Want) << c.Args.size();
  }
}

TEST(PlanRun, TheStreamsAndTheList) {
  RunPlan p = PlanRun(ParseCommandLine({"-t", "fr", "--unknown=u.txt"}), 4);
  EXPECT_TRUE(p.Modern && p.InputIsStdin && p.OutputIsStdout && p.HasList && p.EolAuto);
  EXPECT_EQ(p.ListName, "u.txt");
  p = PlanRun(ParseCommandLine({"EN", "NL", "a.txt", "-"}), 4);
  EXPECT_FALSE(p.Modern || p.InputIsStdin || p.HasList || p.EolAuto);
  EXPECT_TRUE(p.OutputIsStdout);
  EXPECT_EQ(p.InputName, "a.txt");
}

// Helpers only for an input of more than two pieces, or of unknown size.
TEST(PiecesFor, HelpersForLargeOrUnknownInputs) {
  RunPlan p = PlanRun(ParseCommandLine({}), 8);
  const size_t piece = TextPlan{}.PieceBytes;
  EXPECT_EQ(PiecesFor(p, static_cast<int64_t>(2 * piece)).Workers, 0u);
  EXPECT_EQ(PiecesFor(p, static_cast<int64_t>(2 * piece + 1)).Workers, HelpersFor(8, false));
  EXPECT_EQ(PiecesFor(p, kUnknownInputSize).Workers, HelpersFor(8, false));
  EXPECT_EQ(PiecesFor(PlanRun(ParseCommandLine({}), 1), kUnknownInputSize).Workers, HelpersFor(1, false));
}

// A file is read ahead by a thread of its own only when it has a processor
// beside the helpers and the writer.
TEST(PiecesFor, ReadsAheadOnlyWithAProcessorForIt) {
  struct Case {
    size_t Processors;
    bool List;  // whose helpers are more
    bool ReadAhead;
  } cases[] = {{2, false, false}, {4, false, false}, {9, false, false}, {10, false, true},
               {15, false, true}, {3, true, false},  {12, true, true},  {15, true, true}};
  for (const Case& c : cases) {
    std::vector<std::string> args;
    if (c.List) args.push_back("--unknown=u.txt");
    RunPlan p = PlanRun(ParseCommandLine(args), c.Processors);
    EXPECT_EQ(PiecesFor(p, kUnknownInputSize).ReadAhead, c.ReadAhead) << c.Processors << (c.List ? " with a list" : "");
  }
}
}  // namespace
