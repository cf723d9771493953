/*
 * Carries out the tool's operations, which check their operands, read their inputs whole into
 * memory, pass the text to a converter and write one finished result. Output starts after reading
 * and converting have succeeded, so an earlier failure leaves an existing file as it was.
 * ReadWhole, WriteOutput and RefuseOutputAsInput are the shared path to the files, all going
 * through the Platform's function pointers. Problems and summaries go to standard error, which
 * keeps standard output free for data. A summary is told after a successful write, since it
 * reports what was done.
 */
#include "dicttool/commands.h"

#include <cstring>

#include "dicttool/add.h"
#include "dicttool/columns.h"
#include "dicttool/dz_reader.h"
#include "dicttool/freedict.h"
#include "dicttool/tsv.h"
#include "platform/dos_codes.h"
#include "platform/exit_codes.h"
#include "run/explain.h"
#include "run/printable.h"

namespace {
constexpr const char* kStdName = "-";

void ErrorText(Platform& host, const std::string& text) { host.ErrorOut(host.Ctx, text.data(), text.size()); }

std::string Shown(const std::string& name) {
  return name.empty() || name == kStdName ? "standard input" : PrintableName(name);
}

// Why an open failed: a standard stream closed when the run began, or a
// failure with no DOS code of its own (an open a break cut short), is told
// in words where lexivert's DOS code has only a number.
std::string OpenReason(int code) {
  if (code == kDosInvalidHandle) return "closed";
  // A code above kDosUnknownBase is that base plus an errno value, so the subtraction gives
  // strerror its argument.
  return code > kDosUnknownBase ? std::strerror(code - kDosUnknownBase) : DosCodeReason(code);
}

// Reads the whole of NAME ("" or "-": standard input) into OUT; false, with
// the message told, when it cannot be opened or read or holds more than
// io.MostInput bytes.
bool ReadWhole(DictToolFiles& io, const std::string& name, std::string& out) {
  Platform& host = io.Host;
  File f;
  const bool std_in = name.empty() || name == kStdName;
  int code = std_in ? host.OpenStandard(host.Ctx, 0, "standard input", &f) : host.OpenRead(host.Ctx, name, false, &f);
  if (code != 0) {
    Tell(host, "cannot open " + Shown(name) + ": " + OpenReason(code));
    return false;
  }
  out.clear();
  char buf[1 << 16];
  for (;;) {
    // A read may give fewer bytes than the buffer holds, so only 0 ends the loop; a negative count
    // is a failure, with its errno in f.Error.
    long got = f.Ops->Read(f, buf, sizeof buf);
    if (got == 0) break;
    if (got < 0) {
      Tell(host, "cannot read " + Shown(name) + ": " + std::strerror(f.Error));
      f.Ops->Close(f);
      return false;
    }
    // OUT never holds more than MostInput, so the subtraction cannot wrap, while adding GOT first
    // could overflow for a huge limit. With a limit of 2 MiB, 32 full reads of 64 KiB leave room
    // for 0 bytes: a file that ends there passes, and one more byte is refused.
    if (static_cast<size_t>(got) > io.MostInput - out.size()) {
      Tell(host, "cannot read " + Shown(name) + ": more than " + std::to_string(io.MostInput >> 20) +
                     " MiB, more than lexivert-dict reads");
      f.Ops->Close(f);
      out.clear();
      return false;
    }
    out.append(buf, static_cast<size_t>(got));
  }
  f.Ops->Close(f);
  return true;
}

// Writes TEXT to the output: standard output, or a new file that takes the
// place of io.Output only once it is whole. The exit status.
int WriteOutput(DictToolFiles& io, const std::string& text) {
  Platform& host = io.Host;
  File f;
  std::string temp, final_name;
  const bool named = !io.Output.empty() && io.Output != kStdName;
  const std::string shown = named ? PrintableName(io.Output) : "standard output";
  int code = named ? host.OpenTemp(host.Ctx, io.Output, &f, &temp, &final_name)
                   : host.OpenStandard(host.Ctx, 1, "standard output", &f);
  if (code != 0) {
    Tell(host, "cannot write " + shown + ": " + OpenReason(code));
    return kExitFailure;
  }
  bool ok = f.Ops->Write(f, text.data(), text.size());
  // The write's error is saved before Close, which may set f.Error itself; Close's error counts
  // only when the write left none.
  int err = f.Error;
  // Close stands first in the && so that it runs even after a failed write. It can fail too, when
  // delayed data cannot be stored, and then the output is not whole.
  ok = f.Ops->Close(f) && ok;
  if (err == 0) err = f.Error;
  // TEMP is empty for standard output, which has nothing to rename. For a named file the rename
  // comes last, so the old content stays under its name until the new one is complete.
  if (ok && !temp.empty()) ok = host.Rename(host.Ctx, temp, final_name, &err);
  if (!ok) {
    // Reached after a failed write, close or rename: the temporary file must not stay behind.
    if (!temp.empty()) host.Remove(host.Ctx, temp);
    Tell(host, "write error: " + shown + " (" + std::strerror(err) + ")");
    return kExitWriteError;
  }
  return kExitOk;
}

// Refuses (status 2) a run whose standard output is one of INPUTS: the
// shell has emptied it (or adds to it) before the run could read it. Gives 0
// to go on. REPLACES: the run is add, which writes no data there.
int RefuseOutputAsInput(DictToolFiles& io, const std::vector<std::string>& inputs, bool replaces = false) {
  Platform& host = io.Host;
  FileId out;
  // With a named output there is nothing to check, because WriteOutput leaves that file alone
  // until the input has been read. A standard output that cannot be identified is let through.
  if ((!io.Output.empty() && io.Output != kStdName) || !host.Identify(host.Ctx, "/dev/stdout", &out)) return 0;
  for (const std::string& name : inputs) {
    FileId in;
    // Files are compared by identity, so another path to the same file is caught as well. An empty
    // name (no base given) or "-" is passed over, and so is a file that cannot be identified;
    // opening it later tells the reason.
    if (name.empty() || name == kStdName || !host.Identify(host.Ctx, name, &in) || !(in == out)) continue;
    Tell(host, "standard output is " + PrintableName(name) + ", the file to read; " +
                   (replaces ? "add replaces DICT itself, with nothing on standard output"
                             : "name it with -o " + PrintableName(name) + " instead"));
    return kExitUsage;
  }
  return 0;
}

void TellProblems(Platform& host, const std::string& name, const std::vector<TextProblem>& problems) {
  std::string text;
  // The lines are gathered first so that they go out in one call; an empty list adds no text.
  for (const TextProblem& p : problems) text += DescribeProblem(PrintableName(name), p) + "\n";
  ErrorText(host, text);
}

struct PairFiles {
  std::string Index, Dict;  // the two file names
};

// The files and languages of PAIR: "XXX-YYY" in the dictd folder, or a path
// (holding a "/") to NAME-XXX-YYY.index or to that name without ".index".
bool ResolvePair(const std::string& pair, PairFiles& files, LangId& from, LangId& to) {
  std::string stem = pair;
  // The size must be above 6, so a name that is nothing but ".index" is left whole.
  if (stem.size() > 6 && stem.compare(stem.size() - 6, 6, ".index") == 0) stem.resize(stem.size() - 6);
  // "nld-eng" becomes "/usr/share/dictd/freedict-nld-eng", to which the next line adds ".index"
  // and ".dict.dz".
  if (stem.find('/') == std::string::npos) stem = std::string(kDictdFolder) + "/freedict-" + stem;
  files = {stem + ".index", stem + ".dict.dz"};
  // The languages are the last "XXX-YYY" of the name.
  size_t dash = stem.rfind('-');
  // A dash at 0 leaves no room for a first language, and dash - 1 below would wrap around.
  if (dash == std::string::npos || dash == 0) return false;
  // In ".../freedict-nld-eng" DASH is the one before "eng"; the search goes back from there to the
  // dash before "nld", so the two codes are "nld" and "eng". When no separator is found, the first
  // code starts at 0.
  size_t start = stem.find_last_of("/-_.", dash - 1);
  start = start == std::string::npos ? 0 : start + 1;
  from = FreedictLang(stem.substr(start, dash - start));
  to = FreedictLang(stem.substr(dash + 1));
  // FILES is already filled when this gives false, so callers must go by the result. A language
  // code of 0 means the name was not recognised.
  return from != 0 && to != 0 && from != to;
}

// The second line of a usage error found once the operands are looked at,
// before any file is opened.
int Refuse(Platform& host) {
  ErrorText(host, "Try 'lexivert-dict --help'.\n");
  return kExitUsage;
}

// Any id other than Dutch or French comes out as English, so LANG must be a real language.
const char* LangWord(LangId lang) { return lang == kDutch ? "Dutch" : lang == kFrench ? "French" : "English"; }
}  // namespace

void Tell(Platform& host, const std::string& text) { ErrorText(host, "lexivert-dict: " + text + "\n"); }

// Goes over the pairs in two passes. The first looks only at names and languages, so a usage error
// is told before any file is opened; the second reads, unpacks and checks the files. The rows are
// then built from all pairs together.
int RunFromFreedict(DictToolFiles& io, LangId pivot, const std::string& base, const std::vector<std::string>& pairs,
                    bool utf8) {
  Platform& host = io.Host;
  std::vector<FreedictPair> loaded(pairs.size());
  // The headwords in LOADED are views into INDEXES. Both vectors get their full size here and must
  // not be resized while LOADED is in use, or the views could dangle.
  std::vector<std::string> texts(pairs.size()), indexes(pairs.size());
  // Indexed by LangId, which starts at 1, so slot 0 is unused.
  bool covered[kLangCount + 1] = {};
  for (size_t i = 0; i < pairs.size(); ++i) {
    PairFiles files;
    FreedictPair& p = loaded[i];
    p.Name = pairs[i];
    if (!ResolvePair(pairs[i], files, p.From, p.To)) {
      Tell(host, "'" + PrintableName(pairs[i]) + "' names no pair of nld, fra and eng (such as nld-eng)");
      return Refuse(host);
    }
    // A pivot of 0 leaves the choice to the first pair: "nld-eng" makes it Dutch, and each later
    // pair must then start from Dutch too.
    if (pivot == 0) pivot = p.From;
    if (p.From != pivot) {
      Tell(host, "'" + PrintableName(pairs[i]) + "' does not translate from the pivot language, " + LangWord(pivot));
      return Refuse(host);
    }
    covered[p.To] = true;
  }
  // A row has a column for each language, so all but the pivot need a pair. With Dutch as pivot,
  // "nld-eng" alone is refused because French has no source.
  for (LangId lang = 1; lang <= kLangCount; ++lang)
    if (lang != pivot && !covered[lang]) {
      Tell(host, std::string("no pair translates from ") + LangWord(pivot) + " into " + LangWord(lang));
      return Refuse(host);
    }
  std::vector<std::string> inputs{base};
  for (const std::string& pair : pairs) {
    PairFiles files;
    LangId from, to;
    // The result can be ignored, as the first pass has already resolved the same names.
    ResolvePair(pair, files, from, to);
    inputs.push_back(files.Index);
    inputs.push_back(files.Dict);
  }
  if (int refused = RefuseOutputAsInput(io, inputs)) return refused;
  std::string base_text;
  DictFileLines base_lines;
  SourceWords base_words;
  if (!base.empty()) {
    if (!ReadWhole(io, base, base_text)) return kExitFailure;
    base_lines = SplitDictFile(base_text);
    if (base_lines.LfOnly) {
      Tell(host, PrintableName(base) +
                     " has LF line ends and no CR, so lexivert reads it as one line; convert it to CR LF first");
      return kExitFailure;
    }
    base_words = CollectSourceWords(base_lines, pivot);
  }
  for (size_t i = 0; i < pairs.size(); ++i) {
    PairFiles files;
    FreedictPair& p = loaded[i];
    ResolvePair(pairs[i], files, p.From, p.To);
    // The packed bytes are needed only until they are inflated; being local to the loop, they are
    // freed before the next pair is read.
    std::string dz;
    if (!ReadWhole(io, files.Index, indexes[i]) || !ReadWhole(io, files.Dict, dz)) return kExitFailure;
    std::string problem;
    if (!InflateDictzip(dz, texts[i], problem)) {
      Tell(host, PrintableName(files.Dict) + ": " + problem);
      return kExitFailure;
    }
    p.Text = texts[i];
    TextProblem bad;
    if (!ParseDictdIndex(indexes[i], p.Entries, bad)) {
      TellProblems(host, files.Index, {bad});
      return kExitFailure;
    }
    for (const DictdIndexEntry& e : p.Entries)
      if (e.Offset > p.Text.size() || e.Length > p.Text.size() - e.Offset) {
        TellProblems(host, files.Index,
                     {{e.Line, 1,
                       "the entry of \"" + PrintableName(e.Headword) + "\" (bytes " + std::to_string(e.Offset) +
                           " to " + std::to_string(e.Offset + e.Length) + ") lies past the end of " +
                           PrintableName(files.Dict) + " (" + std::to_string(p.Text.size()) + " bytes uncompressed)"}});
        return kExitFailure;
      }
  }
  // Terms with accented letters need character columns: a new file declares
  // them when a row holds one; a base keeps the columns it has.
  const bool base_bytes = !base.empty() && !DeclaresUtf8(base_lines);
  // A file has one way of counting columns, so new rows must follow the base's: without its
  // directive they count bytes even when UTF8 is asked for.
  const bool chars = utf8 && !base_bytes;
  FreedictResult built = BuildFreedictRows(pivot, loaded, base.empty() ? nullptr : &base_words, chars);
  std::string rows;
  // The directive must come before the first row to be seen, so it opens the new file.
  if (built.MultiByte && base.empty()) rows = std::string(kUtf8DirectiveLine) + "\r\n";
  // The leading ";" keeps this line from being taken as a row. It is left out when there are no
  // new rows to introduce.
  if (!built.Rows.empty()) {
    rows += "; From FreeDict:";
    // For a name without "/", find_last_of gives npos and adding 1 wraps to 0, so the whole name
    // is kept.
    for (const std::string& pair : pairs) rows += " " + pair.substr(pair.find_last_of('/') + 1);
    rows += " (lexivert-dict from-freedict)\r\n";
  }
  for (const RowTerms& row : built.Rows) rows += FormatRow(row, chars) + "\r\n";
  std::string out = base.empty() ? rows : AppendLines(base_text, rows);
  uint64_t base_rows = 0;
  // Without a base there are no lines and the count stays 0.
  for (const DictFileLines::Line& line : base_lines.Lines) base_rows += IsRowLine(line.Text);
  std::string summary = "lexivert-dict: read";
  for (size_t i = 0; i < loaded.size(); ++i) {
    uint64_t heads = 0;
    // Headwords starting with "00database" hold dictd's data about the database itself, so they
    // are not counted as words.
    for (const DictdIndexEntry& e : loaded[i].Entries) heads += e.Headword.substr(0, 10) != "00database";
    summary += (i > 0 ? ", " : " ") + std::to_string(heads) + " headwords of " + PrintableName(pairs[i]);
  }
  summary += " (" + std::to_string(built.Headwords) + " distinct)\nlexivert-dict: wrote " +
             std::to_string(base_rows + built.Rows.size()) + " rows: " + std::to_string(built.Rows.size()) + " new";
  if (!base.empty()) summary += ", " + std::to_string(base_rows) + " from " + PrintableName(base);
  uint64_t skipped = 0;
  for (uint64_t n : built.Skipped) skipped += n;
  summary += "\nlexivert-dict: skipped " + std::to_string(skipped) + " headwords:\n";
  for (int k = 0; k < kSkipReasons; ++k)
    if (built.Skipped[k] != 0)
      summary += "  " + std::to_string(built.Skipped[k]) + "\t" + SkipReasonText(static_cast<SkipReason>(k)) + "\n";
  if (built.Skipped[kSkipHeadMultiByte] + built.Skipped[kSkipNoTermMultiByte] != 0)
    summary += std::string(
                   "lexivert-dict: terms with a multi-byte character (such as \xC3\xA9) are left out while the "
                   "dictionary's columns count bytes") +
               (base_bytes && utf8 ? " (" + PrintableName(base) + " has no ';lexivert: utf-8' line)" : "") + "\n";
  int status = WriteOutput(io, out);
  if (status == kExitOk) ErrorText(host, summary);
  return status;
}

int RunToTsv(DictToolFiles& io, const std::string& dict) {
  if (int refused = RefuseOutputAsInput(io, {dict})) return refused;
  std::string text;
  if (!ReadWhole(io, dict, text)) return kExitFailure;
  return WriteOutput(io, DictToTsv(text));
}

int RunFromTsv(DictToolFiles& io, const std::string& tsv) {
  if (int refused = RefuseOutputAsInput(io, {tsv})) return refused;
  std::string text, dict;
  if (!ReadWhole(io, tsv, text)) return kExitFailure;
  std::vector<TextProblem> problems;
  // Any problem ends the run before output is written, so a partly converted dictionary never
  // replaces a good one.
  if (!TsvToDict(text, dict, problems)) {
    TellProblems(io.Host, tsv.empty() || tsv == kStdName ? "standard input" : tsv, problems);
    return kExitFailure;
  }
  return WriteOutput(io, dict);
}

int RunAdd(DictToolFiles& io, LangId from, LangId to, const std::string& dict, const std::string& list) {
  Platform& host = io.Host;
  // "add DICT LIST >DICT" has emptied DICT before it is read: the rows
  // would take the place of the whole dictionary.
  if (int refused = RefuseOutputAsInput(io, {dict, list}, true)) return refused;
  std::string dict_text, list_text;
  if (!ReadWhole(io, dict, dict_text) || !ReadWhole(io, list, list_text)) return kExitFailure;
  AddResult r = AddToDictionary(dict_text, list_text, from, to);
  if (!r.Problems.empty()) {
    bool whole_dict = r.Problems.size() == 1 && r.Problems[0].Line == 0;
    TellProblems(host, whole_dict ? dict : list, r.Problems);
    return kExitFailure;
  }
  TellProblems(host, list, r.LeftAlone);
  int status = kExitOk;
  // With no row added DICT is not rewritten at all.
  if (r.Added > 0) {
    // Naming DICT as the output sends the result through WriteOutput's temporary file and rename,
    // so a failed write leaves the dictionary as it was.
    DictToolFiles replace{host, dict};
    status = WriteOutput(replace, r.Dict);
  }
  if (status != kExitOk) return status;
  std::string summary = "lexivert-dict: added " + std::to_string(r.Added) + (r.Added == 1 ? " row" : " rows") + " to " +
                        PrintableName(dict);
  if (!r.LeftAlone.empty()) summary += "; " + std::to_string(r.LeftAlone.size()) + " left alone";
  if (r.NoTerm != 0) summary += "; " + std::to_string(r.NoTerm) + " without a term";
  if (r.MultiByte != 0)
    summary += "; " + std::to_string(r.MultiByte) +
               " with a multi-byte character, left out while the dictionary's columns count bytes";
  summary += "\n";
  if (r.Added > 0 && !r.AllColumns) {
    // The ids 1, 2 and 3 add up to 6, so taking away the two used leaves the third: Dutch (1) and
    // English (3) give 2, French.
    LangId third = static_cast<LangId>(6 - r.From - r.To);
    summary += std::string("lexivert-dict: the new rows have no ") + LangWord(third) + " term: fill it in, or " +
               "translating into " + LangWord(third) + " deletes those words\n";
  }
  ErrorText(host, summary);
  return kExitOk;
}
