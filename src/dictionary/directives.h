// The ";lexivert:" comment lines a dictionary may open with: they name modes
// its rows are written for, as comments that older readers skip.
#pragma once

#include <string_view>

// The modes a dictionary's directives name.
struct Directives {
  bool utf8 = false;     // "utf-8": columns counted in characters, the text read as UTF-8
  bool phrases = false;  // "phrases": terms of several words
};

// True when LINE (without its line end) is a ";lexivert:" comment; sets the flags of the words it names.
bool ReadDirectiveLine(std::string_view line, Directives* into);

// The words of a directive LINE (ReadDirectiveLine true), one after another:
// calls EACH(word, column from 1) for each.
template <typename Each>
void ForEachDirectiveWord(std::string_view line, Each&& each);

// The same for the words that name no mode.
template <typename Each>
void ForEachUnknownDirective(std::string_view line, Each&& each);

// Whether WORD names a mode.
bool IsDirectiveWord(std::string_view word);

constexpr std::string_view kDirectivePrefix = ";lexivert:";

template <typename Each>
void ForEachDirectiveWord(std::string_view line, Each&& each) {
  size_t at = kDirectivePrefix.size();
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t') {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    each(line.substr(at, end - at), at + 1);
    at = end;
  }
}

template <typename Each>
void ForEachUnknownDirective(std::string_view line, Each&& each) {
  ForEachDirectiveWord(line, [&](std::string_view word, size_t column) {
    if (!IsDirectiveWord(word)) each(word, column);
  });
}
