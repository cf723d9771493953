// The translation phase alone, over an input held in memory, and the same job
// done the plain way, byte by byte, as the reference it must agree with.
#pragma once

#include <string>
#include <vector>

#include "dictionary/loader.h"
#include "support/memory_platform.h"
#include "support/reference_lookup.h"
#include "translate/text.h"

struct Translated {
  std::string Output, Console;
  uint64_t Lines = 0, Words = 0, Found = 0;
  int FaultCode = 0;
  std::vector<uint64_t> LoneCrAt;  // the reference only: the output bytes before each lone CR
};

// The dictionary whose rows are the CR LF ended lines of TEXT; a last line
// without CR LF is a row too.
inline Dictionary DictFrom(const std::string& text) {
  Dictionary dict;
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t end = rest.find("\r\n");
    dict.Rows.push_back(ParseDictLine(rest.substr(0, end)));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return dict;
}

// How the input reaches the translation and the output leaves it.
struct TextSetup {
  size_t ReadChunk = 0;  // most bytes a read yields (0: whole blocks)
  size_t OutBuffer = 64;
  TextPlan Plan;
  long FailReadAfter = -1;  // reads, and writes, that succeed before one fails
  long FailWriteAfter = -1;
  WorkerPool* Pool = nullptr;  // helpers kept by the caller; none: started for this translation
};

// Translates INPUT with DICT through the reader, the pieces and the scanner,
// set up as SETUP says.
inline Translated TranslateInMemory(const Dictionary& dict, LangId source, LangId dest, const std::string& input,
                                    const TextSetup& setup = {}) {
  WordIndex index = BuildWordIndex(dict, source, dest);
  MemoryPlatform mem;
  mem.Files["in"].Data = input;
  mem.Files["in"].ReadChunk = setup.ReadChunk;
  mem.Files["in"].FailReadAfter = setup.FailReadAfter;
  mem.Files["out"].FailWriteAfter = setup.FailWriteAfter;
  Platform host = MakeMemoryPlatform(mem);
  File in, out;
  host.OpenRead(host.Ctx, "in", true, &in);
  host.OpenWrite(host.Ctx, "out", &out);
  Fault fault;
  OutputWriter writer;
  StartOutput(writer, out, fault, BlocksOf(host), setup.OutBuffer);
  TranslateConfig config;
  config.Index = &index;
  InputReader reader;
  StartInputReader(reader, in, static_cast<int64_t>(input.size()));
  std::string console;
  TextSink sink;
  sink.Ctx = &console;
  sink.LoneCr = [](void* ctx, uint64_t line) {
    *static_cast<std::string*>(ctx) += "Error: linefeed " + std::to_string(line) + "\r\n";
  };
  TextWork work;
  PrepareText(work, setup.Plan, input.size(), BlocksOf(host), fault);
  WorkerPool own;
  WorkerPool* pool = setup.Pool;
  if (pool == nullptr) {
    StartWorkers(own, work.Helpers);
    pool = &own;
  }
  TextCounts counts = TranslateText(config, writer, reader, work, pool, sink);
  StopWorkers(own);
  in.Ops->Close(in);
  out.Ops->Close(out);
  return {
      mem.Files["out"].Data, console, counts.LinesProcessed, counts.WordsProcessed, counts.WordsFound, fault.Code, {}};
}

// The translation written the plain way: one byte at a time, every word
// looked up by walking the rows.
inline Translated ReferenceTranslate(const Dictionary& dict, LangId source, LangId dest, const std::string& in) {
  const std::string delimiters = " ,;:.?!()-+*/=\"<>0123456789";
  Translated r;
  std::string word;
  bool capital = false;
  auto flush = [&] {
    if (word.empty()) return;
    ++r.Words;
    uint64_t row = word.size() <= kTermCapacity ? ReferenceLookup(dict, source, word) : kNoRow;
    if (row == kNoRow) {
      r.Output += word;
    } else {
      ++r.Found;
      std::string term(dict.Rows[row].Term(dest).View());
      if (capital && !term.empty() && term[0] >= 'a' && term[0] <= 'z') term[0] = static_cast<char>(term[0] - 32);
      r.Output += term;
    }
    word.clear();
    capital = false;
  };
  auto append = [&](char c) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
      capital = true;
    }
    word += c;
  };
  auto lone_cr = [&] {
    r.Console += "Error: linefeed " + std::to_string(r.Lines) + "\r\n";
    r.LoneCrAt.push_back(r.Output.size());
  };
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c != '\0' && delimiters.find(c) != std::string::npos) {
      flush();
      r.Output += c;
    } else if (c == '\r') {
      if (i + 1 == in.size()) {
        lone_cr();
        flush();
      } else if (in[++i] == '\n') {
        ++r.Lines;
        flush();
      } else {
        lone_cr();
        flush();
        append(in[i]);
      }
      r.Output += "\r\n";
    } else {
      append(c);
    }
  }
  flush();
  return r;
}
