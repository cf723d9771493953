/*
 * Checks InflateDictzip against gzip data made on the spot with zlib, so the tests need no data
 * files. Whole data must come back byte for byte; cut, altered or foreign data must be refused,
 * and so must text past the limit.
 */
#include "dicttool/dz_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {
std::string Gzip(const std::string& text) {
  z_stream z = {};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The single deflate call below must finish the stream, so the output gets room for the worst
  // case; resize then cuts it to the bytes written.
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}
}  // namespace

TEST(InflateDictzip, WholeDataOneOrTwoMembers) {
  std::string big;
  // This makes 228890 bytes, so the text needs four of the 64 KiB output buffers.
  for (int i = 0; i < 20000; ++i) big += "entry " + std::to_string(i) + "\n";
  std::string text, problem;
  ASSERT_TRUE(InflateDictzip(Gzip(big), text, problem)) << problem;
  EXPECT_EQ(text, big);
  ASSERT_TRUE(InflateDictzip(Gzip("one\n") + Gzip("two\n"), text, problem)) << problem;
  EXPECT_EQ(text, "one\ntwo\n");
}

TEST(InflateDictzip, TruncatedDamagedOrNoGzip) {
  // The last 8 bytes of a gzip member are its check sum and length, so cutting 9 also takes a byte
  // of the compressed data; the first 10 bytes are the bare header.
  const std::string dz = Gzip(std::string(5000, 'x') + "tail");
  struct Case {
    std::string Data;
    const char* Starts;
  } cases[] = {
      {dz.substr(0, dz.size() - 9), "truncated"},
      {dz.substr(0, 10), "truncated"},
      {"plain text, not gzip", "damaged"},
      {"", "empty"},
  };
  for (const Case& c : cases) {
    std::string text, problem;
    EXPECT_FALSE(InflateDictzip(c.Data, text, problem)) << c.Starts;
    EXPECT_EQ(problem.rfind(c.Starts, 0), 0u) << problem;
  }
  std::string bad = dz;
  bad[bad.size() - 6] ^= 0x55;  // the check sum at the end
  std::string text, problem;
  EXPECT_FALSE(InflateDictzip(bad, text, problem));
}

TEST(InflateDictzip, RefusesMoreTextThanItsLimit) {
  // 4 MiB of zeros in a few KiB, as a gzip bomb has them.
  const std::string dz = Gzip(std::string(4u << 20, '\0'));
  std::string text, problem;
  EXPECT_FALSE(InflateDictzip(dz, text, problem, 1u << 20));
  EXPECT_EQ(problem, "more than 1 MiB uncompressed, more than any dictionary holds");
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(InflateDictzip(dz, text, problem, 4u << 20)) << problem;  // just fits
  EXPECT_EQ(text.size(), 4u << 20);
}
