// Names as the console shows them.
#pragma once

#include <string>
#include <string_view>

// NAME with every control byte (0 to 31, and 127) shown as '?', so that a
// file name cannot send escapes to the terminal. The file itself is opened
// by its name as given.
std::string PrintableName(std::string_view name);
