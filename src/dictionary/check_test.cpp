#include "dictionary/check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "dictionary/letters.h"

namespace {
std::string Check(const std::string& text, CheckSummary* summary = nullptr) {
  std::string out;
  CheckSummary s = CheckDictionary(text, "d", &out);
  if (summary != nullptr) *summary = s;
  return out;
}

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(LEXIVERT_SOURCE_DIR) + "/tests/fixtures/check/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One line for each finding, with its expected diagnostics beside it.
TEST(CheckDictionary, FixtureWithEveryFinding) {
  std::string text = ReadFixture("dict_findings.txt");
  std::string out;
  CheckSummary s = CheckDictionary(text, "dict_findings.txt", &out);
  EXPECT_EQ(out, ReadFixture("dict_findings.expect"));
  EXPECT_EQ(s.Rows, 23u);
  EXPECT_EQ(s.Warnings, 22u);
}

const std::string kClean =
    "de              le              the\r\n"
    "huis            maison          house/home\r\n";

TEST(CheckDictionary, CleanDictionaryGivesOnlyTheSummary) {
  CheckSummary s;
  EXPECT_EQ(Check(kClean, &s), "d: 2 rows, 0 warnings\n");
  EXPECT_EQ(s.Rows, 2u);
  EXPECT_EQ(s.Warnings, 0u);
}

TEST(CheckDictionary, Cases) {
  const std::string w = "warning: ";
  struct Case {
    std::string Text, Want;
  } cases[] = {
      {"", "d: 0 rows, 0 warnings\n"},
      // Singulars in the summary.
      {"Kat             chat            cat\r\n",
       "d:1:1: " + w + "Dutch term \"Kat\" has a capital letter and can never match\nd: 1 row, 1 warning\n"},
      // LF only: one line for the whole file, said once; a finding on the
      // editor's second line gives the loader's place too.
      {"de              le              the\nhuis            maison          house\n",
       "d:1:36: " + w +
           "the file has LF line ends and no CR, so it is read as one single line; convert it to CR LF line ends\n"
           "d:2:17: " +
           w +
           "text after byte 48 is ignored (line 1, byte 53 as the loader counts lines, by CR)\nd: 1 row, 2 warnings\n"},
      // A byte-order mark turns the comment on the first line into a row.
      {"\xEF\xBB\xBF; comment\r\n" + kClean,
       "d:1:1: " + w +
           "the file starts with a UTF-8 byte-order mark, which becomes part of the first line's Dutch term; save "
           "the file without it\n"
           "d:1:4: " +
           w + "Dutch term \"\\xEF\\xBB\\xBF;\" has \";\", which is never part of a word, and can never match\n" +
           "d:1:5: " + w +
           "Dutch term \"\\xEF\\xBB\\xBF; comment\" has a blank inside, so only \"\\xEF\\xBB\\xBF;\" is read\n" +
           "d:1:17: " + w + "French term is empty, so translating into French deletes the word\n" + "d:1:33: " + w +
           "English term is empty, so translating into English deletes the word\n" + "d: 3 rows, 5 warnings\n"},
      // 15 bytes and the blank in byte 16: a whole Dutch term.
      {"vijftienletters le              the\r\n", "d: 1 row, 0 warnings\n"},
      // Comments and empty lines are no rows, but they are lines.
      {";x\r\n\r\nKat             chat            cat\r\n",
       "d:3:1: " + w + "Dutch term \"Kat\" has a capital letter and can never match\nd: 1 row, 1 warning\n"},
      // A lone CR ends a line, but not an editor's; CR CR LF holds an empty line.
      {"de              le              the\rKat             chat            cat\r",
       "d:1:37: " + w +
           "Dutch term \"Kat\" has a capital letter and can never match (line 2, byte 1 as the loader counts lines, "
           "by CR)\nd: 2 rows, 1 warning\n"},
      {"de              le              the\r\r\nKat             chat            cat\r\n",
       "d:2:1: " + w +
           "Dutch term \"Kat\" has a capital letter and can never match (line 3, byte 1 as the loader counts lines, "
           "by CR)\nd: 2 rows, 1 warning\n"},
      // After a LF without CR the editor's line is one more than the loader's,
      // also for the line an earlier term is on.
      {";c\nomment\r\nhuis            maison          house\r\nhuis            logis           home\r\n",
       "d:1:3: " + w + "LF without CR does not end a line, so the text after it stays on this line\n" + "d:4:1: " + w +
           "Dutch term \"huis\" is shadowed by line 3 (line 3, byte 1 as the loader counts lines, by CR)\n" +
           "d: 2 rows, 2 warnings\n"},
      // Only the first bare LF is told; a line of a LF alone is a row.
      {"de              le              the\r\n\n\r\nhuis            maison          house\n\r\n",
       "d:2:1: " + w + "LF without CR does not end a line, so the text after it stays on this line\n" + "d:2:1: " + w +
           "Dutch term \"\\x0A\" has no blank after it within bytes 1 to 16, so the row has no Dutch term and "
           "translating into Dutch deletes the word\n" +
           "d: 3 rows, 2 warnings\n"},
      // Ctrl-Z: last byte, or in a line, or before any.
      {kClean + "\x1a", "d: 2 rows, 0 warnings\n"},
      {"de              le              the\x1a\n",
       "d:1:36: " + w + "Ctrl-Z ends the text here, so the byte after it is ignored\nd: 1 row, 1 warning\n"},
      {"\x1a" + kClean,
       "d:1:1: " + w + "Ctrl-Z ends the text here, so the 81 bytes after it are ignored\nd: 0 rows, 1 warning\n"},
      // Blanks alone make a row with nothing to tell; blanks past byte 48 are fine.
      {"    \r\nde              le              the" + std::string(40, ' ') + "\r\n", "d: 2 rows, 0 warnings\n"},
      // A second "/" is part of the right alternative; an earlier alternative shadows.
      {"a/b             c               d\r\nb               e/f/g           h\r\n",
       "d:2:1: " + w + "Dutch term \"b\" is shadowed by line 1\n" + "d:2:20: " + w +
           "French term \"e/f/g\": alternative \"f/g\" has \"/\", which is never part of a word, and can never "
           "match\n" +
           "d: 2 rows, 2 warnings\n"},
      // A blank, digit or delimiter first, and nothing else in the way: such
      // a term matches just after a CR without its LF; with more, never.
      {",                cat            5x\r\nx                a,b            y\r\n",
       "d:1:1: " + w +
           "Dutch term \",\" starts with \",\", which is part of a word only right after a CR without its LF\n" +
           "d:1:17: " + w +
           "French term \" cat\" starts with a blank, which is part of a word only right after a CR without its LF\n" +
           "d:1:33: " + w +
           "English term \"5x\" starts with \"5\", which is part of a word only right after a CR without its LF\n" +
           "d:2:17: " + w + "French term \" a,b\" starts with a blank and can never match\n" + "d:2:19: " + w +
           "French term \" a,b\" has \",\", which is never part of a word, and can never match\n" +
           "d: 2 rows, 5 warnings\n"},
      // The first bare LF in a last line that no CR ends, but a CR before.
      {"de              le              the\r\nx\ny",
       "d:2:1: " + w +
           "Dutch term \"x\\x0Ay\" has no blank after it within bytes 1 to 16, so the row has no Dutch term and "
           "translating into Dutch deletes the word\n" +
           "d:2:2: " + w + "LF without CR does not end a line, so the text after it stays on this line\n" +
           "d: 2 rows, 2 warnings\n"},
      // LFs far into a line, once nothing more is to be told of it, still
      // count for the lines after it (grep -n puts Kat on line 6).
      {"a\nb\r\nde              le              the             x" + std::string(20, 'z') +
           "\n\n\r\nKat             chat            cat\r\n",
       "d:1:1: " + w +
           "Dutch term \"a\\x0Ab\" has no blank after it within bytes 1 to 16, so the row has no Dutch term and "
           "translating into Dutch deletes the word\n" +
           "d:1:2: " + w + "LF without CR does not end a line, so the text after it stays on this line\n" + "d:3:49: " +
           w + "text after byte 48 is ignored (line 2, byte 49 as the loader counts lines, by CR)\n" + "d:6:1: " + w +
           "Dutch term \"Kat\" has a capital letter and can never match (line 3, byte 1 as the loader counts lines, "
           "by CR)\n" +
           "d: 3 rows, 4 warnings\n"},
      // A digit first and a capital after it: both are told.
      {"1Abc            x               y\r\n",
       "d:1:1: " + w + "Dutch term \"1Abc\" has \"1\", which is never part of a word, and can never match\n" +
           "d:1:2: " + w + "Dutch term \"1Abc\" has a capital letter and can never match\n" + "d: 1 row, 2 warnings\n"},
      // Control bytes and quotes are shown escaped; a TAB is a word character.
      {"A\tb             x\"y             z\r\n",
       "d:1:1: " + w + "Dutch term \"A\\x09b\" has a capital letter and can never match\n" + "d:1:18: " + w +
           "French term \"x\\\"y\" has \"\\\"\", which is never part of a word, and can never match\n" +
           "d: 1 row, 2 warnings\n"},
      // UTF-8: valid letters pass, an overlong form does not.
      {"ou/o\xC3\xB9          o\xC3\xB9\xE0\x80\x80          where\r\n",
       "d:1:20: " + w + "French term \"o\xC3\xB9\\xE0\\x80\\x80\" is not valid UTF-8\nd: 1 row, 1 warning\n"},
      // An English word past byte 48 is told once, the text after it too.
      {"n" + std::string(31, ' ') + std::string(20, 'x') + " more\r\n",
       "d:1:17: " + w + "French term is empty, so translating into French deletes the word\n" + "d:1:33: " + w +
           "English term \"xxxxxxxxxxxxxxxx\" runs on past byte 48 and is cut there\n" + "d:1:54: " + w +
           "text after byte 48 is ignored\nd: 1 row, 3 warnings\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.Text), c.Want) << c.Text;
}

// Fed as it comes, a byte or a few at a time, the check finds the same:
// a line, a CR LF, a Ctrl-Z may be cut anywhere.
TEST(CheckDictionary, FedInPiecesFindsTheSame) {
  std::string text = ReadFixture("dict_findings.txt");
  std::string whole;
  CheckSummary want = CheckDictionary(text, "d", &whole);
  for (size_t piece : {1, 2, 3, 7, 64, 1000}) {
    std::string out;
    DictCheck* check = StartCheck(
        "d", BlockSource{}, [](void* ctx, std::string_view t) { static_cast<std::string*>(ctx)->append(t); }, &out);
    ASSERT_NE(check, nullptr);
    for (size_t at = 0; at < text.size(); at += piece) ASSERT_TRUE(FeedCheck(check, text.substr(at, piece)));
    CheckSummary got;
    ASSERT_TRUE(FinishCheck(check, &got));
    EXPECT_EQ(out, whole) << piece;
    EXPECT_EQ(got.Rows, want.Rows);
    EXPECT_EQ(got.Warnings, want.Warnings);
  }
}

// The rows' memory is asked of the source, and a source without any ends
// the check: its rows do not fit.
TEST(CheckDictionary, RowsThatDoNotFitEndTheCheck) {
  struct Budget {
    size_t Left;
  } budget{64 * 1024};
  BlockSource blocks;
  blocks.Ctx = &budget;
  blocks.Alloc = [](void* ctx, size_t n) -> char* {
    Budget& b = *static_cast<Budget*>(ctx);
    if (n > b.Left) return nullptr;
    b.Left -= n;
    return HeapAlloc(nullptr, n);
  };
  std::string rows;
  for (int i = 0; i < 20000; ++i) {
    std::string word;
    for (int n = i; n > 0 || word.empty(); n /= 26) word += static_cast<char>('a' + n % 26);
    word.resize(16, ' ');
    rows += word + "x               y\r\n";
  }
  DictCheck* check = StartCheck(
      "d", blocks, [](void*, std::string_view) {}, nullptr);
  ASSERT_NE(check, nullptr);
  bool fed = FeedCheck(check, rows);
  CheckSummary summary;
  EXPECT_FALSE(fed && FinishCheck(check, &summary));
  if (!fed) AbandonCheck(check);
}

// UTF-8 dictionaries: columns that move without the directive; under it,
// terms of characters, and what UTF-8 text can never match.
TEST(CheckDictionary, Utf8Columns) {
  const std::string w = "warning: ";
  const std::string e = "\xC3\xA9";  // é, two bytes
  struct Case {
    std::string Text, Want;
  } cases[] = {
      // Without the directive the byte columns read other terms.
      {"school          " + e + "cole           school\r\n",
       "d:1:1: " + w +
           "multi-byte UTF-8 characters move the columns, which count bytes, so the terms read are \"school\", \"" + e +
           "cole\" and \" school\"; a line \";lexivert: utf-8\" before the first row counts characters\n"
           "d:1:33: " +
           w +
           "English term \" school\" starts with a blank, which is part of a word only right after a CR without its "
           "LF\nd: 1 row, 2 warnings\n"},
      // The directive fixes them; a 16-character term of 17 bytes is read whole and its repeat is told.
      {";lexivert: utf-8\r\nschool          " + e + "cole           school\r\nx               d" + e +
           "veloppementauxy\r\nz               d" + e + "veloppementauxz\r\n",
       "d:4:17: " + w + "French term \"d" + e + "veloppementaux\" is shadowed by line 3\nd: 3 rows, 1 warning\n"},
      // Under it: a decomposed term, a delimiter of UTF-8 text, an accented capital, an unknown directive.
      {";lexivert: utf-8 sometime\r\nezel            e\xCC\x81ne            donkey\r\n"
       "x               a\xC2\xAB"
       "b             \xC3\x89t\xC3\xA9\r\n",
       "d:1:18: " + w + "directive \"sometime\" is unknown and ignored\n" + "d:2:17: " + w +
           "French term \"e\xCC\x81ne\" is not in Unicode's composed form (NFC), which UTF-8 text in that form never "
           "matches\n" +
           "d:3:18: " + w +
           "French term \"a\xC2\xAB"
           "b\" has \"\xC2\xAB\", which UTF-8 text never holds in a word, and can "
           "never match\n" +
           "d:3:33: " + w + "English term \"\xC3\x89t\xC3\xA9\" has a capital letter and can never match\n" +
           "d: 2 rows, 4 warnings\n"},
      // The right quote in a term: the text's is looked up as an apostrophe.
      {";lexivert: utf-8\r\nvandaag         aujourd\xE2\x80\x99hui     today\r\nx               aujourd'hui     y\r\n",
       "d:2:24: " + w +
           "French term \"aujourd\xE2\x80\x99hui\" has \"\xE2\x80\x99\", which UTF-8 text is looked up with as \"'\", "
           "and can never match; write \"'\" instead\nd: 2 rows, 1 warning\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.Text), c.Want) << c.Text;
}

// Under the phrases directive a term may hold blanks and delimiters between
// its words, and the Dutch term is its whole column: what that invites is
// told instead (a Dutch word run on into the French column, two blanks in a
// row, a capital), and a phrase given twice is shadowed as a word is.
TEST(CheckDictionary, Phrases) {
  const std::string w = "warning: ";
  const std::string rows = std::string("aardappel       pomme de terre  potato\r\n") +
                           "onafhankelijkheid               independence\r\n" +
                           "in  orde        en ordre        in order\r\n" + "niet            Ne pas          not\r\n" +
                           "x               pomme de terre  at 2 p.m.\r\n" + "y               z               a.m.\r\n";
  EXPECT_EQ(
      Check("; Dutch French English\r\n;lexivert: phrases\r\n" + rows),
      "d:4:1: " + w + "Dutch term \"onafhankelijkhei\" runs on past byte 16 into the French column\n" + "d:5:3: " + w +
          "Dutch term \"in  orde\" has two blanks in a row, so only a text with both matches it\n" + "d:6:17: " + w +
          "French term \"Ne pas\" has a capital letter and can never match\n" + "d:7:17: " + w +
          "French term \"pomme de terre\" is shadowed by line 3\n" + "d:7:41: " + w +
          "English term \"at 2 p.m.\" ends with \".\", which no word ends with, and can never match\n" +
          "d:8:36: " + w + "English term \"a.m.\" ends with \".\", which no word ends with, and can never match\n" +
          "d: 6 rows, 6 warnings\n");
  // A term of two bytes, a word's and a delimiter.
  EXPECT_EQ(Check(";lexivert: phrases\r\nx               a.              b\r\n"),
            "d:2:18: " + w + "French term \"a.\" ends with \".\", which no word ends with, and can never match\n" +
                "d: 1 row, 1 warning\n");
  // The same rows without it, or with it after the first row: blanks end words.
  const std::string plain = Check(rows), late = Check(rows + ";lexivert: phrases\r\n");
  EXPECT_NE(plain.find("French term \"pomme de terre\" has a blank inside and can never match"), std::string::npos);
  EXPECT_EQ(plain, late);
  // With utf-8 too the phrase checks hold, in columns of characters: a term
  // of words can match (and be shadowed, a key of more than 16 bytes too), a
  // phrase may hold a no-break space between words but not end with one,
  // and a Dutch word runs on past character 16.
  EXPECT_EQ(
      Check(";lexivert: utf-8 phrases\r\n"
            "in orde         en ordre        in order\r\n"
            "x               œufs à la neige floating island\r\n"
            "y               œufs à la neige a  b\r\n"
            "z               crème\xC2\xA0"
            "brûlée    c\xC2\xA0\r\n"
            "onafhankelijkhéid\r\n"
            "w               «pomme de terre qr\xC2\x80\r\n"),
      "d:4:17: " + w + "French term \"œufs à la neige\" is shadowed by line 3\n" + "d:4:34: " + w +
          "English term \"a  b\" has two blanks in a row, so only a text with both matches it\n" + "d:5:34: " + w +
          "English term \"c\xC2\xA0\" has \"\xC2\xA0\", which UTF-8 text never holds in a word, and can never match\n" +
          "d:6:1: " + w + "Dutch term \"onafhankelijkhéi\" runs on past character 16 into the French column\n" +
          "d:7:17: " + w +
          "French term \"«pomme de terre\" has \"«\", which UTF-8 text never holds in a word, and can never match\n" +
          "d:7:35: " + w +
          "English term \"qr\xC2\x80\" has \"\xC2\x80\", which UTF-8 text never holds in a word, and can never "
          "match\n" +
          "d: 6 rows, 6 warnings\n");
  // A right quote between a phrase's words is a delimiter the text matches
  // as it stands; between letters, or ending an elision, the text reads it
  // as ', and a word cannot begin with it.
  EXPECT_EQ(Check(";lexivert: utf-8 phrases\r\n"
                  "a               rock\xE2\x80\x99 roll      rr\r\n"
                  "b               rock \xE2\x80\x99n roll    rnr\r\n"
                  "c               pomme\xE2\x80\x99s         p\r\n"
                  "d               l\xE2\x80\x99              the\r\n"
                  "e               \xE2\x80\x99n              n\r\n"),
            "d:4:22: " + w +
                "French term \"pomme\xE2\x80\x99s\" has \"\xE2\x80\x99\", which UTF-8 text is looked up with as "
                "\"'\", and can never match; write \"'\" instead\n" +
                "d:5:18: " + w +
                "French term \"l\xE2\x80\x99\" has \"\xE2\x80\x99\", which UTF-8 text is looked up with as \"'\", "
                "and can never match; write \"'\" instead\n" +
                "d:6:17: " + w +
                "French term \"\xE2\x80\x99n\" has \"\xE2\x80\x99\", which UTF-8 text never holds in a word, and "
                "can never match\n" +
                "d: 5 rows, 3 warnings\n");
}

TEST(CheckDictionary, WordBytesAreTheScannersWordCharacters) {
  const std::array<ByteClass, 256> classes = ByteClassTable(false);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(IsWordByte(c), classes[c] == kWordChar) << c;
}
}  // namespace
