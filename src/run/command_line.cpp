#include <getopt.h>

#include <cctype>
#include <optional>
#include <utility>

#include "run/settings.h"

namespace {
enum LongOnly : int { kOptEol = 1000, kOptCase, kOptUnknown, kOptCheck, kOptVersion, kOptText };

// Leading "+": the first operand ends the options, so that a file named
// "-notes.txt" after the codes stays a file. Leading ":": a missing argument
// is told apart from an unknown option.
constexpr char kShortOptions[] = "+:d:f:t:o:qh";

const struct option kLongOptions[] = {
    {"dictionary", required_argument, nullptr, 'd'},
    {"from", required_argument, nullptr, 'f'},
    {"to", required_argument, nullptr, 't'},
    {"output", required_argument, nullptr, 'o'},
    {"quiet", no_argument, nullptr, 'q'},
    {"eol", required_argument, nullptr, kOptEol},
    {"case", required_argument, nullptr, kOptCase},
    {"text", required_argument, nullptr, kOptText},
    {"unknown", required_argument, nullptr, kOptUnknown},
    {"check", no_argument, nullptr, kOptCheck},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kOptVersion},
    // "--t" abbreviated --to before --text came, and still does: an exact name wins over an abbreviation.
    {"t", required_argument, nullptr, 't'},
    {nullptr, 0, nullptr, 0},
};

RunSettings Refused(std::string message) {
  RunSettings s;
  s.Action = RunAction::kUsageError;
  s.UsageError = std::move(message);
  return s;
}

// A code given by option: NL, FR or EN in either case.
std::optional<LangId> CodeOption(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return LangIdFromCode(upper);
}

// The option's name as the user typed it, for messages.
std::string OptionName(int opt, int long_index) {
  if (long_index >= 0 && kLongOptions[long_index].name == std::string("t")) return "--to";
  if (long_index >= 0) return std::string("--") + kLongOptions[long_index].name;
  return std::string("-") + static_cast<char>(opt);
}

// Sets *MODE to the one of two modes whose name VALUE is; false when it is neither.
template <typename Mode>
bool PickMode(const std::string& value, const char* name0, Mode mode0, const char* name1, Mode mode1, Mode* mode) {
  if (value != name0 && value != name1) return false;
  *mode = value == name0 ? mode0 : mode1;
  return true;
}

// "--name" of "--name=value".
std::string Stem(const std::string& word) { return word.substr(0, word.find('=')); }

// What is wrong with the long option WORD that getopt refused; OPT is the
// option's value when getopt found it (it then took no argument).
std::string LongOptionRefusal(const std::string& word, int opt) {
  std::string stem = Stem(word);
  if (opt != 0) {
    for (const struct option* o = kLongOptions; o->name != nullptr; ++o)
      if (o->val == opt) return "option '--" + std::string(o->name) + "' doesn't allow an argument";
  }
  int matches = 0;
  for (const struct option* o = kLongOptions; o->name != nullptr; ++o)
    if ((std::string("--") + o->name).rfind(stem, 0) == 0) ++matches;
  if (matches > 1) return "option '" + stem + "' is ambiguous";
  return "unrecognized option '" + stem + "'";
}

// The positional form, as it has always been read: codes, then names; an
// empty argument counts as one not given, and a fifth is ignored.
void TakePositional(RunSettings& s, const std::vector<std::string>& operands, bool output_given) {
  auto arg = [&operands](size_t k) { return k < operands.size() ? operands[k] : std::string(); };
  s.SourceCode = arg(0);
  s.DestCode = arg(1);
  if (!arg(2).empty()) s.InputFileName = arg(2);
  if (!output_given && !arg(3).empty()) s.OutputFileName = arg(3);
}

// --check on S, given OPERANDS and the first option given that only a
// translation uses (TRANSLATION_ONLY, empty for none): S, or the refusal.
RunSettings TakeCheck(RunSettings s, const std::vector<std::string>& operands, const std::string& translation_only) {
  if (!operands.empty()) return Refused("--check takes no operand, but got '" + operands[0] + "'");
  if (!translation_only.empty())
    return Refused("--check translates nothing: " + translation_only + " does not go with it");
  s.Action = RunAction::kCheck;
  return s;
}

// The option form's [INPUT [OUTPUT]] OPERANDS taken into S, whose -o was
// given when OUTPUT_GIVEN: S, or the refusal.
RunSettings TakeOptionForm(RunSettings s, const std::vector<std::string>& operands, bool output_given) {
  if (s.SourceLang == s.DestLang)
    return Refused(std::string("the source and destination languages are the same (") +
                   std::string(LangCode(s.SourceLang)) + ")");
  if (operands.size() > 2) return Refused("extra operand '" + operands[2] + "'");
  if (output_given && operands.size() == 2) return Refused("both -o and an OUTPUT operand were given");
  if (!operands.empty()) {
    if (operands[0].empty()) return Refused("the input name is empty");
    s.InputFileName = operands[0];
  }
  if (operands.size() == 2) {
    if (operands[1].empty()) return Refused("the output name is empty");
    s.OutputFileName = operands[1];
  }
  return s;
}
}  // namespace

RunSettings ParseCommandLine(const std::vector<std::string>& args) {
  // The positional form's own spellings of help, kept as they were.
  if (!args.empty() && args[0] == "/?") {
    RunSettings s;
    s.Action = RunAction::kHelp;
    return s;
  }

  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  words.push_back("lexivert");
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);

  RunSettings s;
  bool from_given = false, to_given = false, output_given = false, check = false;
  std::string translation_only;  // the first option given that only a translation uses
  optind = 0;                    // a fresh scan, whatever an earlier call left
  opterr = 0;                    // the messages are ours
  for (;;) {
    // The word being read: getopt moves past it only once it is used up.
    size_t at = optind < 1 ? 1 : static_cast<size_t>(optind);
    const std::string current = at < words.size() ? words[at] : std::string();
    const bool is_long = current.rfind("--", 0) == 0;
    int long_index = -1;
    int opt = getopt_long(static_cast<int>(words.size()), argv.data(), kShortOptions, kLongOptions, &long_index);
    if (opt == -1) break;
    std::string value = optarg != nullptr ? optarg : "";
    // --check translates nothing: an option that only a translation uses is refused with it.
    const bool translates = opt == 'f' || opt == 't' || opt == 'o' || opt == kOptEol || opt == kOptCase ||
                            opt == kOptUnknown || opt == kOptText;
    if (translates && translation_only.empty()) translation_only = OptionName(opt, long_index);
    switch (opt) {
      case 'd':
        if (value.empty()) return Refused("the dictionary name is empty");
        s.DictFileName = value;
        break;
      case 'f':
      case 't': {
        std::optional<LangId> lang = CodeOption(value);
        if (!lang)
          return Refused("invalid language code '" + value + "' for " + OptionName(opt, long_index) +
                         " (use NL, FR or EN)");
        (opt == 'f' ? s.SourceLang : s.DestLang) = *lang;
        (opt == 'f' ? from_given : to_given) = true;
        break;
      }
      case 'o':
        if (value.empty()) return Refused("the output name is empty");
        s.OutputFileName = value;
        output_given = true;
        break;
      case 'q':
        s.Quiet = true;
        break;
      case kOptEol:
        if (!PickMode(value, "crlf", EolMode::kCrLf, "lf", EolMode::kLf, &s.Eol))
          return Refused("invalid argument '" + value + "' for --eol (use crlf or lf)");
        break;
      case kOptCase:
        if (!PickMode(value, "fold", CaseMode::kFold, "keep", CaseMode::kKeep, &s.Case))
          return Refused("invalid argument '" + value + "' for --case (use fold or keep)");
        break;
      case kOptText:
        if (!PickMode(value, "utf-8", TextSetting::kUtf8, "bytes", TextSetting::kBytes, &s.Text))
          return Refused("invalid argument '" + value + "' for --text (use utf-8 or bytes)");
        break;
      case kOptUnknown:
        if (value.empty()) return Refused("the unknown-word list's name is empty");
        s.UnknownFileName = value;
        break;
      case kOptCheck:
        check = true;
        break;
      case 'h':
        s.Action = RunAction::kHelp;
        return s;
      case kOptVersion:
        s.Action = RunAction::kVersion;
        return s;
      case ':':
        if (!is_long) return Refused(std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'");
        return Refused("option '" + Stem(current) + "' requires an argument");
      default:
        if (!is_long) return Refused(std::string("invalid option -- '") + static_cast<char>(optopt) + "'");
        return Refused(LongOptionRefusal(current, optopt));
    }
  }
  std::vector<std::string> operands(words.begin() + optind, words.end());
  if (check) return TakeCheck(std::move(s), operands, translation_only);
  s.OptionForm = from_given || to_given;
  if (!s.OptionForm) {
    // An empty OUTPUT counts as one not given, here as everywhere in this form.
    if (output_given && operands.size() >= 4 && !operands[3].empty())
      return Refused("both -o and an OUTPUT operand were given");
    TakePositional(s, operands, output_given);
    return s;
  }
  return TakeOptionForm(std::move(s), operands, output_given);
}
