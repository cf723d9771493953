#include "run/run.h"

#include <gtest/gtest.h>

#include "platform/exit_codes.h"
#include "support/memory_run.h"

namespace {
const std::string kHead = "Lexivert V1.1\r\n\nLoading Dictionary dictiona.txt ...\r\n";
const std::string kDict = DictRow("de", "le", "the") + DictRow("huis", "maison", "house");
const std::string kLangs = std::string("Lang Src: EN\0 Dest: NL\0\r\n", 25);
const std::string kReport1 =
    "\r\nTime elapsed:  0.0 sec\r\nLines processed: 1, Words: 2 found: 2\r\nTranslated %100.0\r\n";

std::string Counted(size_t words) { return "Number of words: " + std::to_string(words) + "\r\n"; }
std::string Opened(const std::string& in, size_t size, const std::string& out) {
  return "Input File: " + in + "\r\nFile Size: " + std::to_string(size) + "\r\nOutput: " + out;
}

TEST(RunLexivert, TheRoadOfOneWord) {
  MemoryPlatform mem = TwoFiles(kDict, "The house.\r\n");
  mem.Ticks = {65500, 65536 + 27};  // 63 ticks across the wrap
  MemoryRun r = RunInMemory(mem);
  EXPECT_EQ(r.Console,
            kHead + Counted(2) + kLangs + Opened("input.txt", 12, "output.txt") +
                "\r\nTime elapsed:  3.5 sec\r\nLines processed: 1, Words: 2 found: 2\r\nTranslated %100.0\r\n");
  EXPECT_EQ(r.Output, "De huis.\r\n");
  EXPECT_EQ(r.Status, kExitOk);
}

TEST(RunLexivert, Refusals) {
  struct Case {
    std::vector<std::string> Args;
    std::string Tail;
    int Status;
  } cases[] = {
      {{"en", "xx"}, "Wrong/unknown source language specified", kExitUsage},
      {{"NLX"}, "Wrong/unknown source language specified", kExitUsage},
      {{"FR", "nl"}, "Wrong/unknown destination language specified", kExitUsage},
      {{"NL"}, "Abort: Same language !\r\n", kExitUsage},
      {{"EN", "EN"}, "Abort: Same language !\r\n", kExitUsage},
      {{"FR", "FR"}, "Abort: Same language !\r\n", kExitUsage},
      {{"NL", "NL"}, "Abort: Same language !\r\n", kExitUsage},
  };
  for (const Case& c : cases) {
    MemoryPlatform mem = TwoFiles(kDict, "x");
    MemoryRun r = RunInMemory(mem, c.Args);
    EXPECT_EQ(r.Console, kHead + Counted(2) + c.Tail) << c.Args[0];
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_EQ(r.Output, "<none>");
    EXPECT_FALSE(mem.Files["input.txt"].Opened);
  }
}

TEST(RunLexivert, FailedOpens) {
  struct Case {
    const char* Name;
    void (*Setup)(MemoryPlatform&);
    std::vector<std::string> Args;
    std::string Tail;
  } cases[] = {
      {"no dictionary",
       [](MemoryPlatform& m) { m.Files.erase("dictiona.txt"); },
       {},
       "Error opening Dictionary file !\r\nFile not found (exist) ! "},
      {"no input",
       [](MemoryPlatform& m) { m.Files.erase("input.txt"); },
       {},
       Counted(2) + kLangs +
           "Input File: input.txt\r\nError opening Input file !\r\nFile not found (exist) ! input.txt"},
      {"input a folder",
       [](MemoryPlatform& m) { m.Files["input.txt"].Directory = true; },
       {},
       Counted(2) + kLangs + "Input File: input.txt\r\nError opening Input file !\r\nAccess denied"},
      {"input a pipe",
       [](MemoryPlatform& m) { m.Files["input.txt"].Regular = false; },
       {},
       Counted(2) + kLangs + "Input File: input.txt\r\nError opening Input file !\r\nAccess denied"},
      {"output in a missing folder",
       [](MemoryPlatform&) {},
       {"EN", "NL", "input.txt", "missing/out.txt"},
       Counted(2) + kLangs + Opened("input.txt", 1, "missing/out.txt") +
           "Error opening Output file !\r\nPath not found (exist) !"},
      {"output read-only",
       [](MemoryPlatform& m) { m.Files["output.txt"].ReadOnly = true; },
       {},
       Counted(2) + kLangs + Opened("input.txt", 1, "output.txt") + "Error opening Output file !\r\nAccess denied"},
  };
  for (const Case& c : cases) {
    MemoryPlatform mem = TwoFiles(kDict, "x");
    c.Setup(mem);
    MemoryRun r = RunInMemory(mem, c.Args);
    EXPECT_EQ(r.Console, kHead + c.Tail) << c.Name;
    EXPECT_EQ(r.Status, kExitFailure) << c.Name;
    EXPECT_EQ(mem.Files.count("missing/out.txt"), 0u);
  }
}

TEST(RunLexivert, InputReadOnlyIsTranslated) {
  MemoryPlatform mem = TwoFiles(kDict, "the");
  mem.Files["input.txt"].ReadOnly = true;
  MemoryRun r = RunInMemory(mem);
  EXPECT_EQ(r.Output, "de");
  EXPECT_EQ(r.Status, kExitOk);
}

TEST(RunLexivert, OutputThatIsTheInputOrTheDictionaryIsRefused) {
  struct Case {
    const char* Other;
    std::string Message;
  } cases[] = {
      {"input.txt", "Abort: Input and output are the same file !\r\n"},
      {"dictiona.txt", "Abort: Output would overwrite the dictionary !\r\n"},
  };
  for (const Case& c : cases) {
    for (bool read_only : {false, true}) {
      MemoryPlatform mem = TwoFiles(kDict, "The house.\r\n");
      mem.Files["input.txt"].Inode = 7;
      mem.Files["dictiona.txt"].Inode = 8;
      mem.Files["link"] = mem.Files[c.Other];  // a second name of the same file
      mem.Files["link"].ReadOnly = read_only;
      MemoryRun r = RunInMemory(mem, {"EN", "NL", "input.txt", "link"}, "link");
      EXPECT_EQ(r.Console, kHead + Counted(2) + kLangs + Opened("input.txt", 12, "link") + c.Message);
      EXPECT_EQ(r.Status, kExitUsage);
      EXPECT_EQ(r.Output, mem.Files[c.Other].Data);
      EXPECT_EQ(mem.Files["link"].Writes, 0);
    }
  }
}

TEST(RunLexivert, HelpAndVersionOpenNothing) {
  for (const char* flag : {"-h", "--help", "/?"}) {
    MemoryPlatform mem = TwoFiles(kDict, "x");
    MemoryRun r = RunInMemory(mem, {flag});
    EXPECT_EQ(r.Console.rfind("Lexivert V1.1\nUsage: lexivert [OPTION]... [SOURCE [DEST [INPUT [OUTPUT]]]]\n", 0), 0u);
    EXPECT_EQ(r.Console.find('\r'), std::string::npos);
    EXPECT_EQ(r.Status, kExitOk);
    EXPECT_FALSE(mem.Files["dictiona.txt"].Opened);
  }
  MemoryPlatform mem = TwoFiles(kDict, "x");
  MemoryRun r = RunInMemory(mem, {"--version"});
  EXPECT_EQ(r.Console, "Lexivert V1.1\n");
  EXPECT_EQ(r.Status, kExitOk);
  EXPECT_FALSE(mem.Files["dictiona.txt"].Opened);
}

TEST(RunLexivert, NamesAreUsedWholeAndAFifthArgumentIsIgnored) {
  std::string in(70, 'i'), out(300, 'o');
  MemoryPlatform mem = TwoFiles(kDict, "");
  mem.Files[in].Data = "The house.\r\n";
  MemoryRun r = RunInMemory(mem, {"EN", "NL", in, out, "fifth"}, out);
  EXPECT_EQ(r.Console, kHead + Counted(2) + kLangs + Opened(in, 12, out) + kReport1);
  EXPECT_EQ(r.Output, "De huis.\r\n");
  EXPECT_EQ(mem.Files.count(out.substr(0, 64)), 0u);
}

// Each with and without helper threads: an input of several pieces.
TEST(RunLexivert, Faults) {
  std::string big(600000, 'a');
  for (size_t i = 0; i < big.size(); i += 10) big[i] = ' ';
  struct Case {
    const char* Name;
    void (*Setup)(MemoryPlatform&);
    std::string Tail;
    int Status;
    std::string Output;
  } cases[] = {
      {"no input block", [](MemoryPlatform& m) { m.AllocFails = true; },
       "Runtime error 203 at allocation of the input block.\r\n", kExitNoMemory, ""},
      {"read fails", [](MemoryPlatform& m) { m.Files["input.txt"].FailReadAfter = 2; },
       "Runtime error 100 at read of input.txt (Input/output error).\r\n", kExitReadError, ""},
      {"write fails", [](MemoryPlatform& m) { m.Files["output.txt"].FailWriteAfter = 0; },
       "Runtime error 101 at write of output.txt (No space left on device).\r\n", kExitWriteError, ""},
      {"second write fails", [](MemoryPlatform& m) { m.Files["output.txt"].FailWriteAfter = 1; },
       "Runtime error 101 at write of output.txt (No space left on device).\r\n", kExitWriteError, "<one block>"},
      {"close fails", [](MemoryPlatform& m) { m.Files["output.txt"].FailClose = true; },
       "Runtime error 101 at close of output.txt (Input/output error).\r\n", kExitWriteError, "<all>"},
  };
  for (size_t helpers : {0, 3})
    for (const Case& c : cases) {
      MemoryPlatform mem = TwoFiles(kDict, big);
      mem.Files["output.txt"];
      mem.Helpers = helpers;
      c.Setup(mem);
      MemoryRun r = RunInMemory(mem);
      SCOPED_TRACE(std::to_string(helpers) + " helpers");
      EXPECT_EQ(r.Console, kHead + Counted(2) + kLangs + Opened("input.txt", big.size(), "output.txt") + c.Tail)
          << c.Name;
      EXPECT_EQ(r.Status, c.Status) << c.Name;
      if (c.Output == "<all>")
        EXPECT_EQ(r.Output, big) << c.Name;
      else if (c.Output == "<one block>")
        EXPECT_EQ(r.Output, big.substr(0, 256 * 1024)) << c.Name;
      else
        EXPECT_EQ(r.Output, c.Output) << c.Name;
      EXPECT_EQ(mem.BlocksHeld, 0) << c.Name;
    }
}

TEST(RunLexivert, ABreakWhileAnOpenWaitsIsABreak) {
  MemoryPlatform mem = TwoFiles(kDict, "x");
  mem.Files["output.txt"].OpenWaitsForBreak = true;
  MemoryRun r = RunInMemory(mem);
  EXPECT_EQ(r.Console, kHead + Counted(2) + kLangs + Opened("input.txt", 1, "output.txt") + "^C\r\n");
  EXPECT_EQ(r.Status, kExitBreak);
}

TEST(RunLexivert, AnInputThatChangesIsNotReadToItsEnd) {
  struct Case {
    const char* Name;
    void (*Change)(MemoryFile&, long);
    std::string Output;
  } cases[] = {
      {"grows", [](MemoryFile& f, long) { f.Data += "the"; }, "De huis.\r\n"},
      {"shrinks", [](MemoryFile& f, long) { f.Data.resize(4); }, "De "},
  };
  for (const Case& c : cases) {
    MemoryPlatform mem = TwoFiles(kDict, "The house.\r\n");
    mem.Files["input.txt"].ReadChunk = 4;
    mem.Files["input.txt"].BeforeRead = c.Change;
    MemoryRun r = RunInMemory(mem);
    EXPECT_EQ(r.Output, c.Output) << c.Name;
    EXPECT_EQ(r.Status, kExitFailure) << c.Name;
    EXPECT_NE(r.Console.find("Translated %"), std::string::npos) << c.Name;
    EXPECT_EQ(r.Console.substr(r.Console.size() - 25), "End of file not reached\r\n") << c.Name;
  }
}

TEST(RunLexivert, EmptyInputAndEmptyDictionary) {
  MemoryPlatform mem = TwoFiles("", "");
  MemoryRun r = RunInMemory(mem);
  EXPECT_EQ(r.Console,
            kHead + Counted(0) + kLangs + Opened("input.txt", 0, "output.txt") +
                "\r\nTime elapsed:  0.0 sec\r\nLines processed: 0, Words: 0 found: 0\r\nTranslated %0.0\r\n");
  EXPECT_EQ(r.Output, "");
  EXPECT_EQ(r.Status, kExitOk);
}

TEST(RunLexivert, AnExistingOutputIsEmptiedFirst) {
  MemoryPlatform mem = TwoFiles(kDict, "the");
  mem.Files["output.txt"].Data = "old contents that are longer";
  EXPECT_EQ(RunInMemory(mem).Output, "de");
}
}  // namespace

namespace {
const std::string kStdHead = kHead + Counted(2) + kLangs + "Input File: -\r\n";

// A platform whose standard input holds INPUT, as a pipe or as a redirected file.
MemoryPlatform StdinOf(const std::string& input, bool regular) {
  MemoryPlatform mem = TwoFiles(kDict, "");
  mem.Files[kMemoryStdin].Data = input;
  mem.Files[kMemoryStdin].Regular = regular;
  return mem;
}

TEST(RunLexivert, StandardInputAndOutput) {
  struct Case {
    std::vector<std::string> Args;
    bool Regular;
    std::string Console, Output;
  } cases[] = {
      {{"EN", "NL", "-", "-"}, false, kStdHead + "File Size: unknown\r\nOutput: -" + kReport1, "De huis.\r\n"},
      {{"EN", "NL", "-", "-"}, true, kStdHead + "File Size: 12\r\nOutput: -" + kReport1, "De huis.\r\n"},
      {{"-t", "nl", "-o", "-", "-"}, false, kStdHead + "File Size: unknown\r\nOutput: -" + kReport1, "De huis.\r\n"},
      {{"EN", "NL", "input.txt", "-"},
       false,
       kHead + Counted(2) + kLangs + Opened("input.txt", 12, "-") + kReport1,
       "De huis.\r\n"},
      {{"EN", "NL", "-", "output.txt"},
       false,
       kStdHead + "File Size: unknown\r\nOutput: output.txt" + kReport1,
       "<none>"},
  };
  for (const Case& c : cases) {
    MemoryPlatform mem = StdinOf("The house.\r\n", c.Regular);
    mem.Files["input.txt"].Data = "The house.\r\n";
    MemoryRun r = RunInMemory(mem, c.Args, kMemoryStdout);
    EXPECT_EQ(r.Console, c.Console) << c.Args[2];
    EXPECT_EQ(r.Output, c.Output) << c.Args[2];
    EXPECT_EQ(r.Status, kExitOk);
  }
}

TEST(RunLexivert, StandardOutputIsNeverEmptied) {
  MemoryPlatform mem = StdinOf("the", false);
  mem.Files[kMemoryStdout].Data = "kept";
  EXPECT_EQ(RunInMemory(mem, {"EN", "NL", "-", "-"}, kMemoryStdout).Output, "keptde");
}

TEST(RunLexivert, StandardStreamsThatAreTheSameFile) {
  struct Case {
    const char* Name;
    std::string Output;   // the output operand
    uint64_t OutInode;    // of standard output, or of the file "out"
    bool Regular;         // standard input and output regular files
    std::string Message;  // the refusal, or "" when the run goes on
  } cases[] = {
      {"standard output is the input", "-", 1, true, "Abort: Input and output are the same file !\r\n"},
      {"standard output is the dictionary", "-", 8, true, "Abort: Output would overwrite the dictionary !\r\n"},
      {"a named output is the input", "out", 1, true, "Abort: Input and output are the same file !\r\n"},
      {"one terminal for both", "-", 1, false, ""},
      {"a named terminal for both", "out", 1, false, ""},
  };
  for (const Case& c : cases) {
    MemoryPlatform mem = StdinOf("The house.\r\n", c.Regular);
    mem.Files["dictiona.txt"].Inode = 8;
    mem.Files[kMemoryStdin].Inode = 1;
    std::string out_name = c.Output == "-" ? kMemoryStdout : "out";
    mem.Files[out_name].Inode = c.OutInode;
    mem.Files[out_name].Regular = c.Regular;
    MemoryRun r = RunInMemory(mem, {"EN", "NL", "-", c.Output}, out_name);
    std::string opened = kStdHead + "File Size: " + (c.Regular ? "12" : "unknown") + "\r\nOutput: " + c.Output;
    if (c.Message.empty()) {
      EXPECT_EQ(r.Console, opened + kReport1) << c.Name;
      EXPECT_EQ(r.Status, kExitOk) << c.Name;
    } else {
      EXPECT_EQ(r.Console, opened + c.Message) << c.Name;
      EXPECT_EQ(r.Status, kExitUsage) << c.Name;
      EXPECT_EQ(mem.Files[out_name].Writes, 0) << c.Name;
    }
  }
}

// With helpers, as a file of that size would have them.
TEST(RunLexivert, AStandardInputOfManyPiecesComesOutWhole) {
  std::string big;
  while (big.size() < 2000000) big += "The house, the house.\r\n";
  for (size_t helpers : {0, 3}) {
    MemoryPlatform mem = StdinOf(big, false);
    mem.Files[kMemoryStdin].ReadChunk = 5000;
    mem.Helpers = helpers;
    MemoryRun r = RunInMemory(mem, {"-q", "EN", "NL", "-", "-"}, kMemoryStdout);
    std::string want;
    while (want.size() < r.Output.size()) want += "De huis, de huis.\r\n";
    EXPECT_EQ(r.Output, want);
    EXPECT_EQ(r.Output.size(), big.size() / 23 * 19);
    EXPECT_EQ(r.Console, "");
    EXPECT_EQ(r.Status, kExitOk);
  }
}

TEST(RunLexivert, FaultsNameTheStandardStreams) {
  MemoryPlatform mem = StdinOf("The house.\r\n", false);
  mem.Files[kMemoryStdout].FailWriteAfter = 0;
  EXPECT_EQ(RunInMemory(mem, {"-q", "-t", "nl", "-", "-"}).Console,
            "Runtime error 101 at write of standard output (No space left on device).\r\n");
  mem = StdinOf("The house.\r\n", false);
  mem.Files[kMemoryStdin].FailReadAfter = 0;
  MemoryRun r = RunInMemory(mem, {"-q", "-t", "nl", "-", "-"});
  EXPECT_EQ(r.Console, "Runtime error 100 at read of standard input (Input/output error).\r\n");
  EXPECT_EQ(r.Status, kExitReadError);
}

// Quiet: only what went wrong, each message ended by a line end.
TEST(RunLexivert, QuietShowsOnlyErrors) {
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    void (*Setup)(MemoryPlatform&);
    std::string Console;
    int Status;
  } cases[] = {
      {"translated", {"-q"}, [](MemoryPlatform&) {}, "", kExitOk},
      {"lone CR",
       {"-q"},
       [](MemoryPlatform& m) { m.Files["input.txt"].Data = "the\rhouse\r\n"; },
       "Error: linefeed 0\r\n",
       kExitOk},
      {"no dictionary",
       {"-q"},
       [](MemoryPlatform& m) { m.Files.erase("dictiona.txt"); },
       "Error opening Dictionary file !\r\nFile not found (exist) ! \r\n",
       kExitFailure},
      {"no input",
       {"-q"},
       [](MemoryPlatform& m) { m.Files.erase("input.txt"); },
       "Error opening Input file !\r\nFile not found (exist) ! input.txt\r\n",
       kExitFailure},
      {"output read-only",
       {"-q"},
       [](MemoryPlatform& m) { m.Files["output.txt"].ReadOnly = true; },
       "Error opening Output file !\r\nAccess denied\r\n",
       kExitFailure},
      {"unknown code", {"-q", "XX"}, [](MemoryPlatform&) {}, "Wrong/unknown source language specified\r\n", kExitUsage},
      {"unknown destination",
       {"-q", "EN", "XX"},
       [](MemoryPlatform&) {},
       "Wrong/unknown destination language specified\r\n",
       kExitUsage},
      {"same language", {"-q", "NL"}, [](MemoryPlatform&) {}, "Abort: Same language !\r\n", kExitUsage},
      {"output is the input",
       {"-q", "EN", "NL", "input.txt", "input.txt"},
       [](MemoryPlatform&) {},
       "Abort: Input and output are the same file !\r\n",
       kExitUsage},
      {"write fails",
       {"-q"},
       [](MemoryPlatform& m) { m.Files["output.txt"].FailWriteAfter = 0; },
       "Runtime error 101 at write of output.txt (No space left on device).\r\n",
       kExitWriteError},
      {"break",
       {"-q"},
       [](MemoryPlatform& m) { m.Files["output.txt"].OpenWaitsForBreak = true; },
       "^C\r\n",
       kExitBreak},
      {"input shrinks",
       {"-q"},
       [](MemoryPlatform& m) { m.Files["input.txt"].BeforeRead = [](MemoryFile& f, long) { f.Data.resize(2); }; },
       "End of file not reached\r\n",
       kExitFailure},
  };
  for (const Case& c : cases) {
    MemoryPlatform mem = TwoFiles(kDict, "The house.\r\n");
    c.Setup(mem);
    MemoryRun r = RunInMemory(mem, c.Args);
    EXPECT_EQ(r.Console, c.Console) << c.Name;
    EXPECT_EQ(r.Status, c.Status) << c.Name;
    EXPECT_EQ(mem.Errors, "") << c.Name;
  }
}

TEST(RunLexivert, ADictionaryWithLfEndsOnlyIsWarnedOfOnStandardError) {
  const std::string warning =
      "lexivert: dictiona.txt has LF line ends and no CR; it is read as one line (convert it to CR LF)\n";
  struct Case {
    std::string Dict;
    std::vector<std::string> Args;
    std::string Errors, Output;
  } cases[] = {
      {"de              le              the\nhuis            maison          house\n", {}, warning, "the"},
      {"de              le              the\nhuis            maison          house\n", {"-q"}, warning, "the"},
      {kDict, {}, "", "de"},
      {"de              le              the\r\nhuis\n", {}, "", "de"},
      {"de              le              the", {}, "", "de"},
  };
  for (const Case& c : cases) {
    MemoryPlatform mem = TwoFiles(c.Dict, "the");
    MemoryRun r = RunInMemory(mem, c.Args);
    EXPECT_EQ(mem.Errors, c.Errors) << c.Dict;
    EXPECT_EQ(r.Status, kExitOk);
    EXPECT_EQ(r.Output, c.Output);  // an LF-only file is one line: "the\nhuis" is no term for "the"
  }
}
}  // namespace
