// Arbitrary bytes as the dictionary file: the loader must not crash, and every
// row must keep the column rules, in bytes or, under ";lexivert: utf-8", in
// characters. The checker must count the same rows, and
// write one line for each warning and one for the summary.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dictionary/check.h"
#include "dictionary/loader.h"
#include "support/memory_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryPlatform mem;
  mem.Files["d"].Data.assign(reinterpret_cast<const char*>(data), size);
  mem.Files["d"].ReadChunk = size % 13 + 1;  // lines cross read edges
  Platform host = MakeMemoryPlatform(mem);
  File f;
  host.OpenRead(host.Ctx, "d", false, &f);
  Dictionary dict;
  Fault fault;
  Directives directives;
  if (!LoadDictionary(f, dict, fault, nullptr, &directives)) std::abort();
  f.Ops->Close(f);
  // Columns of UTF-8 characters hold terms of up to 64 bytes.
  const size_t capacity = directives.utf8 ? kWideTermBytes : kTermCapacity;
  for (const DictEntry& row : dict.Rows) {
    for (const TermText& t : row.Terms) {
      if (t.Length > capacity) std::abort();
      for (size_t i = t.Length; i < kWideTermBytes; ++i)
        if (t.Bytes[i] != 0) std::abort();
    }
    // With phrases the Dutch term may hold blanks, and loses its padding as the others do.
    if (!dict.Directive.phrases && row.Terms[0].View().find(' ') != std::string_view::npos) std::abort();
    for (int k = dict.Directive.phrases ? 0 : 1; k < 3; ++k)
      if (row.Terms[k].Length > 0 && row.Terms[k].Bytes[row.Terms[k].Length - 1] == ' ') std::abort();
  }
  // A row needs a line, and a line needs at least one byte.
  if (dict.Rows.size() > size) std::abort();

  std::string report;
  CheckSummary checked = CheckDictionary(std::string_view(reinterpret_cast<const char*>(data), size), "d", &report);
  if (checked.Rows != dict.Rows.size()) std::abort();
  uint64_t lines = 0;
  for (char c : report) lines += c == '\n';
  if (lines != checked.Warnings + 1 || report.back() != '\n') std::abort();
  // Fed in two pieces, cut where the first byte says, the check finds the same.
  std::string pieces;
  DictCheck* check = StartCheck(
      "d", BlockSource{}, [](void* ctx, std::string_view t) { static_cast<std::string*>(ctx)->append(t); }, &pieces);
  const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  FeedCheck(check, std::string_view(reinterpret_cast<const char*>(data), cut));
  FeedCheck(check, std::string_view(reinterpret_cast<const char*>(data) + cut, size - cut));
  CheckSummary again;
  if (!FinishCheck(check, &again) || pieces != report || again.Rows != checked.Rows) std::abort();
  return 0;
}
