// The text of a .dict.dz file. dictzip writes gzip with its own header field
// for reading chunks at random; the whole file read as gzip gives the same
// text, and a FreeDict file of a few hundred KiB takes milliseconds so.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most text a .dict.dz may hold: FreeDict's biggest hold a few tens of
// MiB, and a few KiB of gzip can hold gigabytes of zeros.
constexpr size_t kMostDictzipText = size_t{256} << 20;

// Inflates the gzip data DZ (one member or more) into TEXT. False with
// PROBLEM set ("truncated", "damaged: ...", "more than ...") when it is not
// whole gzip data or holds more than MOST bytes.
bool InflateDictzip(std::string_view dz, std::string& text, std::string& problem, size_t most = kMostDictzipText);
