/*
 * Compares TEXT with whole two-byte slices of LangCodeTable; the matching index picks the LangId.
 */
#include "dictionary/lang.h"

std::optional<LangId> LangIdFromCode(std::string_view text) {
  for (int k = 0; k < kLangCount; ++k)
    if (text == std::string_view(LangCodeTable + 2 * k, 2)) return ColumnLangTable[k];
  return std::nullopt;
}
