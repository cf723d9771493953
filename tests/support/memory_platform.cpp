/*
 * Answers the calls of a Platform from a map of in-memory files, so that a run can be driven and
 * made to fail at a chosen call. MakeMemoryPlatform fills the table of functions and passes the
 * caller's MemoryPlatform as their context. An open finds or makes a MemoryFile, and Bind ties it
 * to the File through a heap Handle, which the reads and writes use until MemClose frees it. The
 * call counts and faults of the MemoryPlatform are shared by all its files, while each MemoryFile
 * adds knobs of its own.
 */
#include "support/memory_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_codes.h"
#include "run/report.h"

namespace {
// One per open: two opens of one file share its bytes but not their positions. File points into
// the map, so the entry must not be erased before the close.
struct Handle {
  MemoryFile* File;
  MemoryPlatform* Mem;
  size_t Pos = 0;
  long Reads = 0;
  size_t WritePos = 0;  // where writes go once the file is written over (CutAtClose)
};

// Counts a call of one kind; true when it is the one that must fail.
bool Failing(long& made, long fail_at) { return made++ == fail_at; }

Handle& H(File& f) { return *static_cast<Handle*>(f.Ctx); }

long MemRead(File& f, char* buf, size_t n) {
  Handle& h = H(f);
  MemoryFile& m = *h.File;
  m.ReadSizes.push_back(n);
  // Runs before the bytes left are worked out, so a file the hook grows or shrinks is served at
  // its new size.
  if (m.BeforeRead) m.BeforeRead(m, h.Reads);
  // Failing stands first so that the platform's count moves on every read. Fail.Read hits one
  // call, but FailReadAfter = 2 lets reads 0 and 1 through and fails all later ones on this
  // handle, since a failed read does not raise h.Reads.
  if (Failing(h.Mem->Calls.Read, h.Mem->Fail.Read) || (m.FailReadAfter >= 0 && h.Reads >= m.FailReadAfter)) {
    f.Error = EIO;
    return -1;
  }
  h.Reads++;
  if (m.ReadChunk) n = std::min(n, m.ReadChunk);
  // After a shrink the position may lie past the end: nothing is left there.
  size_t avail = h.Pos < m.Data.size() ? m.Data.size() - h.Pos : 0;
  size_t got = std::min(n, avail);
  if (got > 0) std::memcpy(buf, m.Data.data() + h.Pos, got);
  h.Pos += got;
  return static_cast<long>(got);
}

bool MemWrite(File& f, const char* buf, size_t n) {
  MemoryFile& m = *H(f).File;
  if (Failing(H(f).Mem->Calls.Write, H(f).Mem->Fail.Write) || (m.FailWriteAfter >= 0 && m.Writes >= m.FailWriteAfter)) {
    f.Error = ENOSPC;
    return false;
  }
  m.Writes++;
  if (f.CutAtClose) {
    // Over the old bytes, as the system writes over a file: only what goes
    // past its end takes room.
    Handle& h = H(f);
    // WritePos never passes the end of the data, so this cannot wrap. With 10 old bytes, WritePos
    // 8 and n 5, 2 bytes are replaced and the other 3 go on to the append below.
    size_t over = std::min(n, m.Data.size() - h.WritePos);
    m.Data.replace(h.WritePos, over, buf, over);
    h.WritePos += over;
    buf += over;
    n -= over;
  }
  // A Room smaller than the data already there gives 0 instead of wrapping to a huge count.
  size_t room = m.Room > m.Data.size() ? m.Room - m.Data.size() : 0;
  m.Data.append(buf, std::min(n, room));
  if (f.CutAtClose) H(f).WritePos += std::min(n, room);
  if (n > room) {
    f.Error = ENOSPC;  // a disk that fills during the write keeps what fitted
    return false;
  }
  return true;
}

// One write of the spans joined, counted and failed as one.
bool MemWriteSpans(File& f, const ByteSpan* spans, size_t n) {
  std::string joined;
  for (size_t i = 0; i < n; ++i) joined.append(spans[i].Data, spans[i].Size);
  return MemWrite(f, joined.data(), joined.size());
}

// As the system's: a file with bytes is written over and cut when closed.
int MemTruncate(File& f) {
  if (!f.Regular || H(f).File->Data.empty()) return 0;
  f.CutAtClose = true;
  H(f).WritePos = 0;
  return 0;
}

int64_t MemSize(File& f) {
  if (H(f).File->FailSize) {
    f.Error = EIO;
    return -1;
  }
  return static_cast<int64_t>(H(f).File->Data.size());
}

int64_t MemPosition(File& f) {
  if (H(f).File->FailPosition) {
    f.Error = EIO;
    return -1;
  }
  return static_cast<int64_t>(H(f).Pos);
}

bool MemClose(File& f) {
  Handle* h = &H(f);
  // Drops the old tail: 10 old bytes with 4 written over them leave 4, and no write at all leaves
  // an empty file.
  if (f.CutAtClose) h->File->Data.resize(h->WritePos);
  f.CutAtClose = false;
  // Worked out before the delete because it reads through h. A close that fails has still cut the
  // file and frees the handle.
  bool ok = !Failing(h->Mem->Calls.Close, h->Mem->Fail.Close) && !h->File->FailClose;
  delete h;
  f.Ctx = nullptr;
  f.Ops = nullptr;
  if (!ok) f.Error = EIO;
  return ok;
}

const FileOps kMemOps = {MemRead, MemWrite, MemWriteSpans, MemTruncate, MemSize, MemPosition, MemClose};

MemoryPlatform& M(void* ctx) { return *static_cast<MemoryPlatform*>(ctx); }

void Bind(MemoryPlatform& mem, MemoryFile& m, const std::string& name, File* out) {
  *out = File{};
  out->Ops = &kMemOps;
  out->Ctx = new Handle{&m, &mem};
  out->Name = name;
  // The 1 keeps files apart from the streams, which MemStream gives a 0; MemIdentify builds the
  // same pair.
  out->Id = FileId{1, m.Inode};
  out->Regular = m.Regular;
  out->ReadsAnywhere = true;
  m.Opened = true;
}

int MemOpenRead(void* ctx, const std::string& name, bool regular_only, File* out) {
  auto it = M(ctx).Files.find(name);
  if (it == M(ctx).Files.end()) return kDosFileNotFound;
  MemoryFile& m = it->second;
  if (m.Directory || (regular_only && !m.Regular)) return kDosAccessDenied;
  Bind(M(ctx), m, name, out);
  return 0;
}

int MemOpenWrite(void* ctx, const std::string& name, File* out) {
  MemoryPlatform& mem = M(ctx);
  if (name.find("missing/") == 0) return kDosPathNotFound;
  auto it = mem.Files.find(name);
  if (it == mem.Files.end()) {
    MemoryFile fresh;
    fresh.Inode = 100000 + mem.Files.size();
    it = mem.Files.emplace(name, fresh).first;
  }
  MemoryFile& m = it->second;
  // Comes before the access checks, so a waiting open reports the break even on a read-only file.
  if (m.OpenWaitsForBreak) {
    mem.Break = true;
    return kDosUnknownBase + EINTR;
  }
  if (m.Directory || m.ReadOnly) return kDosAccessDenied;
  Bind(mem, m, name, out);
  mem.OutputOpened = true;
  return 0;
}

int MemOpenStandard(void* ctx, int stream, const std::string& name, File* out) {
  const bool output = stream != 0;
  MemoryFile& m = M(ctx).Files[output ? kMemoryStdout : kMemoryStdin];
  // Still 0 when the line above has just made the entry, after MakeMemoryPlatform gave out its
  // numbers.
  if (m.Inode == 0) m.Inode = output ? 2 : 1;
  if (m.Directory) return kDosAccessDenied;
  Bind(M(ctx), m, name, out);
  return 0;
}

// The streams are open devices here, named by no other name.
StreamKind MemStream(void*, int stream, FileId* id) {
  *id = FileId{0, static_cast<uint64_t>(stream)};
  return StreamKind::kDevice;
}

bool MemIdentify(void* ctx, const std::string& name, FileId* id) {
  auto it = M(ctx).Files.find(name);
  if (it == M(ctx).Files.end() || it->second.Unseen) return false;
  *id = FileId{1, it->second.Inode};
  return true;
}

bool MemBreakRequested(void* ctx) { return M(ctx).Break; }

uint64_t MemClock(void* ctx) {
  MemoryPlatform& mem = M(ctx);
  if (mem.Ticks.empty()) return 0;
  // Ticks of {5, 9} give 5, then 9 on every later call.
  uint64_t t = mem.Ticks[std::min(mem.TickIndex, mem.Ticks.size() - 1)];
  mem.TickIndex++;
  return NanosAtTick(t);
}

size_t MemProcessors(void* ctx) { return M(ctx).Processors; }

char* MemAlloc(void* ctx, size_t n) {
  MemoryPlatform& mem = M(ctx);
  long number = mem.Calls.Alloc++;
  // Refused calls are counted too. Fail.Alloc = 3 grants blocks 0 to 2 and refuses the rest;
  // AllocFails waits for OutputOpened, which MemOpenWrite sets and MemOpenStandard does not.
  if ((mem.AllocFails && mem.OutputOpened) || (mem.Fail.Alloc >= 0 && number >= mem.Fail.Alloc)) return nullptr;
  mem.BlocksHeld++;
  return HeapAlloc(nullptr, n);
}

void MemFree(void* ctx, char* block) {
  M(ctx).BlocksHeld--;
  HeapFree(nullptr, block);
}

void MemErrorOut(void* ctx, const char* text, size_t n) { M(ctx).Errors.append(text, n); }

int MemOpenTemp(void* ctx, const std::string& name, File* out, std::string* temp_name, std::string* final_name) {
  if (name.find("missing/") == 0) return kDosPathNotFound;
  *temp_name = name + ".tmp";
  *final_name = name;
  // A leftover temporary file goes first, knobs included, so the open below starts from an empty
  // one.
  M(ctx).Files.erase(*temp_name);
  return MemOpenWrite(ctx, *temp_name, out);
}

bool MemRename(void* ctx, const std::string& from, const std::string& to, int* err) {
  MemoryPlatform& mem = M(ctx);
  auto it = mem.Files.find(from);
  if (it == mem.Files.end()) {
    *err = ENOENT;
    return false;
  }
  // Copied before the erase ends the entry's life. Inode and knobs travel with the bytes and
  // replace whatever TO held.
  MemoryFile moved = it->second;
  mem.Files.erase(it);
  mem.Files[to] = moved;
  return true;
}

void MemRemove(void* ctx, const std::string& name) { M(ctx).Files.erase(name); }
}  // namespace

Platform MakeMemoryPlatform(MemoryPlatform& mem) {
  // Distinct files get distinct inodes unless a test has set them alike.
  uint64_t next = 1000;
  for (auto& [name, file] : mem.Files)
    if (file.Inode == 0) file.Inode = next++;
  Platform p;
  // Only the address is kept, so MEM must outlive the Platform and every File opened through it.
  p.Ctx = &mem;
  p.OpenRead = MemOpenRead;
  p.OpenWrite = MemOpenWrite;
  p.Identify = MemIdentify;
  p.OpenStandard = MemOpenStandard;
  p.Stream = MemStream;
  p.ClockNanos = MemClock;
  p.BreakRequested = MemBreakRequested;
  p.Processors = MemProcessors;
  p.AllocBlock = p.AllocTableBlock = MemAlloc;
  p.FreeBlock = MemFree;
  p.ConsoleOut = nullptr;  // the console keeps its text for the test to read
  p.ErrorOut = MemErrorOut;
  p.OpenTemp = MemOpenTemp;
  p.Rename = MemRename;
  p.Remove = MemRemove;
  return p;
}
