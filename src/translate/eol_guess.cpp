/*
 * Finds an input's first line end by reading ahead, then stands in for the file so that the bytes
 * are not lost. GuessEol moves the caller's File into the PeekedInput and puts kPeekOps in its
 * place. Reads then give the head, next a failure or end met while reading ahead, and after that
 * the file itself; the other operations pass through to it.
 */
#include "translate/eol_guess.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace {
PeekedInput& P(File& f) { return *static_cast<PeekedInput*>(f.Ctx); }

long PeekRead(File& f, char* buf, size_t n) {
  PeekedInput& p = P(f);
  // A read never joins head and file: with 11 bytes held, reads of 5 give 5, 5 and 1. Short counts
  // are therefore normal here.
  if (p.Served < p.HeadSize) {
    size_t take = n < p.HeadSize - p.Served ? n : p.HeadSize - p.Served;
    std::memcpy(buf, p.Head.get() + p.Served, take);
    p.Served += take;
    if (p.Served == p.HeadSize) p.Head.reset();
    return static_cast<long>(take);
  }
  if (p.HeadError != 0) {
    f.Error = p.HeadError;
    p.HeadError = 0;
    return -1;
  }
  if (p.HeadEnd) {
    p.HeadEnd = false;
    return 0;
  }
  long got = p.Inner.Ops->Read(p.Inner, buf, n);
  if (got < 0) f.Error = p.Inner.Error;
  return got;
}

bool PeekWrite(File& f, const char* buf, size_t n) {
  bool ok = P(f).Inner.Ops->Write(P(f).Inner, buf, n);
  f.Error = P(f).Inner.Error;
  return ok;
}

bool PeekWriteSpans(File& f, const ByteSpan* spans, size_t n) {
  bool ok = P(f).Inner.Ops->WriteSpans(P(f).Inner, spans, n);
  f.Error = P(f).Inner.Error;
  return ok;
}

int PeekTruncate(File& f) { return P(f).Inner.Ops->Truncate(P(f).Inner); }

int64_t PeekSize(File& f) {
  int64_t size = P(f).Inner.Ops->Size(P(f).Inner);
  if (size < 0) f.Error = P(f).Inner.Error;
  return size;
}

// Where the run has read to: the file's own position less the bytes not yet given back.
int64_t PeekPosition(File& f) {
  PeekedInput& p = P(f);
  int64_t at = p.Inner.Ops->Position(p.Inner);
  if (at < 0) {
    f.Error = p.Inner.Error;
    return at;
  }
  // With 11 bytes read ahead and 5 given back, 11 - 6 = 5.
  return at - static_cast<int64_t>(p.HeadSize - p.Served);
}

bool PeekClose(File& f) {
  PeekedInput& p = P(f);
  bool ok = p.Inner.Ops->Close(p.Inner);
  f.Error = p.Inner.Error;
  f.Ops = nullptr;
  p.Head.reset();
  return ok;
}

const FileOps kPeekOps = {PeekRead, PeekWrite, PeekWriteSpans, PeekTruncate, PeekSize, PeekPosition, PeekClose};
}  // namespace

EolFound GuessEol(File& input, PeekedInput& peek, size_t limit) {
  if (limit > kEolGuessBytes) limit = kEolGuessBytes;
  peek = PeekedInput{};
  // Copied before Ops and Ctx change below; afterwards Inner would lead back to these same
  // functions.
  peek.Inner = input;
  File& outer = input;
  outer.Ops = &kPeekOps;
  outer.Ctx = &peek;
  if (limit == 0) return EolFound::kNone;
  peek.Head.reset(new (std::nothrow) char[limit]);
  if (!peek.Head) return EolFound::kNone;
  while (peek.HeadSize < limit) {
    long got = peek.Inner.Ops->Read(peek.Inner, peek.Head.get() + peek.HeadSize, limit - peek.HeadSize);
    if (got <= 0) {
      // Zero in HeadError means no failure, so one without a code becomes EIO.
      if (got < 0) peek.HeadError = peek.Inner.Error != 0 ? peek.Inner.Error : EIO;
      peek.HeadEnd = got == 0;
      break;
    }
    const char* from = peek.Head.get() + peek.HeadSize;
    peek.HeadSize += static_cast<size_t>(got);
    if (const void* lf = std::memchr(from, '\n', static_cast<size_t>(got))) {
      const char* at = static_cast<const char*>(lf);
      // The CR may have come with an earlier read, as it is looked up in the whole head; the first
      // test keeps a LF at the very start from reading before the buffer.
      return at > peek.Head.get() && at[-1] == '\r' ? EolFound::kCrLf : EolFound::kLf;
    }
  }
  return EolFound::kNone;
}
