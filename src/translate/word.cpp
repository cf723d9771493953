/*
 * Ends a gathered word: writes the matching row's term or the word itself, counts it and resets
 * the state for the next.
 */
#include "translate/word.h"

void EmitTranslation(Translation& t, const DictEntry& row) {
  const TermText& d = row.Term(t.DestLang);
  // An empty term skips this branch, where its length less one would wrap; 'h' (104) goes out as
  // 'H' (72).
  if (t.CapitalFlag && d.Length > 0 && d.Bytes[0] >= 'a' && d.Bytes[0] <= 'z') {
    OutByte(*t.Out, static_cast<char>(d.Bytes[0] - 32));
    OutWrite(*t.Out, d.Bytes + 1, d.Length - 1u);
  } else {
    OutWrite(*t.Out, d.Bytes, d.Length);
  }
  t.FoundFlag = true;
}

void FlushWord(Translation& t) {
  if (t.WordLength == 0) return;
  ++t.WordsProcessed;
  // Cleared first, since EmitTranslation only ever sets it.
  t.FoundFlag = false;
  if (t.WordLength <= kTermCapacity) {
    uint64_t row = FindWord(*t.Index, t.CurrentWord, t.WordLength);
    if (row != kNoRow)
      EmitTranslation(t, t.Dict->Rows[row]);
    else
      OutWrite(*t.Out, t.CurrentWord, t.WordLength);
  }
  if (t.FoundFlag) ++t.WordsFound;
  // Leaves no tail of this word behind a shorter next one.
  std::memset(t.CurrentWord, 0, kTermCapacity);
  t.WordLength = 0;
  t.CapitalFlag = false;
}
