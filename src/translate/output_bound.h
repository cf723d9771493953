// How much output a stretch of input can give, so that a piece's buffer is
// sized never to be written out on its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dictionary/table.h"

// A word's key is handled as two 64-bit words and every term is copied with
// one fixed-size copy of 16 bytes, so the term capacity is part of the hot path.
static_assert(kTermCapacity == 2 * sizeof(uint64_t), "a key is two 64-bit words");

// The most output bytes one input byte can give: a one-letter word that
// becomes a full term, and a CR after it that becomes CR LF.
constexpr size_t kMostOutPerInByte = (kTermCapacity + 2) / 2;

// Beyond that, what a piece may add for the word and CR the piece before it
// left waiting (a word of up to a full term, a CR LF), and for the output
// room one fixed-size copy asks for.
constexpr size_t kOutSlack = 2 * (kTermCapacity + 2) + 2 * kTermCapacity;

// The output a stretch of N input bytes can give, at most.
constexpr size_t OutputBound(size_t n) { return kMostOutPerInByte * n + kOutSlack; }
