/*
 * Checks the way from FreeDict entry text to table rows. ParseFreedictEntry is tested on raw
 * entries; BuildFreedictRows gets small in-memory databases from FakePair, and its rows are
 * compared as one string, its refusals through the Skipped counters. Some tests go on to format
 * the rows and pass them to CheckDictionary, to see how the finished file fares. The last test
 * covers TermProblemOf and FoldTerm, on which the builder's choices rest.
 */
#include "dicttool/freedict.h"

#include <gtest/gtest.h>

#include "dictionary/check.h"

namespace {
std::string Join(const std::vector<Translation>& ts) {
  std::string s;
  for (const Translation& t : ts) s += t.Text + "@" + std::to_string(t.Sense) + "." + std::to_string(t.Place) + "|";
  return s;
}

// A pair from entries "headword" -> "entry text", index in the given order.
struct FakePair {
  // Pair.Text is a view of Text, and the headwords are cut from Index, so a FakePair must stay in
  // place and alive while copies of its Pair are in use.
  std::string Text;
  std::string Index;
  FreedictPair Pair;
  FakePair(LangId from, LangId to, const std::vector<std::pair<std::string, std::string>>& entries) {
    for (const auto& [hw, body] : entries) {
      DictdIndexEntry e;
      // An entry runs from its headword line to the newline after its body: "huis" with "house"
      // takes 12 + 6 = 18 bytes, so the next entry starts at offset 18.
      e.Offset = Text.size();
      Text += hw + " /pron/\n" + body + "\n";
      e.Length = Text.size() - e.Offset;
      e.Line = Pair.Entries.size() + 1;
      Index += hw + '\n';
      Pair.Entries.push_back(e);
    }
    // This is a second pass because Index grows during the first: an append may move its buffer
    // and would leave earlier views dangling. Pair.Text is set last for the same reason.
    size_t at = 0;
    for (DictdIndexEntry& e : Pair.Entries) {
      size_t lf = Index.find('\n', at);
      e.Headword = std::string_view(Index).substr(at, lf - at);
      at = lf + 1;
    }
    Pair.From = from;
    Pair.To = to;
    Pair.Text = Text;
  }
};

// The columns come as Dutch, French, English whatever the pivot, and the rows in the builder's
// order, so the string also checks the sorting.
std::string Rows(const FreedictResult& r) {
  std::string s;
  for (const RowTerms& row : r.Rows) s += row.Of(kDutch) + "," + row.Of(kFrench) + "," + row.Of(kEnglish) + ";";
  return s;
}
}  // namespace

TEST(ParseFreedictEntry, SensesPlacesAndNotesDropped) {
  EXPECT_EQ(Join(ParseFreedictEntry("huis /h/\n1. house\n2. family, home\n")), "house@1.1|family@2.1|home@2.2|");
  EXPECT_EQ(Join(ParseFreedictEntry("hop /h/\nhop, hop (plant)\n")), "hop@1.1|hop@1.2|");
  // Only the leading "1. " is a sense number, so "z." stays in the text. The comma inside the
  // brackets does not split, which makes gaan place 2 and not 3.
  EXPECT_EQ(Join(ParseFreedictEntry("x /x/\n1. z. verspreiden(v.gas, licht), gaan\n")), "z. verspreiden@1.1|gaan@1.2|");
  EXPECT_EQ(Join(ParseFreedictEntry("x /x/\nil y a ...\n")), "il y a ...@1.1|");
  EXPECT_EQ(Join(ParseFreedictEntry("only a headword line")), "");
  EXPECT_EQ(Join(ParseFreedictEntry("x\n\n12. twelve\n")), "twelve@12.1|");
  // Sense 0 is read as 1, since senses count from 1 and a 0 would sort the row too early.
  EXPECT_EQ(Join(ParseFreedictEntry("x\n0. zero\n")), "zero@1.1|");
}

TEST(BuildFreedictRows, FirstUsableTranslationEachLanguageAndWhySkipped) {
  FakePair eng(kDutch, kEnglish,
               {{"huis", "1. house\n2. home"},
                {"Amsterdam", "Amsterdam"},
                {"lopen", "1. go for a walk, walk\n2. run"},
                {"kaas", "cheese"},
                {"nergens", "nowhere"},
                {"goede morgen", "good morning"},
                {"café", "pub"},
                {"ziekenhuisbedden", "beds"},
                {"vier", "4, four"},
                {"vis", "fish"},
                {"water", "water"},
                {"tram", "LightRail"},
                {"zon", "sun"}});
  FakePair fra(kDutch, kFrench,
               {{"huis", "maison"},
                {"amsterdam", "Amsterdam"},
                {"lopen", "marcher"},
                {"kaas", "fromage"},
                {"vier", "quatre"},
                {"vis", "poisson"},
                {"water", "o\xC3\xB9, eau"},  // a multi-byte first, kept out
                {"tram", "tram"},
                {"zon", "x-ray, sol\xC3\xA9il"}});  // multi-byte is the news, after a delimiter
  // Rows are ranked by sums over both languages. huis has senses 1 + 1 and places 1 + 1. lopen
  // takes walk at place 2, as "go for a walk" is not one word, vier takes four after the digit 4,
  // and water takes eau, so each has place sum 3 and they follow in index order.
  FreedictResult r = BuildFreedictRows(kDutch, {eng.Pair, fra.Pair}, nullptr);
  EXPECT_EQ(r.Headwords, 13u);  // Amsterdam and amsterdam are one
  // The rows whose terms all came first in their entries come first.
  EXPECT_EQ(Rows(r),
            "huis,maison,house;amsterdam,amsterdam,amsterdam;kaas,fromage,cheese;vis,poisson,fish;"
            "lopen,marcher,walk;vier,quatre,four;water,eau,water;");
  EXPECT_EQ(r.Skipped[kSkipNoEntry], 1u);           // nergens: no French
  // The headword is checked before the translations: goede morgen, café and ziekenhuisbedden have
  // no French entry either, yet count under their headword's problem.
  EXPECT_EQ(r.Skipped[kSkipHeadNotOneWord], 1u);    // goede morgen
  EXPECT_EQ(r.Skipped[kSkipHeadMultiByte], 1u);     // café
  EXPECT_EQ(r.Skipped[kSkipHeadTooLong], 1u);       // ziekenhuisbedden, 16 bytes
  EXPECT_EQ(r.Skipped[kSkipNoTermNotOneWord], 1u);  // tram: words run together
  EXPECT_EQ(r.Skipped[kSkipNoTermMultiByte], 1u);   // zon
}

TEST(BuildFreedictRows, BaseHeadwordsLeftOutAndRowsOrderedBySense) {
  FakePair eng(kDutch, kEnglish, {{"woning", "1. living place\n2. house"}, {"huis", "house"}, {"de", "the"}});
  FakePair fra(kDutch, kFrench, {{"woning", "habitation"}, {"huis", "maison"}, {"de", "le"}});
  std::string base_text = "de              le              the\r\n";
  DictFileLines base_lines = SplitDictFile(base_text);
  SourceWords base = CollectSourceWords(base_lines, kDutch);
  // woning gets senses 2 + 1 = 3, because "living place" is not one word and house stands in sense
  // 2. huis gets 1 + 1 = 2 and so comes first, although the index has it second.
  FreedictResult r = BuildFreedictRows(kDutch, {eng.Pair, fra.Pair}, &base);
  // "house" is huis's first sense and woning's second: huis gives it first.
  EXPECT_EQ(Rows(r), "huis,maison,house;woning,habitation,house;");
  EXPECT_EQ(r.Skipped[kSkipInBase], 1u);
}

TEST(BuildFreedictRows, RowsDrawNoFindingButShadowing) {
  FakePair eng(kDutch, kEnglish,
               {{"aaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbb"}, {"x", "it's"}, {"y", "x-ray, ray"}, {"z", "it's"}});
  FakePair fra(
      kDutch, kFrench,
      {{"aaaaaaaaaaaaaaa", "ccccccccccccccc, cccccccccccccccc"}, {"x", "c'est"}, {"y", "rayon"}, {"z", "aujourd'hui"}});
  FreedictResult r = BuildFreedictRows(kDutch, {eng.Pair, fra.Pair}, nullptr);
  ASSERT_EQ(r.Rows.size(), 4u);
  std::string text;
  for (const RowTerms& row : r.Rows) text += FormatRow(row) + "\r\n";
  std::string report;
  CheckSummary s = CheckDictionary(text, "d", &report);
  EXPECT_EQ(s.Rows, 4u);
  // y takes ray at place 2 and sorts last; x and z tie and keep their index order, so z's row is
  // the later one with the same English term.
  EXPECT_EQ(s.Warnings, 1u) << report;  // z's "it's" after x's
  EXPECT_NE(report.find("is shadowed by line"), std::string::npos) << report;
}

TEST(BuildFreedictRows, AnEntryIsReadToItsLastLineWithinTheMostBytes) {
  const std::string filler = std::string(kMostEntryBytes, 'x') + "\n";
  // huis: a usable translation first; muis: only past the most bytes; kat:
  // its line cut at the most bytes, which would else give "catc".
  FakePair eng(kDutch, kEnglish,
               {{"huis", "house\n" + filler + "home"},
                {"muis", filler + "mouse"},
                {"kat", std::string(kMostEntryBytes - 15, ' ') + "catcatcat"}});
  FakePair fra(kDutch, kFrench, {{"huis", "maison"}, {"muis", "souris"}, {"kat", "chat"}});
  // kat's headword line has 11 bytes; with kMostEntryBytes - 15 blanks after it, 4 bytes are left
  // below the limit, "catc". The cut goes back to the last newline, so only the headword line
  // remains.
  FreedictResult r = BuildFreedictRows(kDutch, {eng.Pair, fra.Pair}, nullptr);
  EXPECT_EQ(Rows(r), "huis,maison,house;");
  // muis and kat do have English entries, but with no translation left in them, which counts as no
  // entry.
  EXPECT_EQ(r.Skipped[kSkipNoEntry], 2u);
}

TEST(BuildFreedictRows, CharacterColumnsKeepAccentedLettersAndLineThemUp) {
  FakePair eng(kDutch, kEnglish,
               {{"Café", "pub"},
                {"\xC3\x89\xC3\xA9n", "one"},  // Één: its capital folded
                {"zee\xC3\xABn", "seas"},      // zeeën
                {"ree\xCC\x81", "roe"},        // e and a combining acute: not composed
                {"x\xC2\xABy", "quote"},       // a guillemet inside: a delimiter
                {"co\xC3\xB6peratie", "cooperation"},
                {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                 "\xC3\xA9\xC3\xA9\xC3\xA9",
                 "long"}});  // 15 characters, 30 bytes: fits
  FakePair fra(kDutch, kFrench,
               {{"caf\xC3\xA9", "bistrot"},
                {"\xC3\xA9\xC3\xA9n", "un"},
                {"zee\xC3\xABn", "mers"},
                {"ree\xCC\x81", "chevreuil"},
                {"x\xC2\xABy", "guillemet"},
                {"co\xC3\xB6peratie", "coop\xC3\xA9ration"},
                {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                 "\xC3\xA9\xC3\xA9\xC3\xA9",
                 "long"}});
  FreedictResult r = BuildFreedictRows(kDutch, {eng.Pair, fra.Pair}, nullptr, true);
  EXPECT_TRUE(r.MultiByte);
  EXPECT_EQ(r.Rows.size(), 5u) << Rows(r);
  EXPECT_EQ(r.Skipped[kSkipHeadDelimiter], 2u);  // not composed; a guillemet
  EXPECT_EQ(r.Skipped[kSkipHeadMultiByte] + r.Skipped[kSkipNoTermMultiByte], 0u);
  std::string text = std::string(kUtf8DirectiveLine) + "\r\n";
  for (const RowTerms& row : r.Rows) text += FormatRow(row, true) + "\r\n";
  // Each row's French term starts at character 17 and its English at 33.
  EXPECT_NE(text.find("\xC3\xA9\xC3\xA9n             un              one\r\n"), std::string::npos) << text;
  // Padding counts characters, not bytes: coöperatie has 10 characters in 11 bytes and gets 6
  // blanks to reach 16.
  EXPECT_NE(text.find("co\xC3\xB6peratie      coop\xC3\xA9ration     cooperation\r\n"), std::string::npos) << text;
  std::string report;
  CheckSummary s = CheckDictionary(text, "d", &report);
  EXPECT_EQ(s.Rows, 5u);
  EXPECT_EQ(s.Warnings, 0u) << report;
  // In byte columns every one of them is left out.
  FreedictResult bytes = BuildFreedictRows(kDutch, {eng.Pair, fra.Pair}, nullptr, false);
  EXPECT_FALSE(bytes.MultiByte);
  EXPECT_EQ(bytes.Rows.size(), 0u) << Rows(bytes);
}

TEST(BuildFreedictRows, TheLigatureIjIsReadAsItsTwoLetters) {
  // nld-eng writes "\xC4\xB3s" where nld-fra writes "ijs"; eng-nld's terms
  // have the ligature too. Dutch text spells ij out, and would match neither.
  FakePair eng(
      kDutch, kEnglish,
      {{"\xC4\xB3s", "ice"}, {"\xC4\xB2sland", "Iceland"}, {"tijd", "time"}, {"IJzer", "iron"}, {"b\xC4\xB3", "by"}});
  // The literal for tijd is split before its d because d is a hex digit and would be read as part
  // of the \xB3 escape.
  FakePair fra(kDutch, kFrench,
               {{"ijs", "glace"},
                {"ijsland", "islande"},
                {"t\xC4\xB3"
                 "d",
                 "temps"},
                {"ijzer", "fer"},
                {"bij", "par"}});
  // Both settings must agree, because the ligature becomes two ASCII letters before the terms are
  // tested for multi-byte characters. IJzer passes through iJzer, whose second letter is then
  // lowered for Dutch.
  for (bool utf8 : {true, false}) {
    FreedictResult r = BuildFreedictRows(kDutch, {eng.Pair, fra.Pair}, nullptr, utf8);
    EXPECT_EQ(Rows(r), "ijs,glace,ice;ijsland,islande,iceland;tijd,temps,time;ijzer,fer,iron;bij,par,by;") << utf8;
  }
  // With English as the pivot the ligature stands in a translation, not a headword; both go
  // through the same folding.
  FakePair nld(kEnglish, kDutch,
               {{"always",
                 "alt\xC4\xB3"
                 "d"}});
  FakePair fr(kEnglish, kFrench, {{"always", "toujours"}});
  EXPECT_EQ(Rows(BuildFreedictRows(kEnglish, {nld.Pair, fr.Pair}, nullptr, true)), "altijd,toujours,always;");
}

TEST(TermProblemOf, MultiByteTermsInCharacterColumns) {
  struct Case {
    const char* Term;
    LangId Lang;
    // The answers expected in byte columns and in character columns. In byte columns each term
    // here beyond ASCII gives kMultiByte, whatever else is wrong with it.
    TermProblem Bytes, Chars;
  } cases[] = {
      {"huis", kDutch, TermProblem::kUsable, TermProblem::kUsable},
      {"caf\xC3\xA9", kFrench, TermProblem::kMultiByte, TermProblem::kUsable},
      {"\xC3\xA9t\xC3\xA9", kFrench, TermProblem::kMultiByte, TermProblem::kUsable},
      {"x\xC3\x89", kFrench, TermProblem::kMultiByte, TermProblem::kNotOneWord},  // a capital inside
      {"e\xCC\x81", kFrench, TermProblem::kMultiByte, TermProblem::kNotComposed},
      {"\xC3", kFrench, TermProblem::kMultiByte, TermProblem::kNotComposed},          // cut short
      {"a\xE2\x80\xA6", kEnglish, TermProblem::kMultiByte, TermProblem::kDelimiter},  // an ellipsis
      {"a\xC2\xA0"
       "b",
       kEnglish, TermProblem::kMultiByte, TermProblem::kDelimiter},  // a no-break space
      // 16 characters: too long for Dutch and French, not for English.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
       "\xA9"
       "\xC3\xA9\xC3\xA9",
       kFrench, TermProblem::kMultiByte, TermProblem::kTooLong},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
       "\xA9"
       "\xC3\xA9\xC3\xA9",
       kEnglish, TermProblem::kMultiByte, TermProblem::kUsable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TermProblemOf(c.Lang, c.Term, false), c.Bytes) << c.Term;
    EXPECT_EQ(TermProblemOf(c.Lang, c.Term, true), c.Chars) << c.Term;
  }
  // With the third argument true, as the builder passes it, a capital further in survives, and
  // TermProblemOf can then answer kNotOneWord.
  EXPECT_EQ(FoldTerm("\xC3\x89\xC3\x89N", true, true), "\xC3\xA9\xC3\x89N");  // the first character only
  EXPECT_EQ(FoldTerm("\xC3\x89\xC3\x89N", true), "\xC3\xA9\xC3\xA9n");
  EXPECT_EQ(FoldTerm("\xC3\x89N", false), "\xC3\x89n");  // byte columns fold A..Z alone
  EXPECT_EQ(FoldTerm("\xF0\x90\x90\x80x", true), "\xF0\x90\x90\xA8x");  // four bytes: Deseret's long I
}
