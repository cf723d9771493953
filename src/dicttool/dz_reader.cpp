/*
 * Unpacks gzip data held in memory into a string, 64 KiB at a time, and stops as soon as the
 * output would pass a limit. One z_stream serves concatenated members in turn, and the last
 * inflate result decides whether the data was whole or which problem is told.
 */
#include "dicttool/dz_reader.h"

#include <zlib.h>

#include <climits>

bool InflateDictzip(std::string_view dz, std::string& text, std::string& problem, size_t most) {
  text.clear();
  if (dz.size() > UINT_MAX) {
    problem = "too large";
    return false;
  }
  z_stream z = {};
  // 15 + 32: a zlib or gzip header, told by its first bytes.
  if (inflateInit2(&z, 15 + 32) != Z_OK) {
    problem = "zlib could not start";
    return false;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dz.data()));
  z.avail_in = static_cast<uInt>(dz.size());
  char buf[1 << 16];
  int rc = Z_OK;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    const size_t got = sizeof buf - z.avail_out;
    // Subtracting keeps the test from overflowing: text is never longer than most here, because
    // each earlier chunk passed this check. Text of exactly most bytes is accepted.
    if (got > most - text.size()) {
      inflateEnd(&z);
      text.clear();
      problem = "more than " + std::to_string(most >> 20) + " MiB uncompressed, more than any dictionary holds";
      return false;
    }
    text.append(buf, got);
    if (rc == Z_STREAM_END) {
      if (z.avail_in == 0) break;
      // Another gzip member follows, as concatenated gzip files have.
      if (inflateReset(&z) != Z_OK) break;
      continue;
    }
    // Z_OK with no input left still loops: output may be pending, and once there is none the next
    // call returns Z_BUF_ERROR.
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // the data ended before the stream did
    break;
  }
  bool whole = rc == Z_STREAM_END;
  if (!whole)
    problem = rc == Z_BUF_ERROR || rc == Z_OK ? std::string("truncated: the compressed data ends before its end mark")
                                              : std::string("damaged: ") + (z.msg != nullptr ? z.msg : "not gzip data");
  inflateEnd(&z);
  if (dz.empty()) problem = "empty, not gzip data";
  return whole && !dz.empty();
}
