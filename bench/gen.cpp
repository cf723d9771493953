// Deterministic benchmark data: two CR LF texts and dictionaries whose words
// occur in them.
//   gen text BYTES    English-like words, some very long lines, to standard output
//   gen prose BYTES   words shaped like English prose, lines of about 70 bytes
//   gen dict ROWS     a dictionary of ROWS rows, to standard output
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr size_t kVocabulary = 200000;

uint64_t g_state = 0x5EED2026u;

uint64_t Next() {  // splitmix64
  uint64_t z = (g_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Word I of the vocabulary: a pronounceable run of 2 to 12 letters, the same every run.
std::string Word(size_t i) {
  static const char* kSyllables[] = {"ka", "to",  "re", "mi", "an", "el", "sto", "ur", "in", "ve", "lo", "ha",
                                     "be", "ing", "th", "or", "de", "ma", "ni",  "se", "wa", "pe", "ly", "co"};
  std::string w;
  size_t n = i;
  do {
    w += kSyllables[n % 24];
    n /= 24;
  } while (n > 0 && w.size() < 11);
  return w;
}

// A rank below N drawn from a Zipf-like law, so that a few words are very common.
size_t ZipfRank(size_t n = kVocabulary) {
  double u = (Next() >> 11) * (1.0 / 9007199254740992.0);
  return static_cast<size_t>(std::pow(static_cast<double>(n), u)) - 1;
}

// Standard output cut to exactly BYTES bytes, the last two a line end.
struct Sink {
  size_t body = 0;  // the bytes before the final line end
  size_t written = 0;
  std::string out;
};

bool Full(const Sink& sink) { return sink.written >= sink.body; }

// Writes the pending text out once a megabyte of it has gathered.
void Flush(Sink& sink) {
  if (sink.out.size() < (1 << 20)) return;
  size_t n = std::min(sink.out.size(), sink.body - sink.written);
  fwrite(sink.out.data(), 1, n, stdout);
  sink.written += n;
  sink.out.clear();
}

// Writes the rest of the body, then the line end.
void Finish(Sink& sink) {
  sink.out.resize(sink.body - sink.written);
  // A cut through a line end would leave a CR without its LF.
  if (!sink.out.empty() && sink.out.back() == '\r') sink.out.back() = '.';
  sink.out += "\r\n";
  fwrite(sink.out.data(), 1, sink.out.size(), stdout);
}

void Text(size_t bytes) {
  if (bytes < 2) return;
  Sink sink;
  sink.body = bytes - 2;
  std::string& out = sink.out;
  size_t line = 0;
  size_t line_limit = 40 + Next() % 120;
  bool sentence_start = true;
  while (!Full(sink)) {
    std::string w = Word(ZipfRank());
    uint64_t r = Next();
    if (sentence_start || r % 17 == 0) w[0] = static_cast<char>(w[0] - 32);
    if (r % 97 == 0)
      for (char& c : w) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (r % 23 == 0) w = std::to_string(Next() % 10000);
    out += w;
    sentence_start = false;
    uint64_t p = (r >> 8) % 100;
    if (p < 6)
      out += ", ";
    else if (p < 10)
      out += ". ", sentence_start = true;
    else if (p < 11)
      out += "; ";
    else if (p < 12)
      out += " (x) ";
    else if (p < 13)
      out += "-";
    else
      out += " ";
    line += w.size() + 1;
    if (line >= line_limit) {
      out += "\r\n";
      line = 0;
      // Mostly short lines, now and then a very long one.
      line_limit = r % 50 == 0 ? 2000 + Next() % 4000 : 40 + Next() % 120;
    }
    Flush(sink);
  }
  Finish(sink);
}

// Prose draws half its words from the first kKnown words, which every
// dictionary of kKnown rows or more holds, and half from words that no
// dictionary holds: each of those has a letter the dictionaries never use.
constexpr size_t kKnown = 10000;

// A word no dictionary holds, mostly short, as English function words are.
std::string UnknownWord() {
  static const char* kForeign[] = {"fa", "jo", "qu", "zi", "ex", "fu", "ja", "ze",
                                   "ox", "if", "az", "jy", "fo", "xa", "ju", "fe"};
  uint64_t r = Next();
  size_t syllables = r % 20 < 7 ? 1 : r % 20 < 16 ? 2 : 3;
  std::string w;
  for (size_t i = 0; i < syllables; ++i) w += kForeign[(r >> (8 + 4 * i)) % 16];
  if ((r >> 40) % 60 == 0) w += "'s";
  return w;
}

void Prose(size_t bytes) {
  if (bytes < 2) return;
  Sink sink;
  sink.body = bytes - 2;
  std::string& out = sink.out;
  constexpr size_t kWidth = 72;  // lines are filled up to this many bytes
  size_t line = 0;
  bool sentence_start = true, in_parens = false, joined = false;
  while (!Full(sink)) {
    uint64_t r = Next();
    std::string w;
    if (r % 50 == 0)
      w = (r >> 8) % 3 == 0 ? std::to_string(1700 + (r >> 16) % 330) : std::to_string((r >> 16) % 100);
    else
      w = (r >> 6) % 2 == 0 ? Word(ZipfRank(kKnown)) : UnknownWord();
    if (sentence_start || (r >> 12) % 36 == 0) w[0] = static_cast<char>(w[0] >= 'a' && w[0] <= 'z' ? w[0] - 32 : w[0]);
    sentence_start = false;
    if (!in_parens && (r >> 20) % 150 == 0) w = "(" + w, in_parens = true;
    uint64_t p = (r >> 24) % 1000;
    if (in_parens && (r >> 34) % 4 == 0)
      w += ")", in_parens = false;
    else if (p < 60)
      w += ",";
    else if (p < 108)
      w += ".", sentence_start = true;
    else if (p < 113)
      w += "?", sentence_start = true;
    else if (p < 116)
      w += "!", sentence_start = true;
    else if (p < 120)
      w += ";";
    else if (p < 123)
      w += ":";
    if (joined)
      ;  // the hyphen before this word is its delimiter
    else if (line > 0 && line + 1 + w.size() > kWidth)
      out += "\r\n", line = 0;
    else if (line > 0)
      out += " ", ++line;
    out += w;
    line += w.size();
    joined = p >= 123 && p < 131 && w.back() >= 'a';
    if (joined) out += "-", ++line;
    Flush(sink);
  }
  Finish(sink);
}

void Dict(size_t rows) {
  std::printf("; benchmark dictionary of %zu rows\r\n", rows);
  for (size_t i = 0; i < rows; ++i) {
    const std::string word = Word(i);
    std::string en = word;
    // Every tenth row offers an alternative from beyond the table's own words.
    std::string alt = Word(i + rows);
    if (i % 10 == 0 && en.size() + 1 + alt.size() <= 16) en += "/" + alt;
    std::string nl(word.rbegin(), word.rend());
    std::printf("%-15.15s %-16.16s%s\r\n", nl.c_str(), (word + "e").c_str(), en.c_str());
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "text") == 0) return Text(std::strtoull(argv[2], nullptr, 10)), 0;
  if (argc == 3 && std::strcmp(argv[1], "prose") == 0) return Prose(std::strtoull(argv[2], nullptr, 10)), 0;
  if (argc == 3 && std::strcmp(argv[1], "dict") == 0) return Dict(std::strtoull(argv[2], nullptr, 10)), 0;
  std::fprintf(stderr, "usage: gen text BYTES | gen prose BYTES | gen dict ROWS\n");
  return 2;
}
