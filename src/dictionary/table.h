// The in-memory dictionary: one row a word, its term in each language.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "dictionary/directives.h"
#include "dictionary/lang.h"
#include "platform/blocks.h"

// The most bytes a term holds: a column is 16 bytes wide.
constexpr size_t kTermCapacity = 16;

// The most bytes of one UTF-8 character, and so of a term of 16 characters,
// which a dictionary whose columns count characters may hold.
constexpr size_t kMostCharBytes = 4;
constexpr size_t kWideTermBytes = kTermCapacity * kMostCharBytes;

// A term of at most 64 bytes (16 but for a dictionary of UTF-8 columns); the
// bytes after it are zero, so a short term can be compared as two 64-bit words.
struct TermText {
  char Bytes[kWideTermBytes] = {};
  uint8_t Length = 0;

  std::string_view View() const { return std::string_view(Bytes, Length); }
};

// Stores TEXT in TERM, keeping its first CAPACITY bytes: 16, or 64 for a
// term of UTF-8 columns.
inline void SetTerm(TermText& term, std::string_view text, size_t capacity = kTermCapacity) {
  term = TermText{};
  term.Length = static_cast<uint8_t>(text.size() < capacity ? text.size() : capacity);
  if (term.Length > 0) std::memcpy(term.Bytes, text.data(), term.Length);
}

// One row of the dictionary: a term in each language.
struct DictEntry {
  TermText Terms[kLangCount];  // in LangId order: Dutch, French, English

  const TermText& Term(LangId lang) const { return Terms[lang - 1]; }
};

// Every row of a dictionary file.
struct Dictionary {
  // In the order of their lines in the file; the index takes its memory from
  // the same source.
  BlockArray<DictEntry> Rows;
  Directives Directive;  // what its ";lexivert:" lines before the first row ask for

  uint64_t DictCount() const { return Rows.size(); }
};
