// The three languages, their codes and the order of the dictionary's columns.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A language, as the columns of a row are numbered.
using LangId = uint8_t;  // 1 Dutch, 2 French, 3 English

enum : LangId { kDutch = 1, kFrench = 2, kEnglish = 3 };
constexpr int kLangCount = 3;

// The codes one after another in LangId order, two characters each.
constexpr char LangCodeTable[] = "NLFREN";
// The LangId values in code order; also the language of each dictionary column.
constexpr LangId ColumnLangTable[kLangCount] = {kDutch, kFrench, kEnglish};

// The LangId whose code is exactly TEXT (case counts), or nothing.
std::optional<LangId> LangIdFromCode(std::string_view text);

// The two characters of LANG's code.
inline std::string_view LangCode(LangId lang) { return std::string_view(LangCodeTable + 2 * (lang - 1), 2); }
