// A dictionary and an input from one buffer: byte 0 picks the languages,
// bytes 1 and 2 the dictionary's length, the rest is the dictionary and then
// the input. Checks the result against the plain byte-by-byte translation,
// the counts, the index against the row-by-row scan, and (bit 7 of byte 0)
// that with no dictionary the output is the input folded with CR LF line
// ends. Bits of byte 0 also choose LF text, kept capitals and the
// unknown-word list; one size in four, lookups in batches; one size in
// three, a dictionary of phrases; two in five, the word events, checked
// against the plain translation's words; every other pair of sizes, and a
// dictionary that declares ";lexivert: utf-8", UTF-8 text. Built with
// LEXIVERT_FUZZ_PORTABLE, it runs the portable scanner, with
// LEXIVERT_FUZZ_AVX2 the best without AVX-512 (the AVX2 lane run), with
// LEXIVERT_FUZZ_AVX2_SCALAR the fast run built for AVX2, else the one this
// processor runs (with AVX-512, the AVX-512 lane run).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dictionary/loader.h"
#include "support/memory_translate.h"
#include "translate/scanner.h"

namespace {
#if defined(LEXIVERT_FUZZ_PORTABLE)
constexpr ScanPath kPath = ScanPath::kPortable;
#elif defined(LEXIVERT_FUZZ_AVX2)
constexpr ScanPath kPath = ScanPath::kAvx2;
#elif defined(LEXIVERT_FUZZ_AVX2_SCALAR)
constexpr ScanPath kPath = ScanPath::kAvx2Scalar;
#else
constexpr ScanPath kPath = ScanPath::kBest;
#endif

unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The input with A..Z folded and every line end as CR LF; the byte after a
// CR that no LF follows is taken as it is.
std::string FoldedWithCrLf(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\r') {
      out += static_cast<char>(Fold(in[i]));
      continue;
    }
    out += "\r\n";
    if (i + 1 < in.size()) {
      if (in[i + 1] != '\n') out += static_cast<char>(Fold(in[i + 1]));
      ++i;
    }
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static const LangId kPairs[6][2] = {{3, 1}, {3, 2}, {1, 2}, {1, 3}, {2, 1}, {2, 3}};
  LangId source = kPairs[data[0] % 6][0], dest = kPairs[data[0] % 6][1];
  size_t dict_len = (static_cast<size_t>(data[1]) << 8 | data[2]) % (size - 2);
  const char* rest = reinterpret_cast<const char*>(data + 3);
  std::string dict_text(rest, dict_len);
  if (size % 3 == 0) dict_text = ";lexivert: phrases\r\n" + dict_text;
  std::string input(rest + dict_len, size - 3 - dict_len);

  MemoryPlatform mem;
  mem.Files["d"].Data = dict_text;
  Platform host = MakeMemoryPlatform(mem);
  File f;
  host.OpenRead(host.Ctx, "d", false, &f);
  Dictionary dict;
  Fault fault;
  Directives directives;
  LoadDictionary(f, dict, fault, nullptr, &directives);
  f.Ops->Close(f);

  // Small blocks, buffers and pieces shared by helpers meet every edge; whole
  // blocks and a large buffer keep the fast run going. The helpers are
  // started once: starting threads for every input would be most of the work.
  // Between two inputs the fuzzer's own work outlasts a run's spin, so the
  // helpers spin longer rather than be woken from sleep for every input.
  static WorkerPool helpers;
  static size_t started = StartWorkers(helpers, 2, 20 * kWaitSpinNanos);
  bool small = data[0] & 8;
  TextSetup setup;
  setup.Pool = started != 0 ? &helpers : nullptr;
  if (small) {
    setup.ReadChunk = input.size() % 7 + 1;
    setup.OutBuffer = 32;
    setup.Plan.PieceBytes = input.size() % 53 + 1 + input.size() / 8;  // a few pieces: each is a hand-over
    setup.Plan.CutWindow = input.size() % 11 + 1;
    setup.Plan.Workers = 2;
  } else {
    setup.OutBuffer = 4096;
  }
  // Bits 4 to 6 of byte 0 choose how the text is read and written.
  setup.Modes.Eol = data[0] & 16 ? EolMode::kLf : EolMode::kCrLf;
  setup.Modes.Case = data[0] & 32 ? CaseMode::kKeep : CaseMode::kFold;
  setup.Modes.CollectUnknown = data[0] & 64;
  setup.Modes.Text = directives.utf8 || (size >> 2 & 1) ? TextMode::kUtf8 : TextMode::kBytes;
  setup.Path = kPath;
  setup.Batched = size % 4 == 1;  // one size in four: the batches cost more under the sanitizers
  setup.NoteWords = size % 5 < 2;
  Translated r = TranslateInMemory(dict, source, dest, input, setup);
  if (r.FaultCode != 0 || r.Found > r.Words) std::abort();
  Translated plain_way = ReferenceTranslate(dict, source, dest, input, setup.Modes);
  if (r.Output != plain_way.Output || r.Console != plain_way.Console || r.Words != plain_way.Words ||
      r.Found != plain_way.Found || r.Lines != plain_way.Lines || r.BareLf != plain_way.BareLf ||
      r.BareLfAfterCrs != plain_way.BareLfAfterCrs || r.Unknown != plain_way.Unknown ||
      r.LongUnknown != plain_way.LongUnknown || (setup.NoteWords && r.WordsSeen != plain_way.WordsSeen))
    std::abort();

  // Every word of the input, and every term of the dictionary, finds the row the scan finds.
  WordIndex index = BuildWordIndex(dict, source, dest);
  auto check = [&](std::string_view word) {
    if (word.empty() || word.size() > kTermCapacity) return;
    if (FindText(index, word) != ReferenceLookup(dict, source, word)) std::abort();
  };
  std::string word;
  for (char c : input) {
    if (kByteClass[static_cast<unsigned char>(c)] == kWordChar) {
      word += static_cast<char>(Fold(c));
    } else {
      check(word);
      word.clear();
    }
  }
  check(word);
  for (const DictEntry& row : dict.Rows) {
    std::string_view t = row.Term(source).View();
    check(t);
    check(t.substr(0, t.find('/')));
    if (t.find('/') != std::string_view::npos) check(t.substr(t.find('/') + 1));
  }

  // A whole second translation: on the inputs whose byte 0 has bit 7 set,
  // so that it costs half as much and the fuzzer still reaches it at will.
  if ((data[0] & 128) && setup.Modes.Text == TextMode::kBytes) {
    TextSetup no_rows;
    no_rows.Path = kPath;
    no_rows.Batched = setup.Batched;  // batches over an index with no keys
    Translated plain = TranslateInMemory(Dictionary{}, source, dest, input, no_rows);
    if (plain.Found != 0 || plain.Output != FoldedWithCrLf(input)) std::abort();
  }
  return 0;
}
