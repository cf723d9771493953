// Deterministic benchmark data: an English-like CR LF text and dictionaries
// whose words occur in it.
//   gen text BYTES   the text, to standard output
//   gen dict ROWS    a dictionary of ROWS rows, to standard output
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

// A rank drawn from a Zipf-like law, so that a few words are very common.
size_t ZipfRank() {
  double u = (Next() >> 11) * (1.0 / 9007199254740992.0);
  return static_cast<size_t>(std::pow(static_cast<double>(kVocabulary), u)) - 1;
}

void Text(size_t bytes) {
  std::string out;
  out.reserve(1 << 20);
  size_t written = 0, line = 0;
  size_t line_limit = 40 + Next() % 120;
  bool sentence_start = true;
  if (bytes < 2) return;
  const size_t body = bytes - 2;  // the text ends with a line end
  while (written < body) {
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
    if (out.size() >= (1 << 20)) {
      size_t n = std::min(out.size(), body - written);
      fwrite(out.data(), 1, n, stdout);
      written += n;
      out.clear();
    }
  }
  out.resize(body - written);
  // A cut through a line end would leave a CR without its LF.
  if (!out.empty() && out.back() == '\r') out.back() = '.';
  out += "\r\n";
  fwrite(out.data(), 1, out.size(), stdout);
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
  if (argc == 3 && std::strcmp(argv[1], "dict") == 0) return Dict(std::strtoull(argv[2], nullptr, 10)), 0;
  std::fprintf(stderr, "usage: gen text BYTES | gen dict ROWS\n");
  return 2;
}
