// Reads the fixed-column dictionary file into the table.
#pragma once

#include <string_view>

#include "dictionary/table.h"
#include "platform/fault.h"
#include "platform/file.h"

constexpr size_t kDictLineCapacity = 64;  // characters of a line that count

// Makes the row that one dictionary line (at most 64 characters) gives.
DictEntry ParseDictLine(std::string_view line);

// Reads FILE to the end of its text (end of file or byte 26) and appends a row
// for every line that is neither empty nor a comment. False, with FAULT set,
// when a read fails or the memory for the rows (from DICT's source) cannot be had.
bool LoadDictionary(File& file, Dictionary& dict, Fault& fault);
