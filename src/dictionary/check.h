// Checks a dictionary file for what the loader reads differently from what
// its author most likely meant, and says so in one line per finding.
//
// Lines and rows are the loader's: a line ends at a CR (a LF right after it
// belongs to that line end), the text ends at Ctrl-Z, and lines that are
// empty or start with ";" are no rows. A finding is shown where editors and
// grep -n put it: LINE counts LFs from 1, COLUMN bytes from 1 after the last
// LF; where a LF without CR or a CR without LF lies before it, the loader's
// line and byte in it follow the message, "(line L, byte B as the loader
// counts lines, by CR)". "is shadowed by line N" names the editor's line.
//
// Each term is checked as a source term, one "/" alternative at a time. The
// findings, in the order they are written:
// - the file as a whole, at its first line: a UTF-8 byte-order mark; LF line
//   ends with no CR anywhere (the whole file is one line);
// - then line by line, in column order within a line:
//   - a LF not right after a CR (only the first one, in a file that has CRs);
//   - a Dutch term with no blank in bytes 1..16 (the row has no Dutch term),
//     with a blank first, or with more text after its blank;
//   - a French term running on from byte 32 into byte 33, an English one from
//     byte 48 into byte 49;
//   - a capital A..Z, a blank, or a byte that is never part of a word in an
//     alternative (it can never match; an apostrophe, a TAB, a LF or a byte
//     above 127 is part of a word); a term that is not valid UTF-8;
//   - an alternative repeated on both sides of its "/"; an alternative an
//     earlier row already gives in the same language (only for alternatives
//     that can match);
//   - an empty term in a row that has a term in another language;
//   - text after byte 48, that is, the first non-blank byte at byte 49 or
//     later, past the end of an English word that runs on; both the ignored
//     column (49..64) and whatever a line holds past its 64th byte count;
// - last, once: any byte after the Ctrl-Z that ends the text (a Ctrl-Z as the
//   last byte is fine).
// Without a ";lexivert: utf-8" line before the first row, a row of valid
// UTF-8 whose characters of several bytes make the byte columns read other
// terms is told at its column 1. Under it, the columns count characters, and
// each alternative is also checked against UTF-8 text: a capital of more
// bytes, a character that text reads as a delimiter, a form other than NFC;
// a word of the directive that names no mode is told.
// Under the phrases directive (";lexivert: phrases" before the first row) the
// terms are read as the loader then reads them: a term that begins and ends
// with a word's byte may hold blanks and delimiters and can match, the Dutch
// term is its whole column less its padding, and instead of the Dutch
// column's blank rule it tells a Dutch term that runs on from byte 16 into
// byte 17 (under ";lexivert: utf-8", from character 16 into character 17),
// a phrase with two blanks in a row, and a term of words that ends with a
// delimiter; a phrase of UTF-8 columns may hold wide delimiters between its
// words, which match the same characters in the text.
// The same finding for every line is made once: LF-only files, the first bare
// LF, the Ctrl-Z. Terms are shown in double quotes, with a control byte, a byte
// that is not UTF-8 or a byte-order mark as \xHH and a quote as \".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/blocks.h"

// What a check of a dictionary found: its rows and its warnings.
struct CheckSummary {
  uint64_t Rows = 0;      // the rows the loader makes of the same bytes
  uint64_t Warnings = 0;  // the finding lines written
};

// A check under way, fed the file's bytes as they come: it keeps of each line
// only what the loader keeps and what a finding shows, and of the rows what
// tells a term given earlier, in blocks from its source.
struct DictCheck;

// Begins the check of the dictionary named NAME; its findings are handed to
// EMIT (with CTX) as they are made, a batch of lines at a time, each one
// line "NAME:LINE:COLUMN: warning: MESSAGE\n". nullptr when there is no
// memory for it.
DictCheck* StartCheck(std::string_view name, const BlockSource& blocks, void (*emit)(void* ctx, std::string_view text),
                      void* ctx);

// Takes the next BYTES of the file; false, and the check is of no more use,
// when the rows do not fit in memory.
bool FeedCheck(DictCheck* check, std::string_view bytes);

// Ends the check at the end of the file: hands over the last findings and
// "NAME: N rows, W warnings\n" (singular for 1) and sets *SUMMARY; false
// when memory ran out. Frees CHECK.
bool FinishCheck(DictCheck* check, CheckSummary* summary);

// Frees a check that is not to be finished.
void AbandonCheck(DictCheck* check);

// The check of TEXT, the whole dictionary file named NAME, its findings and
// summary appended to OUT.
CheckSummary CheckDictionary(std::string_view text, std::string_view name, std::string* out);

// True when the translator can read C as part of a word (not a delimiter, not
// a CR).
bool IsWordByte(unsigned char c);
