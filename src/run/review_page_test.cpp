#include "run/review_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const std::string kFffd = "\xEF\xBF\xBD";

TEST(ReviewPage, Escapes) {
  struct Case {
    std::string In, Text, Attribute;
  } cases[] = {
      {"plain words", "plain words", "plain words"},
      {"a&b <c> \"d\"", "a&amp;b &lt;c&gt; &quot;d&quot;", "a&amp;b &lt;c&gt; &quot;d&quot;"},
      // Line ends: CR LF is a line end; a CR alone, and every control byte
      // but TAB and LF in the text, is its picture.
      {"a\r\nb", "a\nb",
       "a\xE2\x90\x8D\xE2\x90\x8A"
       "b"},
      {"a\rb\r",
       "a\xE2\x90\x8D"
       "b\xE2\x90\x8D",
       "a\xE2\x90\x8D"
       "b\xE2\x90\x8D"},
      {"a\tb\nc", "a\tb\nc",
       "a\xE2\x90\x89"
       "b\xE2\x90\x8A"
       "c"},
      {std::string("\x01\x1b\x7f\0", 4), "\xE2\x90\x81\xE2\x90\x9B\xE2\x90\xA1\xE2\x90\x80",
       "\xE2\x90\x81\xE2\x90\x9B\xE2\x90\xA1\xE2\x90\x80"},
      // Valid UTF-8 as it is, but what a page may not hold.
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"\xC2\x85|\xEF\xB7\x90|\xEF\xBF\xBE|\xF4\x8F\xBF\xBF", kFffd + "|" + kFffd + "|" + kFffd + "|" + kFffd,
       kFffd + "|" + kFffd + "|" + kFffd + "|" + kFffd},
      // Bytes that are not UTF-8 read as Windows-1252: a Latin-1 letter, its
      // own letters at 0x80 and 0x9F, and U+FFFD where it has none.
      {"caf\xE9", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"\x80\x9F\x81", "\xE2\x82\xAC\xC5\xB8" + kFffd, "\xE2\x82\xAC\xC5\xB8" + kFffd},
      // An overlong form, a surrogate, a cut sequence: each byte on its own.
      {"\xC0\xAF", "\xC3\x80\xC2\xAF", "\xC3\x80\xC2\xAF"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"\xE2\x82 x\xE2", "\xC3\xA2\xE2\x80\x9A x\xC3\xA2", "\xC3\xA2\xE2\x80\x9A x\xC3\xA2"},
      {"\xF4\x90\x80\x80", "\xC3\xB4" + kFffd + "\xE2\x82\xAC\xE2\x82\xAC",
       "\xC3\xB4" + kFffd + "\xE2\x82\xAC\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapedForReview(c.In.data(), c.In.size(), true), c.Text) << c.In;
    EXPECT_EQ(EscapedForReview(c.In.data(), c.In.size(), false), c.Attribute) << c.In;
  }
}

// A letter of four bytes, or a byte shown as three, that comes where the
// page's buffer has less room left is written after a flush, not past the
// buffer's end.
TEST(ReviewPage, TheBufferEdge) {
  for (size_t before = 65536 - 5; before <= 65536; ++before) {
    for (std::string tail : {"\xF0\x9F\x98\x80", "\xE9", "\x01", "&quot"}) {
      std::string in = std::string(before, 'a') + tail;
      std::string want = std::string(before, 'a') + EscapedForReview(tail.data(), tail.size(), true);
      EXPECT_EQ(EscapedForReview(in.data(), in.size(), true), want) << before;
    }
  }
}

// A page's text as AddReviewPiece writes it, piece by piece, into a string.
struct PageText {
  std::string Bytes;
  ReviewPage Page;
  PageText() {
    Page.Sink.Ctx = &Bytes;
    Page.Sink.Write = [](void* ctx, const char* p, size_t n) {
      static_cast<std::string*>(ctx)->append(p, n);
      return true;
    };
    StartReviewPage(Page, ReviewHead{"in.txt", "dictiona.txt", ColumnLangTable[2], ColumnLangTable[0]});
  }
};

// Adds the piece OUT with the unknown words given as (output offset, length, as read).
void AddPiece(ReviewPage& page, const std::string& out,
              std::initializer_list<std::tuple<size_t, size_t, std::string>> unknown) {
  WordEvents events;
  for (const auto& [at, length, read] : unknown) NoteWord(events, at, length, read.data(), read.size(), nullptr, 0);
  AddReviewPiece(page, out.data(), out.size(), events);
}

// What the text of the page holds once it is ended; the figures and the rest after it are cut off.
std::string TextOf(PageText& t) {
  SharedUnknown none;
  EndReviewPage(t.Page, ReviewFigures{}, none, nullptr);
  size_t start = t.Bytes.find("<pre>\n") + 6;
  return t.Bytes.substr(start, t.Bytes.find("</pre>") - start);
}

// A UTF-8 letter or a CR LF that a piece's end cuts in two stays whole; the
// words are marked where the events say, titled as they were read.
TEST(ReviewPage, PiecesAndMarks) {
  PageText t;
  AddPiece(t.Page, "de zebra caf\xC3", {{3, 5, "Zebra"}});
  AddPiece(t.Page, "\xA9\r", {});
  AddPiece(t.Page, "\nx&y \"z\"", {{1, 3, "X&Y"}, {6, 1, "Z"}});
  EXPECT_EQ(TextOf(t),
            "de <mark title=\"Zebra\">zebra</mark> caf\xC3\xA9\n<mark title=\"X&amp;Y\">x&amp;y</mark> "
            "&quot;<mark title=\"Z\">z</mark>&quot;");
  EXPECT_EQ(t.Page.NotUtf8, 0u);
}

// A CR that ends the text, and bytes that begin a sequence no piece ends,
// are told once the page ends; the bytes are counted as not UTF-8.
TEST(ReviewPage, WhatTheEndCutsOff) {
  PageText t;
  AddPiece(t.Page, "a\r", {});
  AddPiece(t.Page, "b\xF0\x9F", {});
  EXPECT_EQ(TextOf(t),
            "a\xE2\x90\x8D"
            "b\xC3\xB0\xC5\xB8");
  EXPECT_EQ(t.Page.NotUtf8, 2u);
}
}  // namespace
