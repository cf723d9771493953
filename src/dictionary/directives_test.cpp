/*
 * Runs a table of lines through ReadDirectiveLine and checks the returned value and both flags
 * against each row.
 */
#include "dictionary/directives.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TEST(ReadDirectiveLine, NamesTheModes) {
  struct Case {
    std::string Line;
    bool Directive, Utf8, Phrases;
  } cases[] = {
      {";lexivert: phrases", true, false, true},
      {";lexivert: utf-8 phrases", true, true, true},
      {";lexivert:phrases", true, false, true},
      {";lexivert:  phrases\tutf-8  ", true, true, true},
      {";lexivert: unknown-word phrases", true, false, true},  // a word it does not know is passed over
      {";lexivert:", true, false, false},
      {";lexivert: phrase", true, false, false},
      {";lexivert: PHRASES", true, false, false},  // the words are in lower case
      {"; lexivert: phrases", false, false, false},
      {";Lexivert: phrases", false, false, false},
      {"; a comment", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    // Fresh for each row: the reader sets flags but does not clear them, so a true would carry
    // into the next row.
    Directives d;
    // EXPECT lets the later rows run after a mismatch, and the streamed line tells which row
    // failed.
    EXPECT_EQ(ReadDirectiveLine(c.Line, &d), c.Directive) << c.Line;
    EXPECT_EQ(d.utf8, c.Utf8) << c.Line;
    EXPECT_EQ(d.phrases, c.Phrases) << c.Line;
  }
}
}  // namespace
