#include "run/unknown_list.h"

#include <cassert>
#include <cstring>

namespace {
// Appends WORD's N bytes to OUT with the list's escapes; gives the new end.
char* AppendEscaped(char* out, const char* word, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(word[i]);
    if (c >= 32 && c != 127 && c != '\\') {
      *out++ = static_cast<char>(c);
      continue;
    }
    *out++ = '\\';
    if (c == '\t') {
      *out++ = 't';
    } else if (c == '\n') {
      *out++ = 'n';
    } else if (c == '\r') {
      *out++ = 'r';
    } else if (c == '\\') {
      *out++ = '\\';
    } else {
      *out++ = 'x';
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 15];
    }
  }
  return out;
}

// True when one of the first N bytes at WORD needs an escape.
bool NeedsEscape(const char* word, size_t n) {
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(word[i]);
    any |= c < 32 || c == 127 || c == '\\';
  }
  return any;
}

// Appends N in decimal to OUT; gives the new end.
char* AppendCount(char* out, uint64_t n) {
  if (n < 10) {  // most unknown words come a few times
    *out++ = static_cast<char>('0' + n);
    return out;
  }
  char digits[20];
  size_t k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (k > 0) *out++ = digits[--k];
  return out;
}

// The most one line of the list takes: a word of a full term's bytes, each
// escaped as four, a TAB, a count of 20 digits and the LF.
constexpr size_t kMostLine = kTermCapacity * 4 + 1 + 20 + 1;

// Appends W's line to OUT (room for kMostLine); gives the new end.
char* AppendLine(char* out, const UnknownWord& w) {
  char bytes[16];
  std::memcpy(bytes, &w.A, 8);
  std::memcpy(bytes + 8, &w.B, 8);
  if (NeedsEscape(bytes, w.Length)) {
    out = AppendEscaped(out, bytes, w.Length);
  } else {
    std::memcpy(out, bytes, 16);  // a line has room for 16 escaped bytes
    out += w.Length;
  }
  *out++ = '\t';
  out = AppendCount(out, w.Count);
  *out++ = '\n';
  return out;
}

// The bytes of W's line.
size_t LineLength(const UnknownWord& w) {
  char line[kMostLine];
  return static_cast<size_t>(AppendLine(line, w) - line);
}

// One stretch of a long list, measured and then formatted on a helper, into
// room had in between by the thread that asks.
struct LinesJob {
  const SharedUnknown* Words = nullptr;
  UnknownStretch Stretch;
  BlockArray<char> Text;
  bool Sized = false;        // it is formatted into room of its own, which must be measured
  size_t Need = 0;           // its lines' bytes, once measured
  uint64_t Occurrences = 0;  // its words' counts, summed
  bool Done = true;
};

// Sums the bytes and counts of a stretch's lines, part by part: neither
// depends on the lines' order, so they need no merge.
void MeasureLines(void* arg) {
  LinesJob& job = *static_cast<LinesJob*>(arg);
  job.Need = 0;
  job.Occurrences = 0;
  for (size_t k = 0; k < SharedUnknown::kParts; ++k) {
    const UnknownWord* part = RankedPart(*job.Words, k);
    for (size_t i = job.Stretch.Lo[k]; i < job.Stretch.Hi[k]; ++i) {
      if (job.Sized) job.Need += LineLength(part[i]);
      job.Occurrences += part[i].Count;
    }
  }
}

void FormatLines(void* arg) {
  LinesJob& job = *static_cast<LinesJob*>(arg);
  char* out = job.Text.data();
  RankedCursor c = StartRanked(*job.Words, job.Stretch);
  while (const UnknownWord* w = NextRanked(c)) out = AppendLine(out, *w);
  job.Text.Count = static_cast<size_t>(out - job.Text.data());
}

// Writes the lines of the stretch at JOB to SINK through a buffer of 64 KiB,
// so that a list on one thread needs no room of its size.
bool StreamLines(const LinesJob& job, const ListSink& sink) {
  char stretch[64 * 1024];
  char* out = stretch;
  RankedCursor c = StartRanked(*job.Words, job.Stretch);
  while (const UnknownWord* w = NextRanked(c)) {
    out = AppendLine(out, *w);
    if (out > stretch + sizeof stretch - kMostLine) {
      if (!sink.Write(sink.Ctx, stretch, static_cast<size_t>(out - stretch))) return false;
      out = stretch;
    }
  }
  return out == stretch || sink.Write(sink.Ctx, stretch, static_cast<size_t>(out - stretch));
}

// The list's first line.
std::string ListHead(size_t distinct, uint64_t occurrences, uint64_t long_words, LangId source, LangId dest,
                     const std::string& input_name) {
  std::string head = "# lexivert unknown words: ";
  head += LangCode(source);
  head += " to ";
  head += LangCode(dest);
  head += ", " + std::to_string(distinct) + " distinct, " + std::to_string(occurrences) + " occurrences, " +
          std::to_string(long_words) + " longer than 16 bytes not listed, from ";
  std::string name(4 * input_name.size(), '\0');
  name.resize(static_cast<size_t>(AppendEscaped(&name[0], input_name.data(), input_name.size()) - name.data()));
  return head + name + "\n";
}
}  // namespace

ListResult WriteUnknownText(SharedUnknown& words, WorkerPool* pool, LangId source, LangId dest,
                            const std::string& input_name, const ListSink& sink) {
  if (words.NoMemory) return ListResult::kNoMemory;
  RankParts(words, pool);
  const size_t n = DistinctUnknown(words);
  // The stretches are measured side by side, then each formatted into room of
  // its own just the size of its lines (and the 16 bytes a word's copy may
  // write past them), then written in order. A list on one thread streams.
  const size_t stretches = StretchesFor(n, pool);
  LinesJob jobs[kMostStretches];
  UnknownStretch cuts[kMostStretches];
  CutRanked(words, stretches, cuts);
  for (size_t j = 0; j < stretches; ++j) {
    jobs[j].Words = &words;
    jobs[j].Stretch = cuts[j];
    jobs[j].Sized = stretches > 1;  // one stretch streams
  }
  RunEach(pool, MeasureLines, jobs, stretches);
  uint64_t occurrences = 0;
  for (size_t j = 0; j < stretches; ++j) occurrences += jobs[j].Occurrences;
  const std::string head = ListHead(n, occurrences, words.LongWords, source, dest, input_name);
  if (stretches == 1) {
    if (!sink.Write(sink.Ctx, head.data(), head.size())) return ListResult::kWriteFailed;
    return StreamLines(jobs[0], sink) ? ListResult::kWritten : ListResult::kWriteFailed;
  }
  for (size_t j = 0; j < stretches; ++j)
    if (!jobs[j].Text.Reserve(jobs[j].Need + 16)) return ListResult::kNoMemory;
  RunEach(pool, FormatLines, jobs, stretches);
  if (!sink.Write(sink.Ctx, head.data(), head.size())) return ListResult::kWriteFailed;
  for (size_t j = 0; j < stretches; ++j) {
    assert(jobs[j].Text.size() == jobs[j].Need);
    if (!jobs[j].Text.empty() && !sink.Write(sink.Ctx, jobs[j].Text.data(), jobs[j].Text.size()))
      return ListResult::kWriteFailed;
  }
  return ListResult::kWritten;
}
