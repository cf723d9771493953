// The review page: one self-contained HTML file (no script, no link to
// anything, its style inline) that shows the text as translated, each word
// no row matched marked and titled with the word as it was read, the run's
// figures, and the unknown words with their counts.
//
// It is written as the translation goes, piece by piece in input order,
// from the word events (translate/events.h), so that its memory does not
// grow with the input. The figures are known only at the end: they come
// after the text in the file, and the page's style shows them above it.
//
// What the page shows is UTF-8. Text bytes that are valid UTF-8 are written
// as they are; a byte that is not part of a valid UTF-8 sequence is read as
// Windows-1252 (what a browser takes a Latin-1 text to be) and written as
// that letter, U+FFFD for the five bytes it leaves undefined, and counted
// on the page. A valid sequence that HTML does not allow in a page (a C1
// control, a noncharacter) is written as U+FFFD. & < > and " are written as
// their references; a control byte is shown as its picture (U+2400 on,
// U+2421 for DEL), but for TAB and LF in the text; a CR LF line end is a
// line end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "run/unknown_list.h"
#include "translate/events.h"
#include "translate/unknown.h"

// A page being written: its bytes are gathered and handed to Sink in
// stretches of up to 64 KiB.
struct ReviewPage {
  ListSink Sink;
  bool Failed = false;         // a write to Sink failed; nothing more is written
  uint64_t NotUtf8 = 0;        // text bytes shown as Windows-1252
  unsigned char Held[4] = {};  // the start of a UTF-8 sequence that the next bytes may end
  size_t HeldCount = 0;
  bool HeldCr = false;  // the text's last byte was a CR, which an LF after it makes a line end
  size_t Length = 0;
  char Buffer[64 * 1024];
};

// What the page's head tells: the names are shown as given.
struct ReviewHead {
  std::string InputName;
  std::string DictionaryName;
  LangId Source = 0;
  LangId Dest = 0;
};

// The run's figures, as its closing report shows them.
struct ReviewFigures {
  uint64_t Lines = 0;
  uint64_t Words = 0;
  uint64_t Found = 0;
};

// Writes the page's head and opens its text.
void StartReviewPage(ReviewPage& page, const ReviewHead& head);

// Writes a piece's output OUT (N bytes) with the words of EVENTS that no row
// matched marked.
void AddReviewPiece(ReviewPage& page, const char* out, size_t n, const WordEvents& events);

// Ends the text and writes the figures and the unknown words of WORDS, ranked
// as the list ranks them (in place, on POOL's threads when it is started),
// then hands the rest to the sink. False when the sink failed, now or before.
bool EndReviewPage(ReviewPage& page, const ReviewFigures& figures, SharedUnknown& words, WorkerPool* pool);

// For tests: the N bytes at P escaped as the page's text (AS_TEXT) or as an
// attribute's value, on their own.
std::string EscapedForReview(const char* p, size_t n, bool as_text);
