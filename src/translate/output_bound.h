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

// Beyond that, what a piece may add for what the piece before it left
// waiting (a word of up to a full term and a CR LF, or, with phrases, a run
// of up to a key's bytes, each of which may grow as any input byte does),
// and for the output room one fixed-size copy asks for.
constexpr size_t kOutSlack = kMostOutPerInByte * kTermCapacity + 2 * kTermCapacity;
static_assert(kOutSlack >= 2 * (kTermCapacity + 2) + 2 * kTermCapacity, "a waiting word and CR LF fit too");

// The output a stretch of N input bytes can give, at most.
constexpr size_t OutputBound(size_t n) { return kMostOutPerInByte * n + kOutSlack; }

// What the terms of an index can make of one input byte, and of a word: an
// index for UTF-8 text may hold terms of up to 64 bytes (WordIndex's
// OutPerInByte and MostTermBytes); the byte model's are the defaults. HeldIn:
// the most input bytes of a run of words that the piece before may leave
// waiting for this one (with phrases in UTF-8 text, more than a key's 16).
struct OutputGrowth {
  size_t PerInByte = kMostOutPerInByte;
  size_t MostTerm = kTermCapacity;
  size_t HeldIn = kTermCapacity;
};

// OutputBound for terms that grow as GROWTH says: the same for the byte model's.
constexpr size_t OutputBound(size_t n, const OutputGrowth& growth) {
  if (growth.PerInByte <= kMostOutPerInByte && growth.MostTerm <= kTermCapacity && growth.HeldIn <= kTermCapacity)
    return OutputBound(n);
  const size_t per_byte = growth.PerInByte > kMostOutPerInByte ? growth.PerInByte : kMostOutPerInByte;
  // A carried word of up to 16 characters (64 bytes) written out, a term and
  // a CR LF, and a term's 16-byte copy; or a waiting run of words, each of
  // whose bytes grows as any does.
  return per_byte * (n + growth.HeldIn) + 2 * (kWideTermBytes + growth.MostTerm + 3) + 2 * kTermCapacity;
}
