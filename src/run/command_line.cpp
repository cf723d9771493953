#include <getopt.h>

#include <cctype>
#include <optional>
#include <utility>

#include "run/options.h"
#include "run/settings.h"

namespace {
// getopt's lists, made once from the option table.
struct GetoptLists {
  std::string Short;
  std::vector<struct option> Long;
};

const GetoptLists& Lists() {
  static const GetoptLists lists = [] {
    GetoptLists l;
    // Leading "+": the first operand ends the options, so that a file named
    // "-notes.txt" after the codes stays a file. Leading ":": a missing
    // argument is told apart from an unknown option.
    l.Short = "+:";
    for (const OptionSpec& o : kOptionTable) {
      if (o.Short != 0) {
        l.Short += o.Short;
        if (o.Argument != nullptr) l.Short += ':';
      }
      l.Long.push_back({o.Long, o.Argument != nullptr ? required_argument : no_argument, nullptr, o.Id});
    }
    l.Long.push_back({nullptr, 0, nullptr, 0});
    return l;
  }();
  return lists;
}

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
  // An alias is named by the option it stands for.
  if (long_index >= 0) return std::string("--") + FindOption(kOptionTable[long_index].Id)->Long;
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
  if (const OptionSpec* o = FindOption(opt)) return "option '--" + std::string(o->Long) + "' doesn't allow an argument";
  int matches = 0;
  for (const OptionSpec& o : kOptionTable)
    if ((std::string("--") + o.Long).rfind(stem, 0) == 0) ++matches;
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
// The option WORD names when it is one of ours as getopt would read it: a
// long name, whole or cut short to one option alone, or a run of letters;
// nullptr when it is none. *WANTS_NEXT: its argument is the next word.
const OptionSpec* KnownOption(const std::string& word, bool* wants_next) {
  *wants_next = false;
  if (word.rfind("--", 0) == 0) {
    std::string name = word.substr(2, word.find('=') == std::string::npos ? std::string::npos : word.find('=') - 2);
    const OptionSpec* found = nullptr;
    // An exact name wins over an abbreviation, as with getopt.
    for (const OptionSpec& o : kOptionTable)
      if (name == o.Long) found = &o;
    for (const OptionSpec& o : kOptionTable) {
      if (found != nullptr && name == found->Long) break;
      if (!name.empty() && std::string(o.Long).rfind(name, 0) == 0) {
        if (found != nullptr && found->Id != o.Id) return nullptr;  // ambiguous: left where it is
        found = &o;
      }
    }
    if (found != nullptr) *wants_next = found->Argument != nullptr && word.find('=') == std::string::npos;
    return found;
  }
  const OptionSpec* last = nullptr;
  for (size_t k = 1; k < word.size(); ++k) {
    last = nullptr;
    for (const OptionSpec& o : kOptionTable)
      if (o.Short != 0 && o.Short == word[k]) last = &o;
    if (last == nullptr) return nullptr;
    if (last->Argument != nullptr) {
      *wants_next = k + 1 == word.size();
      return last;
    }
  }
  return last;
}

// ARGS in the order getopt reads strictly: the options (with their
// arguments) that come after the first operand are moved ahead of it, as GNU
// tools take them; "--" ends the options. Unless EVERY_DASH, only a word that
// is one of our options moves, so that a file named "-notes.txt" after the
// codes stays a file; with it, every word that starts with "-" (but "-"
// itself) moves, as getopt has it, and one of no option is refused there.
std::vector<std::string> GnuOrder(const std::vector<std::string>& args, bool every_dash) {
  std::vector<std::string> options, operands;
  size_t k = 0;
  bool lacking = false;  // the last option moved wants an argument that is not there
  for (; k < args.size(); ++k) {
    const std::string& word = args[k];
    if (word == "--") break;
    bool wants_next = false;
    const bool dash = word.size() >= 2 && word[0] == '-';
    if (!dash || (KnownOption(word, &wants_next) == nullptr && !every_dash)) {
      // Before the first operand, getopt reads every word as it comes.
      if (operands.empty() && word.size() >= 2 && word[0] == '-') {
        options.push_back(word);
        if (wants_next && k + 1 < args.size()) options.push_back(args[++k]);
        continue;
      }
      operands.push_back(word);
      continue;
    }
    options.push_back(word);
    if (wants_next) {
      if (k + 1 < args.size())
        options.push_back(args[++k]);
      else
        lacking = !operands.empty();
    }
  }
  // getopt tells of the missing argument; the operands do not matter then.
  if (lacking) return options;
  if (operands.empty() && k == args.size()) return options;
  options.push_back("--");
  options.insert(options.end(), operands.begin(), operands.end());
  if (k < args.size()) options.insert(options.end(), args.begin() + static_cast<long>(k) + 1, args.end());
  return options;
}

// The settings ARGS, in the order getopt reads them, give; GIVEN is the
// command line as it came.
RunSettings ParseOrdered(const std::vector<std::string>& given, const std::vector<std::string>& args) {
  // The positional form's own spellings of help, kept as they were.
  if (!given.empty() && given[0] == "/?") {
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
  bool from_given = false, to_given = false, output_given = false, check = false, eol_given = false;
  std::string translation_only;  // the first option given that only a translation uses
  optind = 0;                    // a fresh scan, whatever an earlier call left
  opterr = 0;                    // the messages are ours
  for (;;) {
    // The word being read: getopt moves past it only once it is used up.
    size_t at = optind < 1 ? 1 : static_cast<size_t>(optind);
    const std::string current = at < words.size() ? words[at] : std::string();
    const bool is_long = current.rfind("--", 0) == 0;
    int long_index = -1;
    int opt = getopt_long(static_cast<int>(words.size()), argv.data(), Lists().Short.c_str(), Lists().Long.data(),
                          &long_index);
    if (opt == -1) break;
    std::string value = optarg != nullptr ? optarg : "";
    // --check translates nothing: an option that only a translation uses is refused with it.
    const OptionSpec* spec = FindOption(opt);
    if (spec != nullptr && spec->TranslationOnly && translation_only.empty())
      translation_only = OptionName(opt, long_index);
    switch (opt) {
      case kOptDictionary:
        if (value.empty()) return Refused("the dictionary name is empty");
        s.DictFileName = value;
        s.DictGiven = true;
        break;
      case kOptFrom:
      case kOptTo: {
        std::optional<LangId> lang = CodeOption(value);
        if (!lang)
          return Refused("invalid language code '" + value + "' for " + OptionName(opt, long_index) +
                         " (use NL, FR or EN)");
        (opt == kOptFrom ? s.SourceLang : s.DestLang) = *lang;
        (opt == kOptFrom ? from_given : to_given) = true;
        break;
      }
      case kOptOutput:
        if (value.empty()) return Refused("the output name is empty");
        s.OutputFileName = value;
        output_given = true;
        break;
      case kOptQuiet:
        s.Quiet = true;
        break;
      case kOptEol:
        s.EolAuto = value == "auto";
        if (!s.EolAuto && !PickMode(value, "crlf", EolMode::kCrLf, "lf", EolMode::kLf, &s.Eol))
          return Refused("invalid argument '" + value + "' for --eol (use auto, crlf or lf)");
        eol_given = true;
        break;
      case kOptCase:
        if (!PickMode(value, "fold", CaseMode::kFold, "keep", CaseMode::kKeep, &s.Case))
          return Refused("invalid argument '" + value + "' for --case (use fold or keep)");
        break;
      case kOptUnknown:
        if (value.empty()) return Refused("the unknown-word list's name is empty");
        s.UnknownFileName = value;
        break;
      case kOptText:
        if (!PickMode(value, "utf-8", TextSetting::kUtf8, "bytes", TextSetting::kBytes, &s.Text))
          return Refused("invalid argument '" + value + "' for --text (use utf-8 or bytes)");
        break;
      case kOptReview:
        if (value.empty()) return Refused("the review page's name is empty");
        s.ReviewFileName = value;
        break;
      case kOptCheck:
        check = true;
        break;
      case kOptHelp:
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
  // The option form reads standard input and writes standard output unless
  // told otherwise, and takes the line ends the input has.
  s.InputFileName = kStdStreamName;
  if (!output_given) s.OutputFileName = kStdStreamName;
  if (!eol_given) s.EolAuto = true;
  return TakeOptionForm(std::move(s), operands, output_given);
}
}  // namespace

RunSettings ParseCommandLine(const std::vector<std::string>& given, bool strict_order) {
  if (strict_order) return ParseOrdered(given, given);
  RunSettings s = ParseOrdered(given, GnuOrder(given, false));
  // The option form reads every word after its operands that starts with
  // "-" as an option, as GNU tools do, so that a mistyped one is refused
  // rather than taken for the output's name.
  if (s.Action == RunAction::kTranslate && s.OptionForm) return ParseOrdered(given, GnuOrder(given, true));
  return s;
}

void SearchDictionary(RunSettings& s, const char* (*env)(const char*)) {
  if (!s.OptionForm || s.DictGiven || s.Action != RunAction::kTranslate) return;
  auto var = [env](const char* name) {
    const char* v = env(name);
    return std::string(v != nullptr ? v : "");
  };
  // Named by the user: that one, found or not.
  std::string named = var("LEXIVERT_DICTIONARY");
  if (!named.empty()) {
    s.DictFileName = named;
    return;
  }
  s.DictSearch.push_back("dictiona.txt");
  // The XDG folders; a relative one is no such folder and is passed over.
  std::string home = var("XDG_DATA_HOME");
  if (home.empty() || home[0] != '/') home = var("HOME").empty() ? "" : var("HOME") + "/.local/share";
  if (!home.empty() && home[0] == '/') s.DictSearch.push_back(home + "/lexivert/dictiona.txt");
  std::string dirs = var("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  for (size_t from = 0; from <= dirs.size();) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    std::string dir = dirs.substr(from, to - from);
    if (!dir.empty() && dir[0] == '/') s.DictSearch.push_back(dir + "/lexivert/dictiona.txt");
    from = to + 1;
  }
}
