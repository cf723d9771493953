// The translation phase alone, over an input held in memory, and the same job
// done the plain way, byte by byte, as the reference it must agree with.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dictionary/loader.h"
#include "dictionary/utf8_letters.h"
#include "support/memory_platform.h"
#include "support/reference_lookup.h"
#include "translate/text.h"

struct Translated {
  std::string Output, Console;
  uint64_t Lines = 0, Words = 0, Found = 0;
  int FaultCode = 0;
  bool BareLf = false;
  size_t BareLfAfterCrs = 0;  // the lone CRs whose lines came before the LF hint
  // The unknown words as "word=count " in order of first appearance, and the long ones.
  std::string Unknown;
  uint64_t LongUnknown = 0;
  std::vector<uint64_t> LoneCrAt;  // the reference only: the output bytes before each lone CR
  // Every word in order, one a line: "AS READ|WRITTEN|TERM" (TERM "?" when no
  // row matched), or "L" for a word longer than a term; from the word events,
  // or by the reference.
  std::string WordsSeen;
};

// How the text is read and written, as a run's options would set it.
struct TextModes {
  EolMode Eol = EolMode::kCrLf;
  CaseMode Case = CaseMode::kFold;
  bool CollectUnknown = false;
  TextMode Text = TextMode::kBytes;
};

// U's words as "word=count " in order of first appearance.
inline std::string DescribeUnknown(const SharedUnknown& u) {
  std::string d;
  BlockArray<UnknownWord> in_order;
  if (u.NoMemory || !UnknownInOrder(u, in_order)) return "<no memory>";
  for (const UnknownWord& w : in_order) {
    d += UnknownText(w) + "=" + std::to_string(w.Count) + " ";
  }
  return d;
}

// The dictionary whose rows are the CR LF ended lines of TEXT; a last line
// without CR LF is a row too. ";lexivert:" lines before the first row are
// directives, not rows. With CHARS, or under ";lexivert: utf-8", its
// columns count UTF-8 characters.
inline Dictionary DictFrom(const std::string& text, bool chars = false) {
  Dictionary dict;
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    if (!dict.Rows.empty() || !ReadDirectiveLine(line, &dict.Directive)) {
      const bool phrases = dict.Directive.phrases;
      dict.Rows.push_back(chars || dict.Directive.utf8 ? ParseDictLineChars(line, phrases)
                                                       : ParseDictLine(line, phrases));
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return dict;
}

// How the input reaches the translation and the output leaves it.
struct TextSetup {
  size_t ReadChunk = 0;  // most bytes a read yields (0: whole blocks)
  size_t OutBuffer = 64;
  TextPlan Plan;
  TextModes Modes;
  ScanPath Path = ScanPath::kBest;
  bool Batched = false;     // words looked up in batches
  bool NoteWords = false;   // the sink takes the word events, into Translated::WordsSeen
  long FailReadAfter = -1;  // reads, and writes, that succeed before one fails
  long FailWriteAfter = -1;
  WorkerPool* Pool = nullptr;  // helpers kept by the caller; none: started for this translation
};

// Translates INPUT with DICT through the reader, the pieces and the scanner,
// set up as SETUP says.
inline Translated TranslateInMemory(const Dictionary& dict, LangId source, LangId dest, const std::string& input,
                                    const TextSetup& setup = {}) {
  const bool utf8 = setup.Modes.Text == TextMode::kUtf8;
  WordIndex index =
      BuildWordIndex(dict, source, dest, IndexLetters{utf8, dest == kDutch, setup.Modes.Case == CaseMode::kKeep});
  MemoryPlatform mem;
  mem.Files["in"].Data = input;
  mem.Files["in"].ReadChunk = setup.ReadChunk;
  mem.Files["in"].FailReadAfter = setup.FailReadAfter;
  mem.Files["out"].FailWriteAfter = setup.FailWriteAfter;
  Platform host = MakeMemoryPlatform(mem);
  File in, out;
  host.OpenRead(host.Ctx, "in", true, &in);
  host.OpenWrite(host.Ctx, "out", &out);
  Fault fault;
  OutputWriter writer;
  StartOutput(writer, out, fault, BlocksOf(host), setup.OutBuffer);
  TranslateConfig config;
  config.Index = &index;
  config.Eol = setup.Modes.Eol;
  config.Case = setup.Modes.Case;
  config.CollectUnknown = setup.Modes.CollectUnknown;
  config.Text = setup.Modes.Text;
  config.Path = setup.Path;
  config.Batched = setup.Batched;
  SharedUnknown unknown;
  bool bare_lf = false;
  InputReader reader;
  StartInputReader(reader, in, static_cast<int64_t>(input.size()));
  struct Reports {
    std::string Console;
    bool* BareLf;
    size_t LoneCrs = 0, BareLfAfterCrs = 0;
    std::string Words;
  } reports{"", &bare_lf, 0, 0, ""};
  TextSink sink;
  sink.Ctx = &reports;
  sink.LoneCr = [](void* ctx, uint64_t line) {
    Reports& r = *static_cast<Reports*>(ctx);
    r.Console += "Error: linefeed " + std::to_string(line) + "\r\n";
    ++r.LoneCrs;
  };
  sink.BareLf = [](void* ctx) {
    Reports& r = *static_cast<Reports*>(ctx);
    if (*r.BareLf) std::abort();  // told once only
    *r.BareLf = true;
    r.BareLfAfterCrs = r.LoneCrs;
  };
  if (setup.NoteWords) {
    sink.Words = [](void* ctx, const char* out, size_t n, const WordEvents& events, Fault&) {
      Reports& r = *static_cast<Reports*>(ctx);
      size_t end = 0;
      for (const WordEvent& e : events.Items) {
        if (e.OutAt < end || e.OutAt + e.OutLength > n) std::abort();  // out of order, or out of the piece
        end = e.OutAt + e.OutLength;
        if (e.Long) {
          r.Words += "L\n";
          continue;
        }
        r.Words += std::string(events.ReadText.data() + e.ReadAt, e.ReadLength) + "|" +
                   std::string(out + e.OutAt, e.OutLength) + "|" +
                   (e.Term != nullptr ? std::string(e.Term, e.TermLength) : "?") + "\n";
      }
    };
  }
  TextWork work;
  TextPlan plan = setup.Plan;
  plan.Growth = IndexGrowth(index);
  PrepareText(work, plan, input.size(), BlocksOf(host), fault);
  WorkerPool own;
  WorkerPool* pool = setup.Pool;
  if (pool == nullptr) {
    StartWorkers(own, work.Helpers);
    pool = &own;
  }
  TextCounts counts = TranslateText(config, writer, reader, work, pool, sink, &unknown);
  StopWorkers(own);
  in.Ops->Close(in);
  out.Ops->Close(out);
  Translated r;
  r.Output = mem.Files["out"].Data;
  r.Console = reports.Console;
  r.Lines = counts.LinesProcessed;
  r.Words = counts.WordsProcessed;
  r.Found = counts.WordsFound;
  r.FaultCode = fault.Code;
  r.BareLf = bare_lf;
  r.BareLfAfterCrs = reports.BareLfAfterCrs;
  r.Unknown = DescribeUnknown(unknown);
  r.LongUnknown = unknown.LongWords;
  r.WordsSeen = reports.Words;
  return r;
}

// The translation written the plain way: one byte at a time, every word
// looked up by walking the rows. With the dictionary's phrases directive, at
// each word every run of words up to 16 bytes (in UTF-8 text, 16
// characters) is tried, longest first.
inline Translated ReferenceTranslateUtf8(const Dictionary& dict, LangId source, LangId dest, const std::string& in,
                                         const TextModes& modes);

inline Translated ReferenceTranslate(const Dictionary& dict, LangId source, LangId dest, const std::string& in,
                                     const TextModes& modes = {}) {
  if (modes.Text == TextMode::kUtf8) return ReferenceTranslateUtf8(dict, source, dest, in, modes);
  const std::string delimiters = " ,;:.?!()-+*/=\"<>0123456789";
  const bool lf_text = modes.Eol == EolMode::kLf, keep = modes.Case == CaseMode::kKeep;
  Translated r;
  std::string word, original;
  std::vector<std::pair<std::string, uint64_t>> unknown;
  auto flush = [&] {
    if (word.empty()) return;
    ++r.Words;
    uint64_t row = word.size() <= kTermCapacity ? ReferenceLookup(dict, source, word) : kNoRow;
    const size_t written_at = r.Output.size();
    if (row == kNoRow) {
      r.Output += keep ? original : word;
      if (modes.CollectUnknown && word.size() > kTermCapacity) {
        ++r.LongUnknown;
      } else if (modes.CollectUnknown) {
        auto it = std::find_if(unknown.begin(), unknown.end(), [&](const auto& u) { return u.first == word; });
        if (it == unknown.end())
          unknown.emplace_back(word, 1);
        else
          ++it->second;
      }
    } else {
      ++r.Found;
      std::string term(dict.Rows[row].Term(dest).View());
      size_t capitals = 0, smalls = 0;
      for (char c : original) capitals += c >= 'A' && c <= 'Z', smalls += c >= 'a' && c <= 'z';
      bool all = keep && capitals >= 2 && smalls == 0;
      bool first = keep ? original[0] >= 'A' && original[0] <= 'Z' : capitals > 0;
      for (size_t i = 0; i < term.size(); ++i) {
        bool raise = all || (first && i == 0);
        if (raise && term[i] >= 'a' && term[i] <= 'z') term[i] = static_cast<char>(term[i] - 32);
      }
      r.Output += term;
    }
    if (word.size() > kTermCapacity)
      r.WordsSeen += "L\n";
    else
      r.WordsSeen += original + "|" + r.Output.substr(written_at) + "|" +
                     (row == kNoRow ? std::string("?") : std::string(dict.Rows[row].Term(dest).View())) + "\n";
    word.clear();
    original.clear();
  };
  auto append = [&](char c) {
    original += c;
    if (c == '\n' && !lf_text && !r.BareLf) {
      r.BareLf = true;
      r.BareLfAfterCrs = r.LoneCrAt.size();
    }
    word += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  };
  auto lone_cr = [&] {
    r.Console += "Error: linefeed " + std::to_string(r.Lines) + "\r\n";
    r.LoneCrAt.push_back(r.Output.size());
  };
  const bool phrases = dict.Directive.phrases;
  auto is_delimiter = [&](char c) {
    return (c != '\0' && delimiters.find(c) != std::string::npos) || (lf_text && c == '\r');
  };
  auto in_word = [&](char c) { return !is_delimiter(c) && c != (lf_text ? '\n' : '\r'); };
  auto fold = [](std::string s) {
    for (char& c : s) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return s;
  };
  // The run of two words or more at I that a row offers, longest first:
  // its length, and its count of words in *WORDS; 0 when none.
  auto phrase_at = [&](size_t i, size_t* words) -> size_t {
    std::vector<size_t> ends;
    size_t j = i;
    while (j < in.size() && j - i <= kTermCapacity) {
      while (j < in.size() && in_word(in[j])) ++j;
      ends.push_back(j);
      while (j < in.size() && is_delimiter(in[j])) ++j;
      if (j == in.size() || !in_word(in[j])) break;
    }
    for (size_t k = ends.size(); k >= 2; --k) {
      size_t n = ends[k - 1] - i;
      if (n <= kTermCapacity && ReferenceLookup(dict, source, fold(in.substr(i, n))) != kNoRow) {
        *words = k;
        return n;
      }
    }
    return 0;
  };
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if ((c != '\0' && delimiters.find(c) != std::string::npos) || (lf_text && c == '\r')) {
      flush();
      r.Output += c;
    } else if (lf_text && c == '\n') {
      ++r.Lines;
      flush();
      r.Output += c;
    } else if (c == '\r' && !lf_text) {
      if (i + 1 == in.size()) {
        lone_cr();
        flush();
      } else if (in[++i] == '\n') {
        ++r.Lines;
        flush();
      } else {
        lone_cr();
        flush();
        if (phrases && in_word(in[i])) {
          --i;  // it begins the next word as any word does
        } else {
          // The byte after a lone CR begins the next word, whatever it is.
          original += in[i];
          word += in[i] >= 'A' && in[i] <= 'Z' ? static_cast<char>(in[i] + 32) : in[i];
        }
      }
      r.Output += "\r\n";
    } else if (size_t words = 0, n = phrases && word.empty() ? phrase_at(i, &words) : 0; n != 0) {
      const std::string run = in.substr(i, n);
      if (!lf_text && !r.BareLf && run.find('\n') != std::string::npos) {
        r.BareLf = true;
        r.BareLfAfterCrs = r.LoneCrAt.size();
      }
      std::string term(dict.Rows[ReferenceLookup(dict, source, fold(run))].Term(dest).View());
      const std::string stored = term;
      size_t capitals = 0, smalls = 0, first_capitals = 0;
      for (size_t k = 0; k < run.size(); ++k) {
        capitals += run[k] >= 'A' && run[k] <= 'Z', smalls += run[k] >= 'a' && run[k] <= 'z';
        if (k < run.find_first_of(delimiters)) first_capitals += run[k] >= 'A' && run[k] <= 'Z';
      }
      bool all = keep && capitals >= 2 && smalls == 0;
      bool first = keep ? run[0] >= 'A' && run[0] <= 'Z' : first_capitals > 0;
      for (size_t k = 0; k < term.size(); ++k)
        if ((all || (first && k == 0)) && term[k] >= 'a' && term[k] <= 'z') term[k] = static_cast<char>(term[k] - 32);
      r.Output += term;
      r.WordsSeen += run + "|" + term + "|" + stored + "\n";
      r.Words += words;
      r.Found += words;
      i += n - 1;
    } else {
      append(c);
    }
  }
  flush();
  for (const auto& u : unknown) r.Unknown += u.first + "=" + std::to_string(u.second) + " ";
  return r;
}

// The same for UTF-8 text, one character at a time: the plain form of what
// the UTF-8 path does, from the same letter model.
inline Translated ReferenceTranslateUtf8(const Dictionary& dict, LangId source, LangId dest, const std::string& in,
                                         const TextModes& modes) {
  const std::string delimiters = " ,;:.?!()-+*/=\"<>0123456789";
  const bool lf_text = modes.Eol == EolMode::kLf, keep = modes.Case == CaseMode::kKeep;
  struct Char {
    std::string Bytes;
    int32_t Code;
    bool Apostrophe;
  };
  Translated r;
  std::vector<Char> word;
  std::vector<std::pair<std::string, uint64_t>> unknown;
  auto fold = [](const Char& c) {
    if (c.Apostrophe) return std::string("'");
    if (c.Code < 0) return c.Bytes;
    char b[4];
    return std::string(b, WriteUtf8(FoldChar(c.Code), b));
  };
  auto shown = [&](const std::vector<Char>& w) {
    std::string s;
    for (const Char& c : w) s += keep || c.Apostrophe ? c.Bytes : fold(c);
    return s;
  };
  auto key_of = [&](const std::vector<Char>& w) {
    std::string s;
    for (const Char& c : w) s += fold(c);
    return s;
  };
  auto raise = [&](std::string_view term, size_t first_n) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < term.size(); ++chars) {
      Utf8Char c = ReadUtf8(reinterpret_cast<const unsigned char*>(term.data()) + i, term.size() - i);
      if (c.Length == 0) c = Utf8Char{};
      if (c.Code >= 0 && chars < first_n) {
        char b[4];
        out.append(b, WriteUtf8(RaiseChar(c.Code), b));
      } else {
        out.append(term.substr(i, c.Length));
      }
      i += c.Length;
    }
    return out;
  };
  auto styled = [&](std::string_view term, const std::vector<Char>& w) {
    size_t capitals = 0, smalls = 0;
    for (const Char& c : w) {
      capitals += c.Code >= 0 && IsCapitalChar(c.Code);
      smalls += c.Code >= 0 && IsSmallChar(c.Code);
    }
    bool first_capital = w[0].Code >= 0 && IsCapitalChar(w[0].Code);
    bool all = keep && capitals >= 2 && smalls == 0;
    bool first = keep ? first_capital : capitals > 0;
    size_t n = all ? term.size() : first ? (dest == kDutch && term.substr(0, 2) == "ij" ? 2 : 1) : 0;
    return raise(term, n);
  };
  auto lookup = [&](const std::string& key) {
    for (uint64_t row = 0; row < dict.Rows.size(); ++row) {
      std::string_view t = dict.Rows[row].Term(source).View();
      size_t p = t.find('/');
      if (p != std::string_view::npos) {
        if (key == t.substr(0, p) || key == t.substr(p + 1)) return row;
      } else if (key == t) {
        return row;
      }
    }
    return kNoRow;
  };
  auto as_read = [](const std::vector<Char>& w) {
    std::string s;
    for (const Char& c : w) s += c.Bytes;
    return s;
  };
  // The word events' form: the word as read, its output, its stored term or "?".
  auto seen = [&](const std::vector<Char>& w, size_t out_at, uint64_t row) {
    r.WordsSeen += as_read(w) + "|" + r.Output.substr(out_at) + "|" +
                   (row == kNoRow ? std::string("?") : std::string(dict.Rows[row].Term(dest).View())) + "\n";
  };
  std::function<void(const std::vector<Char>&)> whole = [&](const std::vector<Char>& w) {
    ++r.Words;
    std::string key = key_of(w);
    uint64_t row = lookup(key);
    const size_t out_at = r.Output.size();
    if (row != kNoRow) {
      ++r.Found;
      r.Output += styled(dict.Rows[row].Term(dest).View(), w);
      seen(w, out_at, row);
      return;
    }
    // Split after the first apostrophe whose part before it a row lists.
    for (size_t k = 0; k + 1 < w.size(); ++k) {
      if (!w[k].Apostrophe && w[k].Code != '\'') continue;
      std::vector<Char> head(w.begin(), w.begin() + k + 1), rest(w.begin() + k + 1, w.end());
      row = lookup(key_of(head));
      if (row == kNoRow) continue;
      ++r.Found;
      std::string_view term = dict.Rows[row].Term(dest).View();
      r.Output += styled(term, head);
      seen(head, out_at, row);
      bool apostrophe_end = !term.empty() && (term.back() == '\'' ||
                                              (term.size() >= 3 && term.substr(term.size() - 3) == "\xE2\x80\x99"));
      if (!term.empty() && !apostrophe_end) r.Output += ' ';
      whole(rest);
      return;
    }
    if (modes.CollectUnknown && key.size() > kTermCapacity) {
      ++r.LongUnknown;
    } else if (modes.CollectUnknown) {
      auto it = std::find_if(unknown.begin(), unknown.end(), [&](const auto& u) { return u.first == key; });
      if (it == unknown.end())
        unknown.emplace_back(key, 1);
      else
        ++it->second;
    }
    r.Output += shown(w);
    seen(w, out_at, kNoRow);
  };
  auto flush = [&] {
    if (word.empty()) return;
    if (word.size() > kTermCapacity) {
      ++r.Words;
      if (modes.CollectUnknown) ++r.LongUnknown;
      r.Output += shown(word);
      r.WordsSeen += "L\n";
    } else {
      whole(word);
    }
    word.clear();
  };
  auto lone_cr = [&] {
    r.Console += "Error: linefeed " + std::to_string(r.Lines) + "\r\n";
    r.LoneCrAt.push_back(r.Output.size());
  };
  auto read = [&](size_t i) {
    Utf8Char c = ReadUtf8(reinterpret_cast<const unsigned char*>(in.data()) + i, in.size() - i);
    if (c.Length == 0) c = Utf8Char{};
    return c;
  };
  auto is_word = [&](const Utf8Char& c) {
    if (c.Code < 0) return true;
    if (c.Code < 0x80) {
      char b = static_cast<char>(c.Code);
      if (b == '\r' || (lf_text && b == '\n')) return false;
      return b == '\0' || delimiters.find(b) == std::string::npos;
    }
    return IsLetterOrMark(c.Code);
  };
  const bool phrases = dict.Directive.phrases;
  auto line_end = [&](size_t i) { return in[i] == (lf_text ? '\n' : '\r'); };
  // The word at I (a word's start): its characters, as the loop below reads them; gives its end.
  auto read_word = [&](size_t i, std::vector<Char>& w) {
    while (i < in.size()) {
      Utf8Char c = read(i);
      if (c.Code >= 0x80 || c.Code < 0) {
        bool apostrophe =
            c.Code == kRightQuote && !w.empty() && i + c.Length < in.size() && is_word(read(i + c.Length));
        if (c.Code >= 0 && !apostrophe && !IsLetterOrMark(c.Code)) break;
        w.push_back({in.substr(i, c.Length), c.Code, apostrophe});
      } else {
        if (!is_word(c)) break;
        w.push_back({in.substr(i, 1), c.Code, false});
      }
      i += c.Length;
    }
    return i;
  };
  // With phrases, at a word's start: the longest run of two words or more
  // that a row offers, written; else, for a word that no row offers whole,
  // the first elision a row lists, written, its rest read as a word's start.
  // Gives where the text goes on, or npos for the word as any word.
  auto run_at = [&](size_t i) -> size_t {
    std::vector<Char> first;
    const size_t first_end = read_word(i, first);
    if (first.empty() || first.size() > kTermCapacity) return std::string::npos;
    std::vector<size_t> ends{first_end};
    std::vector<std::string> keys{key_of(first)};
    std::vector<Char> all = first;  // every word's characters, for kept capitals
    std::vector<size_t> all_upto{all.size()};
    size_t chars = first.size(), j = first_end;
    while (chars < kTermCapacity) {
      std::string gap;
      size_t k = j, gap_chars = 0;
      while (k < in.size() && !line_end(k)) {
        Utf8Char c = read(k);
        if (is_word(c)) break;
        gap += in.substr(k, c.Length);
        ++gap_chars;
        k += c.Length;
      }
      if (gap_chars == 0 || k == in.size() || line_end(k)) break;
      std::vector<Char> w;
      const size_t e = read_word(k, w);
      chars += gap_chars + w.size();
      if (chars > kTermCapacity) break;
      keys.push_back(keys.back() + gap + key_of(w));
      ends.push_back(e);
      all.insert(all.end(), w.begin(), w.end());
      all_upto.push_back(all.size());
      j = e;
    }
    for (size_t m = keys.size() - 1; m >= 1; --m) {
      const uint64_t row = lookup(keys[m]);
      if (row == kNoRow) continue;
      const std::string read_text = in.substr(i, ends[m] - i);
      if (!lf_text && !r.BareLf && read_text.find('\n') != std::string::npos) {
        r.BareLf = true;
        r.BareLfAfterCrs = r.LoneCrAt.size();
      }
      const std::string_view stored = dict.Rows[row].Term(dest).View();
      const std::vector<Char> styled_by = keep ? std::vector<Char>(all.begin(), all.begin() + all_upto[m]) : first;
      const std::string term = styled(stored, styled_by);
      r.Output += term;
      r.WordsSeen += read_text + "|" + term + "|" + std::string(stored) + "\n";
      r.Words += m + 1;
      r.Found += m + 1;
      return ends[m];
    }
    if (lookup(keys[0]) != kNoRow) return std::string::npos;
    size_t head_bytes = 0;
    for (size_t k = 0; k + 1 < first.size(); ++k) {
      head_bytes += first[k].Bytes.size();
      if (!first[k].Apostrophe && first[k].Code != '\'') continue;
      std::vector<Char> head(first.begin(), first.begin() + k + 1);
      const uint64_t row = lookup(key_of(head));
      if (row == kNoRow) continue;
      const std::string read_text = in.substr(i, head_bytes);
      if (!lf_text && !r.BareLf && read_text.find('\n') != std::string::npos) {
        r.BareLf = true;
        r.BareLfAfterCrs = r.LoneCrAt.size();
      }
      ++r.Words;
      ++r.Found;
      const std::string_view term = dict.Rows[row].Term(dest).View();
      const size_t out_at = r.Output.size();
      r.Output += styled(term, head);
      seen(head, out_at, row);
      bool apostrophe_end = !term.empty() && (term.back() == '\'' ||
                                              (term.size() >= 3 && term.substr(term.size() - 3) == "\xE2\x80\x99"));
      if (!term.empty() && !apostrophe_end) r.Output += ' ';
      return i + head_bytes;
    }
    return std::string::npos;
  };
  for (size_t i = 0; i < in.size();) {
    if (phrases && word.empty() && !line_end(i) && is_word(read(i))) {
      const size_t next = run_at(i);
      if (next != std::string::npos) {
        i = next;
        continue;
      }
      // The word as any word: its characters, then what ends it.
      std::vector<Char> w;
      const size_t e = read_word(i, w);
      const std::string read_text = in.substr(i, e - i);
      if (!lf_text && !r.BareLf && read_text.find('\n') != std::string::npos) {
        r.BareLf = true;
        r.BareLfAfterCrs = r.LoneCrAt.size();
      }
      word = w;
      i = e;
      continue;
    }
    Utf8Char c = read(i);
    if (c.Code >= 0x80 || c.Code < 0) {
      std::string bytes = in.substr(i, c.Length);
      bool apostrophe =
          c.Code == kRightQuote && !word.empty() && i + c.Length < in.size() && is_word(read(i + c.Length));
      if (c.Code < 0 || apostrophe || IsLetterOrMark(c.Code)) {
        word.push_back({bytes, c.Code, apostrophe});
      } else {
        flush();
        r.Output += bytes;
      }
      i += c.Length;
      continue;
    }
    char b = in[i];
    if ((b != '\0' && delimiters.find(b) != std::string::npos) || (lf_text && b == '\r')) {
      flush();
      r.Output += b;
      ++i;
    } else if (lf_text && b == '\n') {
      ++r.Lines;
      flush();
      r.Output += b;
      ++i;
    } else if (b == '\r' && !lf_text) {
      ++i;
      if (i == in.size()) {
        lone_cr();
        flush();
      } else if (in[i] == '\n') {
        ++r.Lines;
        flush();
        ++i;
      } else {
        lone_cr();
        flush();
        // An ASCII byte after a lone CR begins the next word, whatever it is
        // (with phrases, a word's byte as any word begins, perhaps a phrase).
        if (static_cast<unsigned char>(in[i]) < 0x80 && !(phrases && is_word(read(i)))) {
          word.push_back({in.substr(i, 1), static_cast<unsigned char>(in[i]), false});
          ++i;
        }
      }
      r.Output += "\r\n";
    } else {
      if (b == '\n' && !lf_text && !r.BareLf) {
        r.BareLf = true;
        r.BareLfAfterCrs = r.LoneCrAt.size();
      }
      word.push_back({in.substr(i, 1), static_cast<unsigned char>(b), false});
      ++i;
    }
  }
  flush();
  for (const auto& u : unknown) r.Unknown += u.first + "=" + std::to_string(u.second) + " ";
  return r;
}
