// The text of a .dict.dz file. dictzip writes gzip with its own header field
// for reading chunks at random; the whole file read as gzip gives the same
// text, and a FreeDict file of a few hundred KiB takes milliseconds so.
#pragma once

#include <string>
#include <string_view>

// Inflates the gzip data DZ (one member or more) into TEXT. False with
// PROBLEM set ("truncated", "damaged: ...") when it is not whole gzip data.
bool InflateDictzip(std::string_view dz, std::string& text, std::string& problem);
