// The ";lexivert:" comment lines at the head of a dictionary: the modes its
// author asks for, each named by a word.
#pragma once

#include <string_view>

// The modes a dictionary's directive lines name.
struct Directives {
  bool utf8 = false;
  bool phrases = false;
};

// True when LINE (without its line end) is a ";lexivert:" comment; sets the flags of the words it names.
bool ReadDirectiveLine(std::string_view line, Directives* into);
