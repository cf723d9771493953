#include "run/unknown_list.h"

#include <cstring>

namespace {
void AppendEscaped(std::string& out, const char* word, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(word[i]);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 32 || c == 127) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}
}  // namespace

ListResult WriteUnknownText(const SharedUnknown& words, LangId source, LangId dest, const std::string& input_name,
                            const ListSink& sink) {
  BlockArray<UnknownWord> list;
  if (words.NoMemory || !UnknownByCount(words, list)) return ListResult::kNoMemory;
  uint64_t occurrences = 0;
  for (const UnknownWord& w : list) occurrences += w.Count;
  std::string out = "# lexivert unknown words: ";
  out += LangCode(source);
  out += " to ";
  out += LangCode(dest);
  out += ", " + std::to_string(list.size()) + " distinct, " + std::to_string(occurrences) + " occurrences, " +
         std::to_string(words.LongWords) + " longer than 16 bytes not listed, from ";
  AppendEscaped(out, input_name.data(), input_name.size());
  out += "\n";
  // Handed on in stretches, so that a long list needs no room of its size.
  constexpr size_t kStretch = 64 * 1024;
  for (const UnknownWord& w : list) {
    std::string text = UnknownText(w);
    AppendEscaped(out, text.data(), text.size());
    out += "\t" + std::to_string(w.Count) + "\n";
    if (out.size() >= kStretch) {
      if (!sink.Write(sink.Ctx, out.data(), out.size())) return ListResult::kWriteFailed;
      out.clear();
    }
  }
  if (!out.empty() && !sink.Write(sink.Ctx, out.data(), out.size())) return ListResult::kWriteFailed;
  return ListResult::kWritten;
}
