// lexivert-dict: makes and edits lexivert's fixed-column dictionaries: from
// FreeDict's dictd databases, to and from tab-separated text, and with the
// words of an unknown-word list added.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dicttool/commands.h"
#include "dicttool/freedict.h"
#include "platform/exit_codes.h"
#include "platform/posix_platform.h"

namespace {
constexpr char kUsage[] =
    "Usage: lexivert-dict COMMAND [OPTION]... [ARGUMENT]...\n"
    "Makes and edits lexivert's dictionaries of Dutch, French and English.\n"
    "\n"
    "Commands:\n"
    "  from-freedict [-p LANG] [--base DICT] [--text=KIND] PAIR PAIR [PAIR]...\n"
    "                       a dictionary from FreeDict's dictd databases that share\n"
    "                       a pivot language, such as nld-eng nld-fra; a PAIR with a\n"
    "                       '/' is the path of its .index file\n"
    "  to-tsv [DICT]        a dictionary as tab-separated text (columns nl, fr, en)\n"
    "  from-tsv [FILE]      tab-separated text as a dictionary\n"
    "  add [-f CODE -t CODE] DICT LIST\n"
    "                       rows for the words of LIST (WORD<TAB>TERM lines, the\n"
    "                       list of lexivert --unknown with a third column filled\n"
    "                       in, or tab-separated text of whole rows) added to\n"
    "                       DICT, which is replaced\n"
    "A missing DICT or FILE, or '-', is standard input.\n"
    "\n"
    "Options:\n"
    "  -p, --pivot=LANG     the language the PAIRs translate from: nld, fra or eng\n"
    "                       (default: the first PAIR's)\n"
    "      --base=DICT      DICT's lines first, then rows for the headwords it lacks\n"
    "      --text=KIND      from-freedict: utf-8 (the default) keeps terms with\n"
    "                       accented letters, the file then declaring\n"
    "                       ';lexivert: utf-8' (columns counted in characters);\n"
    "                       bytes leaves them out, the columns counting bytes\n"
    "  -f, --from=CODE      add: the language of the words, NL, FR or EN\n"
    "  -t, --to=CODE        add: the language of the terms\n"
    "  -o, --output=FILE    write FILE, put in place once whole (default: standard\n"
    "                       output)\n"
    "  -h, --help           show this help\n"
    "      --version        show the version\n"
    "\n"
    "Examples:\n"
    "  lexivert-dict from-freedict --base dictiona.txt -o big.txt nld-eng nld-fra\n"
    "  lexivert-dict from-freedict --text=bytes -o ascii.txt nld-eng nld-fra\n"
    "  lexivert-dict to-tsv dictiona.txt > words.tsv\n"
    "  lexivert-dict from-tsv -o dictiona.txt words.tsv\n"
    "  lexivert-dict add dictiona.txt missing.txt\n";

enum LongOnly : int { kOptBase = 1000, kOptVersion, kOptText };

const struct option kLongOptions[] = {
    {"pivot", required_argument, nullptr, 'p'},
    {"base", required_argument, nullptr, kOptBase},
    {"from", required_argument, nullptr, 'f'},
    {"to", required_argument, nullptr, 't'},
    {"output", required_argument, nullptr, 'o'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kOptVersion},
    {"text", required_argument, nullptr, kOptText},
    {nullptr, 0, nullptr, 0},
};

int UsageError(const std::string& message) {
  std::string text = "lexivert-dict: " + message + "\nTry 'lexivert-dict --help'.\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return kExitUsage;
}

// CLOSED: the bits of StartPosixProcess.
int PrintText(const char* text, unsigned closed) {
  // Closed when the run began: the /dev/null in its place is no reader.
  const bool gone = (closed >> STDOUT_FILENO & 1) != 0;
  if (gone || std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "lexivert-dict: write error: %s\n", std::strerror(gone ? EBADF : errno));
    return kExitWriteError;
  }
  return kExitOk;
}

LangId CodeOption(const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return FreedictLang(lower);
}

struct Parsed {
  LangId Pivot = 0, From = 0, To = 0;
  std::string Base, Output;
  bool BaseGiven = false, Help = false, Version = false;
  bool Bytes = false;  // --text=bytes
  std::vector<std::string> Operands;
};

// Parses ARGV (the command's own arguments, its name first); "" on success,
// else the usage error.
std::string ParseOptions(int argc, char** argv, const std::string& command, Parsed& p) {
  optind = 0;  // GNU getopt starts over
  opterr = 0;
  int opt, index = -1;
  while ((opt = getopt_long(argc, argv, "+:p:f:t:o:h", kLongOptions, &index)) != -1) {
    // The option as typed, for the messages of those that take a value.
    const std::string name =
        index >= 0 ? std::string("--") + kLongOptions[index].name : std::string("-") + static_cast<char>(opt);
    index = -1;
    auto only = [&](const char* which) -> std::string {
      return command == which ? "" : "option " + name + " is for " + which + " only";
    };
    std::string refused;
    switch (opt) {
      case 'p':
        refused = only("from-freedict");
        if (refused.empty() && (p.Pivot = CodeOption(optarg)) == 0)
          refused = "invalid language '" + std::string(optarg) + "' for " + name + " (use nld, fra or eng)";
        break;
      case kOptBase:
        refused = only("from-freedict");
        p.Base = optarg;
        p.BaseGiven = true;
        if (refused.empty() && p.Base.empty()) refused = "--base needs a file name";
        break;
      case kOptText:
        refused = only("from-freedict");
        p.Bytes = std::strcmp(optarg, "bytes") == 0;
        if (refused.empty() && !p.Bytes && std::strcmp(optarg, "utf-8") != 0)
          refused = "invalid text '" + std::string(optarg) + "' for " + name + " (use utf-8 or bytes)";
        break;
      case 'f':
      case 't': {
        refused = only("add");
        LangId lang = CodeOption(optarg);
        if (refused.empty() && (lang == 0 || std::strlen(optarg) != 2))
          refused = "invalid language code '" + std::string(optarg) + "' for " + name + " (use NL, FR or EN)";
        (opt == 'f' ? p.From : p.To) = lang;
        break;
      }
      case 'o':
        if (command == "add") refused = "option " + name + " is not for add, which replaces DICT";
        p.Output = optarg;
        if (refused.empty() && p.Output.empty()) refused = "-o needs a file name";
        break;
      case 'h':
        p.Help = true;
        break;
      case kOptVersion:
        p.Version = true;
        break;
      case ':':
        refused = "option '" + std::string(argv[optind - 1]) + "' requires an argument";
        break;
      default: {
        const std::string arg = argv[optind - 1];
        if (arg.compare(0, 2, "--") != 0) {
          refused = std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
          break;
        }
        // A long option that takes no value given one ("--help=x") has its
        // value in optopt; optopt is 0 for one that is not known.
        refused = "unrecognized option '" + arg + "'";
        for (const struct option* o = kLongOptions; o->name != nullptr; ++o)
          if (optopt != 0 && o->val == optopt)
            refused = std::string("option '--") + o->name + "' doesn't allow an argument";
      }
    }
    if (!refused.empty()) return refused;
  }
  for (int i = optind; i < argc; ++i) p.Operands.push_back(argv[i]);
  return "";
}
}  // namespace

int main(int argc, char** argv) {
  const unsigned closed = StartPosixProcess();
  if (argc < 2) return UsageError("a command is missing (from-freedict, to-tsv, from-tsv or add)");
  const std::string command = argv[1];
  if (command == "-h" || command == "--help") return PrintText(kUsage, closed);
  if (command == "--version") return PrintText("lexivert-dict " LEXIVERT_VERSION "\n", closed);
  if (command != "from-freedict" && command != "to-tsv" && command != "from-tsv" && command != "add") {
    if (command[0] == '-') return UsageError("a command must come first (from-freedict, to-tsv, from-tsv or add)");
    return UsageError("unknown command '" + command + "' (from-freedict, to-tsv, from-tsv or add)");
  }
  Parsed p;
  std::string refused = ParseOptions(argc - 1, argv + 1, command, p);
  if (!refused.empty()) return UsageError(refused);
  if (p.Help) return PrintText(kUsage, closed);
  if (p.Version) return PrintText("lexivert-dict " LEXIVERT_VERSION "\n", closed);
  const size_t n = p.Operands.size();
  if (command == "from-freedict" && n < 2)
    return UsageError("from-freedict needs two PAIRs at least, such as nld-eng nld-fra");
  if ((command == "to-tsv" || command == "from-tsv") && n > 1)
    return UsageError("extra operand '" + p.Operands[1] + "'");
  if (command == "add") {
    if (n < 2) return UsageError("add needs DICT and LIST");
    if (n > 2) return UsageError("extra operand '" + p.Operands[2] + "'");
    if ((p.From == 0) != (p.To == 0)) return UsageError("add takes -f and -t together, or neither");
    if (p.From != 0 && p.From == p.To) return UsageError("-f and -t name the same language");
  }
  PosixHost state;
  state.ClosedAtStart = closed;
  Platform host = PosixPlatform(state);
  DictToolFiles io{host, p.Output};
  const std::string first = n > 0 ? p.Operands[0] : "";
  int status = kExitOk;
  // The commands hold whole files in strings: memory that cannot be had for
  // one (a limit, a binary file's text four times its size) ends the run
  // with a message rather than in std::terminate. Nothing is in the output's
  // place then; a temporary file is removed before any string is made.
  try {
    status = command == "from-freedict" ? RunFromFreedict(io, p.Pivot, p.Base, p.Operands, !p.Bytes)
             : command == "to-tsv"      ? RunToTsv(io, first)
             : command == "from-tsv"    ? RunFromTsv(io, first)
                                        : RunAdd(io, p.From, p.To, p.Operands[0], p.Operands[1]);
  } catch (const std::bad_alloc&) {
    constexpr char kNoMemory[] = "lexivert-dict: not enough memory\n";
    host.ErrorOut(host.Ctx, kNoMemory, sizeof kNoMemory - 1);
    return kExitNoMemory;
  }
  // A keyboard break cuts a read or write short (EINTR): it ends the run as
  // lexivert's does, nothing written in the file's place. One that came
  // once the work was done (the file in its place, only the summary left)
  // leaves the status that says so.
  return status != kExitOk && host.BreakRequested(host.Ctx) ? kExitBreak : status;
}
