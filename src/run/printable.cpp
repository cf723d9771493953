/*
 * Masks control bytes in a copy, one '?' for each byte.
 */
#include "run/printable.h"

std::string PrintableName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    // Where char is signed, bytes from 128 up are negative and would count as below 32 without
    // this cast.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = '?';
  }
  return shown;
}
