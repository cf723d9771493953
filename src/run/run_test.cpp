/*
 * Runs the whole program against files, standard streams and a clock held in memory, and compares
 * console text, output bytes, exit status and standard error with what is expected. A test sets up
 * a MemoryPlatform with the fault or file it is about, hands it to RunInMemory with the arguments,
 * then reads the MemoryRun and what the platform recorded. Expected consoles are joined from
 * shared pieces in the order a run writes them: heading, word count, languages, input and size,
 * output, then a report, refusal or fault. A reworded message or a moved step therefore shows up
 * in many tests at once.
 */
#include "run/run.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/exit_codes.h"
#include "run/usage.h"
#include "support/memory_run.h"
#include "support/memory_translate.h"

namespace {
const std::string kHead = "Lexivert V1.1\r\n\nLoading Dictionary dictiona.txt ...\r\n";
// Columns are Dutch, French, English, so an English to Dutch run looks up the third and writes the
// first: "The house" becomes "De huis".
const std::string kDict = DictRow("de", "le", "the") + DictRow("huis", "maison", "house");
// The length is given because the text holds two NUL bytes, and a string built from the bare
// literal would end at the first, after "EN". The count is 10 + 2 + 1 for the source, 7 + 2 + 1
// for the destination and 2 for the line end: 25.
const std::string kLangs = std::string("Lang Src: EN\0 Dest: NL\0\r\n", 25);
const std::string kReport1 =
    "\r\nTime elapsed:  0.0 sec\r\nLines processed: 1, Words: 2 found: 2\r\nTranslated %100.0\r\n";

std::string Counted(size_t words) { return "Number of words: " + std::to_string(words) + "\r\n"; }
// No line end follows the output's name. The report brings its own in front, while a refusal or a
// fault comes straight after the name on the same line, so the expected texts below are simply
// joined on.
std::string Opened(const std::string& in, size_t size, const std::string& out) {
  return "Input File: " + in + "\r\nFile Size: " + std::to_string(size) + "\r\nOutput: " + out;
}

TEST(RunLexivert, TheRoadOfOneWord) {
  MemoryPlatform mem = TwoFiles(kDict, "The house.\r\n");
  // The second reading lies past 65536, so the elapsed time must come out as 65563 - 65500 = 63
  // ticks. At about 18.2 ticks a second that is 3.46 seconds, shown as 3.5.
  mem.Ticks = {65500, 65536 + 27};  // 63 ticks across the wrap
  MemoryRun r = RunInMemory(mem);
  EXPECT_EQ(r.Console,
            kHead + Counted(2) + kLangs + Opened("input.txt", 12, "output.txt") +
                "\r\nTime elapsed:  3.5 sec\r\nLines processed: 1, Words: 2 found: 2\r\nTranslated %100.0\r\n");
  EXPECT_EQ(r.Output, "De huis.\r\n");
  EXPECT_EQ(r.Status, kExitOk);
}

// Language codes are checked after the dictionary is loaded, which is why the word count stands
// before each refusal. Positional codes are matched whole and in capitals: "en" and "NLX" are both
// unknown. A lone "NL" is refused as the same language because Dutch is the destination when none
// is given.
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
    // A refusal over languages has to come before the input is touched, so the platform must have
    // seen no open of it.
    EXPECT_FALSE(mem.Files["input.txt"].Opened);
  }
}

// The console shows how far a run got before the open failed: no word count without a dictionary,
// no size without an input, and the output's name before its own failure. The dictionary's
// explanation ends in "! " with nothing after it, because the input's name, which that text shows,
// is still empty then.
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
    // A failed create must not leave an entry behind under the name it was asked for.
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

// The files are known to be the same by their identity, not by their names. Each case runs with a
// writable and a read-only link: the refusal must win over the "Access denied" that opening a
// read-only output would give, so the check cannot wait for a successful open.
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
      // The identities are set before the entry is copied to "link", so that the copy carries the
      // same one. Set afterwards, the two names would look like different files.
      mem.Files["input.txt"].Inode = 7;
      mem.Files["dictiona.txt"].Inode = 8;
      mem.Files["link"] = mem.Files[c.Other];  // a second name of the same file
      mem.Files["link"].ReadOnly = read_only;
      MemoryRun r = RunInMemory(mem, {"EN", "NL", "input.txt", "link"}, "link");
      EXPECT_EQ(r.Console, kHead + Counted(2) + kLangs + Opened("input.txt", 12, "link") + c.Message);
      EXPECT_EQ(r.Status, kExitUsage);
      EXPECT_EQ(r.Output, mem.Files[c.Other].Data);
      // Equal contents alone would not show that the file was left alone, since it could have been
      // rewritten with the same bytes. The count of writes does.
      EXPECT_EQ(mem.Files["link"].Writes, 0);
    }
  }
}

TEST(RunLexivert, HelpAndVersionOpenNothing) {
  for (const char* flag : {"-h", "--help", "/?"}) {
    MemoryPlatform mem = TwoFiles(kDict, "x");
    MemoryRun r = RunInMemory(mem, {flag});
    // A find from the end that may start no later than position 0 is a test for a beginning; the
    // rest of the usage text is left free to change.
    EXPECT_EQ(r.Console.rfind("Usage: lexivert [OPTION]... -f CODE|-t CODE [INPUT [OUTPUT]]\n", 0), 0u);
    EXPECT_EQ(r.Console.find('\r'), std::string::npos);
    EXPECT_EQ(r.Status, kExitOk);
    EXPECT_FALSE(mem.Files["dictiona.txt"].Opened);
  }
  MemoryPlatform mem = TwoFiles(kDict, "x");
  MemoryRun r = RunInMemory(mem, {"--version"});
  EXPECT_EQ(r.Console, std::string("lexivert ") + kVersion + "\n" + kLicenceLine + "\n");
  EXPECT_EQ(r.Status, kExitOk);
  EXPECT_FALSE(mem.Files["dictiona.txt"].Opened);
}

TEST(RunLexivert, NamesAreUsedWholeAndAFifthArgumentIsIgnored) {
  // Both names are longer than 64 characters, and the last check makes sure that no output
  // appeared under a name cut to that length. The default input.txt is left empty, so reading it
  // in place of the long name would give no text.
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
  // Words of nine letters, none of them in the dictionary, so the translation equals the input and
  // can be compared with it directly. At 600000 bytes the output takes three writes: two of 262144
  // bytes and one of 75712.
  std::string big(600000, 'a');
  for (size_t i = 0; i < big.size(); i += 10) big[i] = ' ';
  struct Case {
    const char* Name;
    void (*Setup)(MemoryPlatform&);
    std::string Tail;
    int Status;
    // Besides literal text this takes markers: "<old>" for the contents before the run, "<one
    // block>" for the first 262144 bytes and "<all>" for the full translation. Memory for the
    // input is had before the output is emptied, hence "<old>" there; the read position is asked
    // after the text is written, hence "<all>".
    std::string Output;
  } cases[] = {
      {"no input block", [](MemoryPlatform& m) { m.AllocFails = true; },
       "Runtime error 203 at allocation of the input block.\r\n", kExitNoMemory, "<old>"},
      {"read fails", [](MemoryPlatform& m) { m.Files["input.txt"].FailReadAfter = 2; },
       "Runtime error 100 at read of input.txt (Input/output error).\r\n", kExitReadError, ""},
      {"write fails", [](MemoryPlatform& m) { m.Files["output.txt"].FailWriteAfter = 0; },
       "Runtime error 101 at write of output.txt (No space left on device).\r\n", kExitWriteError, ""},
      {"second write fails", [](MemoryPlatform& m) { m.Files["output.txt"].FailWriteAfter = 1; },
       "Runtime error 101 at write of output.txt (No space left on device).\r\n", kExitWriteError, "<one block>"},
      {"close fails", [](MemoryPlatform& m) { m.Files["output.txt"].FailClose = true; },
       "Runtime error 101 at close of output.txt (Input/output error).\r\n", kExitWriteError, "<all>"},
      {"no read position", [](MemoryPlatform& m) { m.Files["input.txt"].FailPosition = true; },
       "Runtime error 100 at position of input.txt (Input/output error).\r\n", kExitReadError, "<all>"},
  };
  // An output that held more than the run writes is written over: it still
  // ends where the writes ended, whatever stopped them.
  const std::string longer_old(2 * big.size(), 'Z');
  // An old output twice as long as the new text shows whether the file is cut where the writes
  // ended. Without the cut, a failed second write would leave one good block followed by a tail of
  // 'Z'.
  for (size_t helpers : {0, 3})
    for (const std::string* old : {static_cast<const std::string*>(nullptr), &longer_old})
      for (const Case& c : cases) {
        MemoryPlatform mem = TwoFiles(kDict, big);
        mem.Files["output.txt"].Data = old != nullptr ? *old : "";
        mem.Processors = helpers;
        c.Setup(mem);
        MemoryRun r = RunInMemory(mem);
        SCOPED_TRACE(std::to_string(helpers) + " helpers" + (old != nullptr ? ", a longer old output" : ""));
        EXPECT_EQ(r.Console, kHead + Counted(2) + kLangs + Opened("input.txt", big.size(), "output.txt") + c.Tail)
            << c.Name;
        EXPECT_EQ(r.Status, c.Status) << c.Name;
        if (c.Output == "<all>")
          EXPECT_EQ(r.Output, big) << c.Name;
        else if (c.Output == "<old>")
          EXPECT_EQ(r.Output, old != nullptr ? *old : "") << c.Name;
        else if (c.Output == "<one block>")
          EXPECT_EQ(r.Output, big.substr(0, 256 * 1024)) << c.Name;
        else
          EXPECT_EQ(r.Output, c.Output) << c.Name;
        // Memory has to be given back on the failing paths too, with the helpers stopped before
        // the blocks they work in are released.
        EXPECT_EQ(mem.BlocksHeld, 0) << c.Name;
      }
}

// The open itself fails here, but EndOpenFailed asks about a break before it explains anything.
// The run must end with "^C" and the break status, not with "Error opening Output file !".
TEST(RunLexivert, ABreakWhileAnOpenWaitsIsABreak) {
  MemoryPlatform mem = TwoFiles(kDict, "x");
  mem.Files["output.txt"].OpenWaitsForBreak = true;
  MemoryRun r = RunInMemory(mem);
  EXPECT_EQ(r.Console, kHead + Counted(2) + kLangs + Opened("input.txt", 1, "output.txt") + "^C\r\n");
  EXPECT_EQ(r.Status, kExitBreak);
}

// The size taken at the open, 12 bytes, bounds what is read. Four bytes come per read and the file
// changes before each: the growing one is still translated up to byte 12, the shrinking one ends
// at "The " and gives "De ". Both runs print their report first and then fail.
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
    // The message is 23 characters and its line end 2, so the last 25 bytes must be exactly this
    // text.
    EXPECT_EQ(r.Console.substr(r.Console.size() - 25), "End of file not reached\r\n") << c.Name;
  }
  // Such a run has failed, so it leaves an older list as it was, and no new one.
  for (const Case& c : cases) {
    MemoryPlatform mem = TwoFiles(kDict, "The house.\r\n");
    mem.Files["input.txt"].ReadChunk = 4;
    mem.Files["input.txt"].BeforeRead = c.Change;
    mem.Files["old.txt"].Data = "old list\n";
    MemoryRun r = RunInMemory(mem, {"-q", "--unknown=old.txt"});
    EXPECT_EQ(r.Status, kExitFailure) << c.Name;
    EXPECT_EQ(mem.Files["old.txt"].Data, "old list\n") << c.Name;
    // The list is written under a temporary name that contains the final one. Any other entry with
    // "old.txt" in its name would be a temporary file left behind.
    for (const auto& file : mem.Files)
      EXPECT_TRUE(file.first == "old.txt" || file.first.find("old.txt") == std::string::npos) << file.first;
  }
}

// A list that cannot be written is told by the name the user gave it, not
// by the temporary one it is written under.
TEST(RunLexivert, AListWriteFailureNamesTheList) {
  // "zebra" is the one word missing from the dictionary, so the list has something to write and
  // its write can fail.
  MemoryPlatform mem = TwoFiles(kDict, "The house, the zebra.\r\n");
  mem.Fail.Write = 1;  // the output's one write goes through; the list's first fails
  MemoryRun r = RunInMemory(mem, {"-q", "--unknown=u.txt"});
  EXPECT_EQ(r.Console.find(".tmp"), std::string::npos) << r.Console;
  EXPECT_EQ(r.Console.rfind("Runtime error 101 at write of u.txt (", 0), 0u) << r.Console;
  EXPECT_EQ(r.Status, kExitWriteError);
}

// With no words the percentage must print as 0.0, although there is nothing to divide by. An empty
// dictionary is likewise no error: it counts 0 words and the run goes on.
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
  // The new text is shorter than the old on purpose. Written over without emptying the file first,
  // it would leave "ded contents that are longer"-like remains instead of just "de".
  EXPECT_EQ(RunInMemory(mem).Output, "de");
}
// The size is asked after the input is named and before the output is opened, so the console stops
// after the input's line and no output comes into being.
TEST(RunLexivert, AnInputWhoseSizeCannotBeHadIsAReadFault) {
  MemoryPlatform mem = TwoFiles(kDict, "The house.\r\n");
  mem.Files["input.txt"].FailSize = true;
  MemoryRun r = RunInMemory(mem);
  EXPECT_EQ(r.Console, kHead + Counted(2) + kLangs +
                           "Input File: input.txt\r\nRuntime error 100 at size of input.txt (Input/output error).\r\n");
  EXPECT_EQ(r.Status, kExitReadError);
  EXPECT_EQ(r.Output, "<none>");
}

// Control bytes of a name never reach the console; the file is still the
// one of that name.
TEST(RunLexivert, NamesAreShownWithoutControlBytes) {
  // Escape, bell, line feed and 0x7f each become one '?', so shown names keep their length. The
  // byte 0x9b is expected unchanged: the replacement covers the low control bytes and 0x7f, not
  // the upper half, where code pages keep letters.
  const std::string in = "in\x1b]0;owned\a\x1b[2J\n.txt", out = std::string("o\x7f\x01\x1f\x9b.txt");
  const std::string in_shown = "in?]0;owned??[2J?.txt", out_shown = "o???\x9b.txt";
  MemoryPlatform mem = TwoFiles(kDict, "");
  mem.Files[in].Data = "The house.\r\n";
  MemoryRun r = RunInMemory(mem, {"EN", "NL", in, out}, out);
  EXPECT_EQ(r.Console, kHead + Counted(2) + kLangs + Opened(in_shown, 12, out_shown) + kReport1);
  EXPECT_EQ(r.Output, "De huis.\r\n");

  // The same platform runs twice more, so that the name is also checked inside a fault's location
  // and, once the input is gone, in the failed open, which shows it a second time in its
  // explanation.
  mem.Files[out].FailWriteAfter = 0;
  r = RunInMemory(mem, {"EN", "NL", in, out}, out);
  EXPECT_EQ(r.Console, kHead + Counted(2) + kLangs + Opened(in_shown, 12, out_shown) +
                           "Runtime error 101 at write of " + out_shown + " (No space left on device).\r\n");

  mem.Files.erase(in);
  r = RunInMemory(mem, {"EN", "NL", in, out}, out);
  EXPECT_EQ(r.Console, kHead + Counted(2) + kLangs + "Input File: " + in_shown +
                           "\r\nError opening Input file !\r\nFile not found (exist) ! " + in_shown);
}

// A text of several pieces and output buffers, with long words, line ends,
// and lone CRs: some scattered, some too thick for their lines to wait.
std::string FaultText() {
  // A fixed seed and a plain remainder give the same text with every standard library, which a
  // library distribution would not promise. Failures can therefore be repeated by their call
  // number.
  std::mt19937 rng(3);
  const std::vector<std::string> parts = {"The ", "house ", "unknown ", ", ",
                                          "\r\n", "\rx",    "\r\r",     std::string(40, 'W')};
  std::string text;
  while (text.size() < 700000) {
    text += parts[rng() % parts.size()];
    // Parts are at most 40 bytes long, so the growing text cannot jump over this window of 99
    // sizes. It enters once, since the 6000 bytes added here carry it far beyond the upper limit.
    if (text.size() > 300000 && text.size() < 300100)
      for (int i = 0; i < 3000; ++i) text += "a\r";
  }
  return text;
}

// Every block the run asks for, every read, write and close it makes, failed
// in turn (from that block on, for memory) until the run gets through, with
// and without helpers. Each run ends with the promised status and line; an
// output it had not begun to write is left as it was, else it holds a
// beginning of the translation; and no lone CR's line is shown for output
// that was never written.
TEST(RunLexivert, EveryFailedCallEndsAsPromised) {
  const std::string text = FaultText();
  const std::string old = "old output\r\n";
  // The expected text and the places of the lone CRs come from the reference translation, not from
  // a run, so a fault shared by all runs would still be noticed.
  const Translated plain = ReferenceTranslate(DictFrom(kDict), kEnglish, kDutch, text);
  // Guards the test's own input: the thick stretch alone adds 3000 lone CRs, and the scattered
  // ones must come on top.
  ASSERT_GT(plain.LoneCrAt.size(), 3000u);
  const std::string head = kHead + Counted(2) + kLangs;
  const std::string opened = head + Opened("input.txt", text.size(), "output.txt");
  struct Ending {
    std::string Line;
    std::string Before;  // what the console holds before the translation's own lines
    bool OutputUntouched;
  };
  const std::string eio = " (Input/output error).\r\n";
  // Each entry pairs the last line with the console text that must stand before it, which pins
  // down the step where the call failed. The dictionary and index fail right after the heading,
  // the output buffer before the input is named, and the input block after both files are named.
  const std::vector<Ending> endings = {
      {"Runtime error 203 at allocation of the dictionary.\r\n", kHead, true},
      {"Runtime error 203 at allocation of the index.\r\n", kHead, true},  // built as the dictionary is read
      {"Runtime error 203 at allocation of the output buffer.\r\n", head, true},
      {"Runtime error 203 at allocation of the input block.\r\n", opened, true},
      {"Runtime error 100 at read of dictiona.txt" + eio, kHead, true},
      {"Runtime error 100 at close of dictiona.txt" + eio, kHead, true},
      {"Runtime error 100 at read of input.txt" + eio, opened, false},
      {"Runtime error 101 at write of output.txt (No space left on device).\r\n", opened, false},
      {"Runtime error 101 at close of output.txt" + eio, opened, false},
      {"Runtime error 100 at close of input.txt" + eio, opened, false},
  };
  std::vector<int> met(endings.size());
  for (size_t helpers : {0, 3}) {
    MemoryPlatform clean = TwoFiles(kDict, text);
    clean.Processors = helpers;
    MemoryRun whole = RunInMemory(clean);
    ASSERT_EQ(whole.Status, kExitOk);
    ASSERT_EQ(whole.Output, plain.Output);
    // Pointers to members let one loop drive all four counters; a platform has just one of them
    // set at a time.
    for (long CallFaults::*kind : {&CallFaults::Alloc, &CallFaults::Read, &CallFaults::Write, &CallFaults::Close}) {
      // There is no upper bound: the loop ends at the first n beyond the calls a run makes, when
      // nothing fails any more. That last run must equal the one made without faults.
      for (long n = 0;; ++n) {
        MemoryPlatform mem = TwoFiles(kDict, text);
        mem.Files["output.txt"].Data = old;
        mem.Processors = helpers;
        mem.Fail.*kind = n;
        MemoryRun r = RunInMemory(mem);
        std::string what = std::to_string(helpers) + " helpers, call " + std::to_string(n) + " of kind " +
                           std::to_string(&(mem.Fail.*kind) - &mem.Fail.Alloc);
        EXPECT_EQ(mem.BlocksHeld, 0) << what;
        if (r.Status == kExitOk) {
          EXPECT_EQ(r.Console, whole.Console) << what;
          EXPECT_EQ(r.Output, whole.Output) << what;
          break;
        }
        auto e = std::find_if(endings.begin(), endings.end(), [&](const Ending& e) {
          return r.Console.size() >= e.Line.size() &&
                 r.Console.compare(r.Console.size() - e.Line.size(), e.Line.size(), e.Line) == 0;
        });
        // This must stop the test, not just record a failure, because the entry found is read
        // right below.
        ASSERT_NE(e, endings.end()) << what << ": "
                                    << r.Console.substr(r.Console.size() < 200 ? 0 : r.Console.size() - 200);
        ++met[e - endings.begin()];
        // "Runtime error " is 14 characters long, so the three digits after it are the code, and
        // the exit status must be the same number: a line with 203 goes with status 203.
        EXPECT_EQ(r.Status, std::stoi(e->Line.substr(14, 3))) << what;
        std::string shown = r.Console.substr(0, r.Console.size() - e->Line.size());
        ASSERT_EQ(shown.substr(0, e->Before.size()), e->Before) << what;
        // Whatever a failed run showed before its last line must be a beginning of what the full
        // run shows, so nothing is out of order or made up.
        EXPECT_EQ(whole.Console.compare(0, shown.size(), shown), 0) << what;
        if (e->OutputUntouched) {
          EXPECT_EQ(r.Output, old) << what;
          EXPECT_EQ(shown, e->Before) << what;
          continue;
        }
        EXPECT_EQ(whole.Output.compare(0, r.Output.size(), r.Output), 0) << what;
        // The lines of lone CRs before the bytes written, and no others; one
        // right at their end may be shown or not.
        size_t lines = 0;
        for (size_t at = shown.find("Error: linefeed"); at != std::string::npos;
             at = shown.find("Error: linefeed", at + 1))
          ++lines;
        const std::vector<uint64_t>& crs = plain.LoneCrAt;
        // The places are offsets in the output. With lone CRs at 10, 20 and 30 and 20 bytes
        // written, the first bound counts 1 and the second 2, so one or two lines are accepted:
        // the CR at 20 lies right at the end.
        size_t before = std::lower_bound(crs.begin(), crs.end(), r.Output.size()) - crs.begin();
        size_t upto = std::upper_bound(crs.begin(), crs.end(), r.Output.size()) - crs.begin();
        EXPECT_GE(lines, before) << what;
        EXPECT_LE(lines, upto) << what;
      }
    }
  }
  // An ending that no failed call reaches would leave its promise untested, for instance after a
  // step is dropped or its message changed.
  for (size_t i = 0; i < endings.size(); ++i) EXPECT_GT(met[i], 0) << "never met: " << endings[i].Line;
}

// Lone CRs just after long words, the first right at the end of the first
// buffer written: each line is shown once the write of the bytes before it
// has succeeded, and never when that write or an earlier one failed.
TEST(RunLexivert, ALoneCrIsShownOnlyOnceTheBytesBeforeItAreWritten) {
  // The first lone CR falls at output offset 262144, exactly where the first write ends. The long
  // run of 'v' carries the second past 524288, into the third write. The number in a line counts
  // the line ends before it, so they read 0 and 1.
  const std::string text = std::string(256 * 1024, 'w') + "\rthe house\r\n" + std::string(300000, 'v') + "\rhouse.";
  struct Case {
    const char* Name;
    long FailWriteAfter;
    // The bytes the file accepts before the disk is full; SIZE_MAX sets no limit, as -1 above
    // means that no write is made to fail. One byte short of the first block must already hold
    // back the first line.
    size_t Room;
    size_t Lines;
  } cases[] = {
      {"first write fails", 0, SIZE_MAX, 0},
      {"second write fails", 1, SIZE_MAX, 1},  // a line right at the end of what was written counts as written
      {"last write fails", 2, SIZE_MAX, 1},
      {"the disk takes part of the first write", -1, 256 * 1024 - 1, 0},
      {"the disk takes part of the second write", -1, 256 * 1024 + 100, 1},
      {"all written", -1, SIZE_MAX, 2},
  };
  for (size_t helpers : {0, 3})
    for (const Case& c : cases) {
      MemoryPlatform mem = TwoFiles(kDict, text);
      mem.Processors = helpers;
      mem.Files["output.txt"].FailWriteAfter = c.FailWriteAfter;
      mem.Files["output.txt"].Room = c.Room;
      MemoryRun r = RunInMemory(mem);
      std::string what = std::string(c.Name) + ", " + std::to_string(helpers) + " helpers";
      std::string lines = c.Lines == 0   ? ""
                          : c.Lines == 1 ? "Error: linefeed 0\r\n"
                                         : "Error: linefeed 0\r\nError: linefeed 1\r\n";
      std::string head = kHead + Counted(2) + kLangs + Opened("input.txt", text.size(), "output.txt") + lines;
      EXPECT_EQ(r.Console.substr(0, head.size()), head) << what;
      // The comparison above covers a beginning only, so an extra line after it has to be looked
      // for separately.
      EXPECT_EQ(r.Console.find("Error: linefeed", head.size()), std::string::npos) << what;
      EXPECT_EQ(r.Status, c.Lines == 2 ? kExitOk : kExitWriteError) << what;
    }
}
}  // namespace

namespace {
const std::string kStdHead = kHead + Counted(2) + kLangs + "Input File: -\r\n";

// A platform whose standard input holds INPUT, as a pipe or as a redirected file.
MemoryPlatform StdinOf(const std::string& input, bool regular) {
  MemoryPlatform mem = TwoFiles(kDict, "");
  mem.Files[kMemoryStdin].Data = input;
  // A redirected file has a size to show, 12 for the usual text, while a pipe's is told as
  // "unknown".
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

// What standard output already holds belongs to whoever redirected it, so the translation is added
// behind it, unlike a named output, which is emptied.
TEST(RunLexivert, StandardOutputIsNeverEmptied) {
  MemoryPlatform mem = StdinOf("the", false);
  mem.Files[kMemoryStdout].Data = "kept";
  EXPECT_EQ(RunInMemory(mem, {"EN", "NL", "-", "-"}, kMemoryStdout).Output, "keptde");
}

// Sharing an identity is refused for regular files, where writing would destroy what is being
// read. A terminal is commonly both input and output, and there the same identity must not stop
// the run.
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
    // 5000 is no multiple of the 23-byte line, so reads end in the middle of lines and words, and
    // the pieces have to be joined up again.
    mem.Files[kMemoryStdin].ReadChunk = 5000;
    mem.Processors = helpers;
    MemoryRun r = RunInMemory(mem, {"-q", "EN", "NL", "-", "-"}, kMemoryStdout);
    std::string want;
    while (want.size() < r.Output.size()) want += "De huis, de huis.\r\n";
    EXPECT_EQ(r.Output, want);
    // The text above is grown to the output's own length, so an output cut short after a whole
    // line, or even an empty one, would still match it. This count closes that gap: each 23 bytes
    // read must give 19 written.
    EXPECT_EQ(r.Output.size(), big.size() / 23 * 19);
    EXPECT_EQ(r.Console, "");
    EXPECT_EQ(r.Status, kExitOk);
  }
}

TEST(RunLexivert, FaultsNameTheStandardStreams) {
  MemoryPlatform mem = StdinOf("The house.\r\n", false);
  mem.Files[kMemoryStdout].FailWriteAfter = 0;
  // Messages say "standard output" where the argument was "-", which would tell the reader little.
  EXPECT_EQ(RunInMemory(mem, {"-q", "EN", "NL", "-", "-"}).Console,
            "Runtime error 101 at write of standard output (No space left on device).\r\n");
  mem = StdinOf("The house.\r\n", false);
  mem.Files[kMemoryStdin].FailReadAfter = 0;
  MemoryRun r = RunInMemory(mem, {"-q", "EN", "NL", "-", "-"});
  EXPECT_EQ(r.Console, "Runtime error 100 at read of standard input (Input/output error).\r\n");
  EXPECT_EQ(r.Status, kExitReadError);
}

// An open that fails with no reason from the system (as the memory platform's
// do) is told with the reason its DOS code gives.
TEST(RunLexivert, TheOptionFormTellsAFailedOpenInOneLine) {
  MemoryPlatform mem = TwoFiles(kDict, "");
  // The option form takes its codes in small letters and reads English when no source is given.
  MemoryRun r = RunInMemory(mem, {"-q", "-t", "nl", "missing.txt"});
  EXPECT_EQ(r.Console, "");
  EXPECT_EQ(mem.Errors, "lexivert: missing.txt: file not found\n");
  EXPECT_EQ(r.Status, kExitFailure);
}

// The start of a named input is read ahead for its line ends no further
// than its size, all the run reads of it.
TEST(RunLexivert, TheLineEndsAreGuessedWithinTheInputsSize) {
  MemoryPlatform mem = TwoFiles(kDict, "The house.\n");
  MemoryRun r = RunInMemory(mem, {"-q", "-t", "nl", "input.txt", "-o", "output.txt"});
  EXPECT_EQ(r.Output, "De huis.\n");
  ASSERT_FALSE(mem.Files["input.txt"].ReadSizes.empty());
  // "The house.\n" is 11 bytes, so the very first read, the one made to guess the line ends, must
  // ask for 11 and no more.
  EXPECT_EQ(mem.Files["input.txt"].ReadSizes[0], 11u);
}

// The option form tells a fault as GNU tools do: one line, the file and the system's reason.
TEST(RunLexivert, TheOptionFormTellsFaultsInOneLine) {
  MemoryPlatform mem = StdinOf("The house.\n", false);
  mem.Files[kMemoryStdout].FailWriteAfter = 0;
  MemoryRun r = RunInMemory(mem, {"-q", "-t", "nl"});
  EXPECT_EQ(r.Console, "");
  EXPECT_EQ(mem.Errors, "lexivert: standard output: No space left on device\n");
  EXPECT_EQ(r.Status, kExitWriteError);
  // A new platform, so that standard error starts empty and holds the second message alone.
  mem = StdinOf("The house.\n", false);
  mem.Files[kMemoryStdin].FailReadAfter = 0;
  r = RunInMemory(mem, {"-q", "-t", "nl"});
  EXPECT_EQ(mem.Errors, "lexivert: standard input: Input/output error\n");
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
    // Standard error stays empty in this form, so no message is told twice.
    EXPECT_EQ(mem.Errors, "") << c.Name;
  }
}

// A run with a list whose output's close fails ends with the close's fault
// and leaves no list, with helpers or without.
TEST(RunLexivert, AFailedCloseOfTheOutputLeavesNoList) {
  std::string text;
  // Ten words to a line, w0 to w99999, each different and none in the dictionary. The list is thus
  // as long as it can be, and the text, near 700000 bytes, spans several pieces.
  for (int i = 0; i < 100000; ++i) text += "w" + std::to_string(i) + (i % 10 == 9 ? "\r\n" : " ");
  for (size_t processors : {1, 4}) {
    MemoryPlatform mem = TwoFiles(kDict, text);
    mem.Processors = processors;
    mem.Files["output.txt"].FailClose = true;
    MemoryRun r = RunInMemory(mem, {"-q", "--unknown=missing.txt"});
    EXPECT_EQ(r.Status, kExitWriteError) << processors;
    EXPECT_NE(r.Console.find("Runtime error 101 at close of output.txt"), std::string::npos) << r.Console;
    // The search is for the name anywhere in an entry, so it finds a leftover temporary file as
    // well as a finished list.
    for (const auto& file : mem.Files) EXPECT_EQ(file.first.find("missing.txt"), std::string::npos) << file.first;
    EXPECT_EQ(mem.BlocksHeld, 0);
  }
}

// One CR anywhere is enough to keep the warning away, and so is a file without any line end. The
// warning goes to standard error, which is why quiet mode does not hide it, and the run still ends
// well.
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
// A keyboard break ends --check with status 255 and no findings, even one
// that comes once the file is read.
TEST(RunLexivert, ABreakEndsACheckWithoutFindings) {
  // The added row is there to give the check something to report, so an empty console shows that
  // the break held the findings back.
  MemoryPlatform mem = TwoFiles(kDict + "x/y/z   bad\r\n", "");
  mem.Break = true;
  MemoryRun r = RunInMemory(mem, {"--check"});
  EXPECT_EQ(r.Status, kExitBreak);
  EXPECT_EQ(r.Console, "");
}

// A dictionary whose read fails is told, status 2; it is no break.
TEST(RunLexivert, ACheckWhoseReadFailsSaysSo) {
  MemoryPlatform mem = TwoFiles(kDict, "");
  mem.Files["dictiona.txt"].FailReadAfter = 0;
  MemoryRun r = RunInMemory(mem, {"--check"});
  // A check has its own statuses: the same failed read that ends a translation with the read
  // error's code ends a check with this one.
  EXPECT_EQ(r.Status, kExitUsage);
  EXPECT_EQ(r.Console, "");
  EXPECT_EQ(mem.Errors.rfind("lexivert: cannot read dictiona.txt: read of dictiona.txt", 0), 0u) << mem.Errors;
}

// A redirected standard input whose read position cannot be had is a read fault.
TEST(RunLexivert, AStandardInputWithNoPositionIsAReadFault) {
  // The input is made a regular file because a pipe has no read position to ask for.
  MemoryPlatform mem = StdinOf("The house.\r\n", true);
  mem.Files[kMemoryStdin].FailPosition = true;
  MemoryRun r = RunInMemory(mem, {"-q", "EN", "NL", "-", "-"}, kMemoryStdout);
  EXPECT_EQ(r.Console.rfind("Runtime error 100 at position of standard input", 0), 0u) << r.Console;
  EXPECT_EQ(r.Status, kExitReadError);
}
}  // namespace
