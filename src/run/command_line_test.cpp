/*
 * Runs the command-line parser and the dictionary search on tables of argument lists and compares
 * each outcome with an expected line of text. A parsed result is flattened to one string, so a row
 * checks the action, the names and the modes together, and a setting that changes by accident
 * shows up as extra or missing words. The search tests parse first and then search, because the
 * search decides from what the parse left in the settings. They replace the process environment
 * with a small lookup over the row's own pairs, so the machine's real variables play no part.
 */
#include <gtest/gtest.h>

#include "run/settings.h"

namespace {
// The settings as one line, for comparing whole results in a table.
std::string Describe(const RunSettings& s) {
  // Every action but a translation returns here, so settings that were parsed beside it do not
  // show: "-q --check" would still read "check dictiona.txt".
  switch (s.Action) {
    case RunAction::kHelp:
      return "help";
    case RunAction::kVersion:
      return "version";
    case RunAction::kUsageError:
      return "error: " + s.UsageError;
    // The dictionary name is shown because -d is accepted beside --check.
    case RunAction::kCheck:
      return "check " + s.DictFileName;
    case RunAction::kTranslate:
      break;
  }
  // The option form holds parsed languages, printed as "EN>FR". The positional form holds the
  // codes as typed, not yet checked, and the brackets make a missing one visible: no arguments at
  // all give "[|]".
  std::string d = s.OptionForm ? std::string(LangCode(s.SourceLang)) + ">" + std::string(LangCode(s.DestLang))
                               : "[" + s.SourceCode + "|" + s.DestCode + "]";
  d += " " + s.DictFileName + " " + s.InputFileName + " " + s.OutputFileName;
  // From here on a word is added only when a setting differs from its default, so a row without
  // extra words also claims that nothing else was switched on.
  if (s.Quiet) d += " quiet";
  if (s.Eol == EolMode::kLf) d += " lf";
  // Separate from the mode above, since --eol=auto sets only this flag and leaves Eol alone. With
  // --eol=crlf neither word appears, which is how that row differs from the option form's default,
  // "auto".
  if (s.EolAuto) d += " auto";
  if (s.Case == CaseMode::kKeep) d += " keep";
  // Empty stands for "not given" without ambiguity, because the parser refuses an empty value for
  // this option.
  if (!s.UnknownFileName.empty()) d += " unknown=" + s.UnknownFileName;
  if (s.Text != TextSetting::kDefault) d += s.Text == TextSetting::kUtf8 ? " utf-8" : " bytes";
  if (!s.ReviewFileName.empty()) d += " review=" + s.ReviewFileName;
  return d;
}

TEST(ParseCommandLine, FormsOptionsAndRefusals) {
  struct Case {
    // The words after the program name; the parser puts a name of its own in front for getopt.
    std::vector<std::string> Args;
    std::string Want;
  } cases[] = {
      // The positional form, as it always was: codes checked later, a fifth argument ignored.
      {{}, "[|] dictiona.txt input.txt output.txt"},
      {{"FR", "en", "a", "b", "fifth"}, "[FR|en] dictiona.txt a b"},
      {{"EN", "NL", "", "b"}, "[EN|NL] dictiona.txt input.txt b"},
      {{"EN", "NL", "-notes.txt", "-"}, "[EN|NL] dictiona.txt -notes.txt -"},
      {{"-", "NL"}, "[-|NL] dictiona.txt input.txt output.txt"},
      {{"/?"}, "help"},
      {{"-q", "-d", "d.txt", "EN", "NL", "-", "-"}, "[EN|NL] d.txt - - quiet"},
      {{"-o", "x", "EN", "NL", "in"}, "[EN|NL] dictiona.txt in x"},
      {{"--", "-q"}, "[-q|] dictiona.txt input.txt output.txt"},
      // The option form: codes in either case, operands [INPUT [OUTPUT]].
      {{"-f", "fr", "-t", "EN", "a", "b"}, "FR>EN dictiona.txt a b auto"},
      {{"--from=nl"}, "error: the source and destination languages are the same (NL)"},
      {{"-t", "fr", "-"}, "EN>FR dictiona.txt - - auto"},
      {{"-t", "fr", "a"}, "EN>FR dictiona.txt a - auto"},
      {{"-t", "fr", "--eol=auto", "a"}, "EN>FR dictiona.txt a - auto"},
      {{"-t", "fr", "--eol=crlf", "a"}, "EN>FR dictiona.txt a -"},
      {{"--eol=auto", "EN", "NL"}, "[EN|NL] dictiona.txt input.txt output.txt auto"},
      {{"--to", "FR", "-o", "-", "--eol=lf", "--case=keep", "--unknown=u.txt", "in"},
       "EN>FR dictiona.txt in - lf keep unknown=u.txt"},
      // GNU order: our options after the operands too, anything else stays an operand; "--" ends them.
      {{"-t", "nl", "in.txt", "-q"}, "EN>NL dictiona.txt in.txt - quiet auto"},
      {{"EN", "NL", "a", "-q", "b"}, "[EN|NL] dictiona.txt a b quiet"},
      {{"EN", "NL", "a", "-d", "w.txt", "b"}, "[EN|NL] w.txt a b"},
      {{"EN", "NL", "a", "--dict=w.txt", "-qo", "x"}, "[EN|NL] w.txt a x quiet"},
      {{"EN", "NL", "-x", "-"}, "[EN|NL] dictiona.txt -x -"},
      {{"EN", "NL", "a", "--frobnicate"}, "[EN|NL] dictiona.txt a --frobnicate"},
      // The option form reads every word that starts with "-" as an option, wherever it comes.
      {{"-t", "nl", "in.txt", "--quite"}, "error: unrecognized option '--quite'"},
      {{"-t", "nl", "in.txt", "-Q"}, "error: invalid option -- 'Q'"},
      {{"in.txt", "-notes.txt", "-t", "nl"}, "error: invalid option -- 'n'"},
      {{"-t", "nl", "in.txt", "./-notes.txt"}, "EN>NL dictiona.txt in.txt ./-notes.txt auto"},
      {{"-t", "nl", "in.txt", "--", "-notes.txt"}, "EN>NL dictiona.txt in.txt -notes.txt auto"},
      {{"-t", "nl", "--", "-q"}, "EN>NL dictiona.txt -q - auto"},
      {{"-t", "nl", "a", "--", "-q"}, "EN>NL dictiona.txt a -q auto"},
      {{"EN", "NL", "a", "-o"}, "error: option requires an argument -- 'o'"},
      {{"EN", "NL", "a", "--output"}, "error: option '--output' requires an argument"},
      {{"--dic=x", "--qui", "-tfr"}, "EN>FR x - - quiet auto"},
      // --text in both forms, after the operands too; "--t" still abbreviates --to, "--te" is --text.
      {{"--text=utf-8", "FR", "EN"}, "[FR|EN] dictiona.txt input.txt output.txt utf-8"},
      {{"--te=bytes", "-f", "fr"}, "FR>NL dictiona.txt - - auto bytes"},
      {{"--t=fr"}, "EN>FR dictiona.txt - - auto"},
      {{"-t", "fr", "in", "--t", "nl"}, "EN>NL dictiona.txt in - auto"},
      {{"EN", "NL", "a", "--text=utf-8"}, "[EN|NL] dictiona.txt a output.txt utf-8"},
      {{"--check"}, "check dictiona.txt"},
      {{"-d", "w.txt", "--check"}, "check w.txt"},
      {{"--help", "--foo"}, "help"},
      {{"-h"}, "help"},
      {{"--version"}, "version"},
      // Refusals, before anything is opened.
      {{"--foo"}, "error: unrecognized option '--foo'"},
      {{"--foo=1"}, "error: unrecognized option '--foo'"},
      {{"-x"}, "error: invalid option -- 'x'"},
      {{"-qx"}, "error: invalid option -- 'x'"},
      {{"-d"}, "error: option requires an argument -- 'd'"},
      {{"--output"}, "error: option '--output' requires an argument"},
      {{"--quiet=yes"}, "error: option '--quiet' doesn't allow an argument"},
      {{"--c"}, "error: option '--c' is ambiguous"},
      {{"-f", "de"}, "error: invalid language code 'de' for -f (use NL, FR or EN)"},
      {{"--to=xx"}, "error: invalid language code 'xx' for --to (use NL, FR or EN)"},
      {{"-f", "EN", "-t", "en"}, "error: the source and destination languages are the same (EN)"},
      {{"--eol=cr"}, "error: invalid argument 'cr' for --eol (use auto, crlf or lf)"},
      {{"--case=upper"}, "error: invalid argument 'upper' for --case (use fold or keep)"},
      {{"--text=latin1"}, "error: invalid argument 'latin1' for --text (use utf-8 or bytes)"},
      {{"--t=xx"}, "error: invalid language code 'xx' for --to (use NL, FR or EN)"},
      {{"--check", "--text=utf-8"}, "error: --check translates nothing: --text does not go with it"},
      {{"-f", "FR", "a", "b", "c"}, "error: extra operand 'c'"},
      {{"-f", "FR", "-o", "x", "a", "b"}, "error: both -o and an OUTPUT operand were given"},
      {{"-o", "x", "EN", "NL", "a", "b"}, "error: both -o and an OUTPUT operand were given"},
      {{"--check", "x"}, "error: --check takes no operand, but got 'x'"},
      {{"--check", "-t", "FR"}, "error: --check translates nothing: -t does not go with it"},
      {{"--unknown=u.txt", "--check"}, "error: --check translates nothing: --unknown does not go with it"},
      {{"--review=r.html", "EN", "NL"}, "[EN|NL] dictiona.txt input.txt output.txt review=r.html"},
      {{"--review="}, "error: the review page's name is empty"},
      {{"--check", "--review", "r.html"}, "error: --check translates nothing: --review does not go with it"},
      {{"--check", "--eol", "lf", "-o", "x"}, "error: --check translates nothing: --eol does not go with it"},
      {{"-d", ""}, "error: the dictionary name is empty"},
  };
  for (const Case& c : cases) {
    std::string args;
    // Brackets keep an empty argument visible in a failure message: -d with an empty value prints
    // as "[-d][]".
    for (const std::string& a : c.Args) args += "[" + a + "]";
    // Many parses run in one process, and some return before getopt has finished, as --help --foo
    // does. The rows stay independent because each parse resets optind.
    EXPECT_EQ(Describe(ParseCommandLine(c.Args)), c.Want) << args;
  }
}
// In the positional form an empty argument counts as one not given, an
// empty OUTPUT beside -o too.
TEST(ParseCommandLine, AnEmptyOutputOperandBesideDashO) {
  // Four operands follow "-o x", but the conflict is refused only when the fourth is not empty, so
  // x stays the output.
  EXPECT_EQ(Describe(ParseCommandLine({"-o", "x", "EN", "NL", "in", ""})), "[EN|NL] dictiona.txt in x");
  // A fifth operand raises the count but not the outcome: the test looks at the fourth, and the
  // fifth is ignored.
  EXPECT_EQ(Describe(ParseCommandLine({"-o", "x", "EN", "NL", "in", "", "fifth"})), "[EN|NL] dictiona.txt in x");
}
// POSIXLY_CORRECT: the first operand ends the options, as it always did.
TEST(ParseCommandLine, StrictOrderEndsOptionsAtTheFirstOperand) {
  // Nothing is reordered, so getopt stops at EN and -q becomes the fourth operand, the output
  // name.
  EXPECT_EQ(Describe(ParseCommandLine({"EN", "NL", "a", "-q"}, true)), "[EN|NL] dictiona.txt a -q");
  // Here -t comes before the first operand and is still read; -q after it is the OUTPUT operand,
  // not the quiet option.
  EXPECT_EQ(Describe(ParseCommandLine({"-t", "nl", "a", "-q"}, true)), "EN>NL dictiona.txt a -q auto");
}

// Where the option form looks for its dictionary.
TEST(SearchDictionary, TheNamedOneElseTheXdgPlaces) {
  // In the second row "/a::rel:/b/" splits into four pieces; the empty one and the relative "rel"
  // are skipped, and "/b/" keeps its slash, hence the "//". In the third, a relative XDG_DATA_HOME
  // falls back to HOME, which is unset, so no home place is listed. The last row ignores the
  // variable because the positional form does no search.
  struct Case {
    std::vector<std::string> Args;
    std::vector<std::pair<const char*, const char*>> Env;
    std::string Want;  // the name, or the places looked in
  } cases[] = {
      {{"-t", "nl"},
       {{"HOME", "/h"}},
       "dictiona.txt /h/.local/share/lexivert/dictiona.txt /usr/local/share/lexivert/dictiona.txt "
       "/usr/share/lexivert/dictiona.txt"},
      {{"-t", "nl"},
       {{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}, {"XDG_DATA_DIRS", "/a::rel:/b/"}},
       "dictiona.txt /x/lexivert/dictiona.txt /a/lexivert/dictiona.txt /b//lexivert/dictiona.txt"},
      {{"-t", "nl"},
       {{"XDG_DATA_HOME", "rel"}},
       "dictiona.txt /usr/local/share/lexivert/dictiona.txt /usr/share/lexivert/dictiona.txt"},
      {{"-t", "nl"}, {{"LEXIVERT_DICTIONARY", "/d/w.txt"}, {"HOME", "/h"}}, "=/d/w.txt"},
      {{"-t", "nl", "-d", "mine.txt"}, {{"LEXIVERT_DICTIONARY", "/d/w.txt"}}, "=mine.txt"},
      {{"EN", "NL"}, {{"LEXIVERT_DICTIONARY", "/d/w.txt"}}, "=dictiona.txt"},
  };
  for (const Case& c : cases) {
    // SearchDictionary takes a plain function pointer, and only a lambda without captures converts
    // to one. A static variable can be used inside it without a capture.
    static const std::vector<std::pair<const char*, const char*>>* env;
    // Assigned apart from the declaration, since a static's initializer would run only once and
    // leave every row with the first row's environment.
    env = &c.Env;
    RunSettings s = ParseCommandLine(c.Args);
    SearchDictionary(s, [](const char* name) -> const char* {
      for (const auto& kv : *env)
        if (std::string(kv.first) == name) return kv.second;
      // An unset variable gives nullptr, as getenv does; the search treats it like an empty one.
      return nullptr;
    });
    std::string got;
    // An empty search list means one name was settled on, marked with "=" to tell it from a list
    // holding a single place.
    if (s.DictSearch.empty()) got = "=" + s.DictFileName;
    for (const std::string& place : s.DictSearch) got += (got.empty() ? "" : " ") + place;
    EXPECT_EQ(got, c.Want) << c.Args.size();
  }
}
}  // namespace
