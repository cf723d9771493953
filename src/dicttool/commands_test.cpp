/*
 * Runs RunToTsv on files held in memory to pin the input limit: a larger input fails with its
 * message and leaves the output untouched, while one of exactly that size is converted.
 */
#include "dicttool/commands.h"

#include <gtest/gtest.h>

#include "platform/exit_codes.h"
#include "support/memory_platform.h"

TEST(DictToolCommands, InputPastTheMostBytesIsRefusedWithoutOutput) {
  MemoryPlatform mem;
  mem.Files["d.txt"].Data = std::string(3u << 20, 'a') + "\r\n";
  mem.Files["out.tsv"].Data = "old";
  Platform host = MakeMemoryPlatform(mem);
  DictToolFiles io{host, "out.tsv", 2u << 20};
  EXPECT_EQ(RunToTsv(io, "d.txt"), kExitFailure);
  EXPECT_EQ(mem.Errors, "lexivert-dict: cannot read d.txt: more than 2 MiB, more than lexivert-dict reads\n");
  // The old content proves that the refusal came before any replacement.
  EXPECT_EQ(mem.Files["out.tsv"].Data, "old");
  // As many bytes as the most is still read.
  io.MostInput = mem.Files["d.txt"].Data.size();
  mem.Errors.clear();
  EXPECT_EQ(RunToTsv(io, "d.txt"), kExitOk) << mem.Errors;
}
