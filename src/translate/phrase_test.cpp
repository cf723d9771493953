#include "translate/phrase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "support/memory_run.h"
#include "support/memory_translate.h"

namespace {
const std::string kPhrases = ";lexivert: phrases\r\n";

// Phrases in every column: French and English ones that begin with a word of
// their own and with each other, a hyphenated one, one with a digit, and a
// Dutch one that fills its whole column.
const std::string kDictText =
    kPhrases + DictRow("aardappel", "pomme de terre", "potato") + DictRow("appel", "pomme", "apple") +
    DictRow("aarde", "terre", "earth") + DictRow("van", "de", "of") + DictRow("aarden", "de terre", "earthen") +
    DictRow("terracotta", "de terre cuite", "terracotta") + DictRow("niet", "ne pas", "not") +
    DictRow("regenboog", "arc-en-ciel", "rainbow") + DictRow("om te", "afin de", "in order to") +
    DictRow("in orde", "en ordre", "in order") + DictRow("twee", "2 fois", "twice") +
    DictRow("ridderschap", "la chevalerie", "chivalry") + DictRow("water", "de l'eau", "water") +
    DictRow("", "", "at 2 pm") + DictRow("leeg", "vide", "") + "de eerste keer  la prem. fois   the first time\r\n";

const Dictionary kDict = DictFrom(kDictText);

Translated Translate(const std::string& input, LangId source = kFrench, LangId dest = kEnglish,
                     CaseMode case_mode = CaseMode::kFold, bool collect = false) {
  TextSetup setup;
  setup.Modes.Case = case_mode;
  setup.Modes.CollectUnknown = collect;
  Translated t = TranslateInMemory(kDict, source, dest, input, setup);
  EXPECT_EQ(t.FaultCode, 0);
  return t;
}

TEST(Phrases, LongestRunOfWordsFirst) {
  struct Case {
    std::string In, Out;
    uint64_t Words, Found;
    CaseMode Case = CaseMode::kFold;
  } cases[] = {
      {"pomme de terre", "potato", 3, 3},
      {"Pomme de terre", "Potato", 3, 3},
      {"POMME DE TERRE", "Potato", 3, 3},  // capitals folded: the first word's capital raises the first letter
      {"pomme DE TERRE", "potato", 3, 3},  // the first word's flag, not the others'
      {"POMME DE TERRE", "POTATO", 3, 3, CaseMode::kKeep},  // kept: the phrase is one word of capitals
      {"Pomme de terre", "Potato", 3, 3, CaseMode::kKeep},
      {"pomme DE TERRE", "potato", 3, 3, CaseMode::kKeep},
      {"POMME de terre", "Potato", 3, 3, CaseMode::kKeep},  // capitals and small letters, the first a capital
      {"de terre", "earthen", 2, 2},                        // a phrase that begins a longer one
      {"de terre cuite", "terracotta", 3, 3},               // the longer one wins
      {"de terre crue", "earthen crue", 3, 2},              // the longer one fails: back to the shorter
      {"pomme de\r\nterre", "apple of\r\nearth", 3, 3},     // a line end cuts it
      {"pomme  de terre", "apple  earthen", 3, 3},          // two blanks where the term has one
      {"pomme de  terre", "apple of  earth", 3, 3},
      {"la pomme de terre cuite", "la potato cuite", 5, 3},  // overlapping: the run that starts first
      {"de pomme de terre", "of potato", 4, 4},
      {"pomme de", "apple of", 2, 2},  // the input ends inside a phrase
      {"pomme de terre.", "potato.", 3, 3},
      {"pomme-de-terre", "apple-of-earth", 3, 3},  // a hyphen is no blank
      {"arc-en-ciel", "rainbow", 3, 3},
      {"arc en ciel", "arc en ciel", 3, 0},
      {"ne pas", "not", 2, 2},
      {"ne", "ne", 1, 0},  // a phrase's first word alone is no term
      {"ne  pas", "ne  pas", 2, 0},
      {"2 fois", "2 fois", 1, 0},  // a term that starts with a delimiter is no phrase
      {"la prem. fois", "the first time", 3, 3},
      {"vide", "", 1, 1},
      // An apostrophe in the second word, which the fast run's word reading stops at.
      {"boire de l'eau et de l'eau fraiche", "boire water et water fraiche", 7, 4},
      // A long second word, read where the whole run is in reach of the fast run.
      {"la chevalerie, la chevalerie et la chevalerie!", "chivalry, chivalry et chivalry!", 7, 6},
      {"pomme de terre\r", "potato\r\n", 3, 3},
      {"pomme\rde terre", "apple\r\nearthen", 3, 3},     // a lone CR's next byte begins a phrase as any word
      {"pomme\r de terre", "apple\r\n de earth", 3, 2},  // a blank after it begins a word, never a phrase
  };
  for (const Case& c : cases) {
    Translated t = Translate(c.In, kFrench, kEnglish, c.Case);
    EXPECT_EQ(t.Output, c.Out) << c.In;
    EXPECT_EQ(t.Words, c.Words) << c.In;
    EXPECT_EQ(t.Found, c.Found) << c.In;
    Translated want = ReferenceTranslate(kDict, kFrench, kEnglish, c.In, TextModes{EolMode::kCrLf, c.Case, false});
    EXPECT_EQ(want.Output, c.Out) << "the reference, " << c.In;
  }
  // The other columns: a Dutch phrase in the whole first column, and English ones.
  EXPECT_EQ(Translate("De eerste keer, van de aarde", kDutch, kEnglish).Output, "The first time, of de earth");
  EXPECT_EQ(Translate("In order to see, in order", kEnglish, kDutch).Output, "Om te see, in orde");
  EXPECT_EQ(Translate("at 2 pm", kEnglish, kDutch).Output, "");
}

// The unknown words are words, never phrases; a word a matched phrase covers is found.
TEST(Phrases, UnknownWordsAreWords) {
  Translated t = Translate("pomme de terre crue, ne, pomme de x, ne pas", kFrench, kEnglish, CaseMode::kFold, true);
  EXPECT_EQ(t.Output, "potato crue, ne, apple of x, not");
  EXPECT_EQ(t.Unknown, "crue=1 ne=1 x=1 ");
  EXPECT_EQ(t.Words, 10u);
  EXPECT_EQ(t.Found, 7u);
}

// Without the directive a blank ends a word and a term with one never
// matches, and the Dutch term ends at its first blank; with it, the Dutch
// term is the column less its padding.
TEST(Phrases, OnlyUnderTheDirective) {
  const std::string rows = DictRow("aardappel", "pomme de terre", "potato") + DictRow("in orde", "en ordre", "ok");
  const Dictionary plain = DictFrom(rows), phrases = DictFrom(kPhrases + rows);
  EXPECT_EQ(TranslateInMemory(plain, kFrench, kEnglish, "pomme de terre").Output, "pomme de terre");
  EXPECT_EQ(TranslateInMemory(phrases, kFrench, kEnglish, "pomme de terre").Output, "potato");
  EXPECT_EQ(plain.Rows[1].Term(kDutch).View(), "in");
  EXPECT_EQ(phrases.Rows[1].Term(kDutch).View(), "in orde");
  // A directive after the first row is a comment.
  const Dictionary late = DictFrom(rows + kPhrases + DictRow("x", "y", "z"));
  EXPECT_FALSE(late.Directive.phrases);
  EXPECT_EQ(late.Rows.size(), 4u);  // DictFrom keeps a late comment line as a row, as it always did
}

// Phrases in UTF-8 text: a dictionary in columns of characters, with
// accented phrases, one whose key is longer than 16 bytes and one whose
// first word is, elisions, and a Dutch one that fills its column.
const std::string kUtf8DictText =
    ";lexivert: utf-8 phrases\r\n" + DictRowChars("aardappel", "pomme de terre", "potato") +
    DictRowChars("appel", "pomme", "apple") + DictRowChars("aarde", "terre", "earth") +
    DictRowChars("van", "de", "of") + DictRowChars("aarden", "de terre", "earthen") +
    DictRowChars("terracotta", "de terre cuite", "terracotta") + DictRowChars("niet", "ne pas", "not") +
    DictRowChars("room", "crème brûlée", "custard") + DictRowChars("burgerlijke st.", "état civil", "civil status") +
    DictRowChars("schuimpjes", "œufs à la neige", "floating island") + DictRowChars("lang", "ééééééééé é", "long") +
    DictRowChars("de", "l'", "the") + DictRowChars("water", "eau", "water") +
    DictRowChars("brandewijn", "eau de vie", "brandy") + DictRowChars("vandaag", "aujourd'hui", "today") +
    DictRowChars("ochtend", "matin", "morning") + DictRowChars("draad", "fil de fer", "wire") +
    DictRowChars("het weer", "", "the weather") + DictRowChars("ijzeren draad", "fil d'acier", "steel wire") +
    DictRowChars("de eerste keer", "fois", "time") + DictRowChars("wakker", "élève éveillée", "bright pupil") +
    DictRowChars("ex", "élève éveillée x", "ex") +
    DictRowChars("appelmoes",
                 "pomme\xC2\xA0"
                 "cuite",
                 "baked apple");
const Dictionary kUtf8Dict = DictFrom(kUtf8DictText);

Translated TranslateUtf8(const std::string& input, LangId source = kFrench, LangId dest = kEnglish,
                         CaseMode case_mode = CaseMode::kFold, bool collect = false) {
  TextSetup setup;
  setup.Modes.Case = case_mode;
  setup.Modes.CollectUnknown = collect;
  setup.Modes.Text = TextMode::kUtf8;
  Translated t = TranslateInMemory(kUtf8Dict, source, dest, input, setup);
  EXPECT_EQ(t.FaultCode, 0);
  return t;
}

// The same table of cases in UTF-8 text, and the accented ones. An elided
// first word: a word found whole (or a phrase that begins with it) wins;
// else its elision is split off and the rest begins a phrase as any word.
TEST(Phrases, Utf8LongestRunOfWordsFirst) {
  const std::string nbsp = "\xC2\xA0";
  struct Case {
    std::string In, Out;
    uint64_t Words, Found;
    CaseMode Case = CaseMode::kFold;
  } cases[] = {
      {"pomme de terre", "potato", 3, 3},
      {"Pomme de terre", "Potato", 3, 3},
      {"POMME DE TERRE", "Potato", 3, 3},
      {"POMME DE TERRE", "POTATO", 3, 3, CaseMode::kKeep},
      {"pomme DE TERRE", "potato", 3, 3, CaseMode::kKeep},
      {"de terre", "earthen", 2, 2},
      {"de terre cuite", "terracotta", 3, 3},
      {"de terre crue", "earthen crue", 3, 2},
      {"pomme de\r\nterre", "apple of\r\nearth", 3, 3},
      {"pomme  de terre", "apple  earthen", 3, 3},
      {"la pomme de terre cuite", "la potato cuite", 5, 3},
      {"pomme de", "apple of", 2, 2},
      {"pomme de terre", "potato", 3, 3},
      {"ne pas.", "not.", 2, 2},
      {"crème brûlée", "custard", 2, 2},
      {"Crème brûlée", "Custard", 2, 2},
      {"CRÈME BRÛLÉE", "Custard", 2, 2},
      {"ÉTAT CIVIL", "CIVIL STATUS", 2, 2, CaseMode::kKeep},
      {"État civil", "Civil status", 2, 2, CaseMode::kKeep},
      {"état\r\ncivil", "état\r\ncivil", 2, 0},
      {"pomme" + nbsp + "de terre", "apple" + nbsp + "earthen", 3, 3},  // a no-break space is no blank
      {"œufs à la neige!", "floating island!", 4, 4},                   // a key of 17 bytes
      {"Œufs à la", "œufs à la", 3, 0},
      {"ééééééééé é", "long", 2, 2},  // a first word of 18 bytes
      {"ééééééééé è", "ééééééééé è", 2, 0},
      {"l'eau de vie", "the brandy", 4, 4},  // the elision, then the phrase its rest begins
      {"L’eau de vie", "The brandy", 4, 4},
      {"l'’eau de vie", "the ’brandy", 4, 4},  // a rest that begins with ’: a delimiter, then a phrase
      {"l'’eau", "the ’water", 2, 2},
      {"l'eau de source", "the water of source", 4, 3},
      {"aujourd'hui matin", "today morning", 2, 2},  // found whole: never split
      {"fil d'acier", "steel wire", 2, 2},           // an apostrophe inside a phrase's word
      {"fil d’acier", "steel wire", 2, 2},
      {"fil de fer", "wire", 3, 3},
      {"« pomme de terre »", "« potato »", 3, 3},
      {"pomme\xC2\xA0"
       "cuite",
       "baked apple", 2, 2},  // a term's no-break space matches one in the text
      {"pomme cuite", "apple cuite", 2, 1},
      {"Élève éveillée, élève éveillée x", "Bright pupil, ex", 5, 5},  // a key of 18 bytes, and a longer one
  };
  for (const Case& c : cases) {
    Translated t = TranslateUtf8(c.In, kFrench, kEnglish, c.Case);
    EXPECT_EQ(t.Output, c.Out) << c.In;
    EXPECT_EQ(t.Words, c.Words) << c.In;
    EXPECT_EQ(t.Found, c.Found) << c.In;
    Translated want = ReferenceTranslate(kUtf8Dict, kFrench, kEnglish, c.In,
                                         TextModes{EolMode::kCrLf, c.Case, false, TextMode::kUtf8});
    EXPECT_EQ(want.Output, c.Out) << "the reference, " << c.In;
  }
  // A Dutch phrase in its whole column of characters; an English one.
  EXPECT_EQ(kUtf8Dict.Rows[19].Term(kDutch).View(), "de eerste keer");
  EXPECT_EQ(TranslateUtf8("De eerste keer, ijzeren draad", kDutch, kFrench).Output, "Fois, fil d'acier");
  EXPECT_EQ(TranslateUtf8("The weather", kEnglish, kDutch).Output, "Het weer");
  // The unknown words are words; a phrase's words are found.
  Translated u = TranslateUtf8(
      "crème brûlée, crème, l'eau de vie, pomme\xC2\xA0"
      "de",
      kFrench, kEnglish, CaseMode::kFold, true);
  EXPECT_EQ(u.Output, "custard, crème, the brandy, apple\xC2\xA0of");
  EXPECT_EQ(u.Unknown, "crème=1 ");
}

// Random texts of the phrases' words in UTF-8 text, cut and shared every
// way, in every mode: the same as the plain translation.
TEST(Phrases, Utf8AnyPlanGivesThePlainTranslation) {
  static const std::vector<std::string> words = {
      "pomme", "Pomme", "POMME", "de", "DE", "terre", "cuite", "ne", "pas", "crème", "Crème", "brûlée", "BRÛLÉE",
      "état", "ÉTAT", "civil", "œufs", "à", "la", "neige", "ééééééééé", "é", "l'eau", "L’eau", "eau", "vie",
      "aujourd'hui", "matin", "fil", "fer", "d'acier", "d’acier", "x", "\xC3", std::string(17, 'w'), "the", "weather",
      "ijzeren", "draad",
      // Whole phrases, so that the longer runs come often.
      "l'eau de vie", "L’eau de", "crème brûlée", "œufs à la neige", "pomme de terre", "ééééééééé é",
      "pomme\xC2\xA0"
      "cuite",
      "lang", "room", "schuimpjes", "vandaag", "Ochtend", "Élève éveillée", "élève", "éveillée"};
  static const std::vector<std::string> gaps = {" ",    " ",  " ",  " ", "  ",  "\xC2\xA0", ". ", ", ",
                                                "\r\n", "\r", "\n", "«", " » ", "’",        "-"};
  std::mt19937 rng(2725);
  const LangId pairs[][2] = {{kFrench, kEnglish}, {kEnglish, kDutch}, {kDutch, kFrench}};
  for (int round = 0; round < 24; ++round) {
    std::string text;
    const size_t size = round % 4 == 0 ? 30000 : rng() % 2000;
    const bool blanks = round % 5 == 0;  // no place to cut: runs of words wait from piece to piece
    while (text.size() < size) {
      text += words[rng() % words.size()];
      text += blanks ? " " : gaps[rng() % gaps.size()];
    }
    if (rng() % 2) text.pop_back();
    const LangId source = pairs[round % 3][0], dest = pairs[round % 3][1];
    for (EolMode eol : {EolMode::kCrLf, EolMode::kLf})
      for (CaseMode c : {CaseMode::kFold, CaseMode::kKeep}) {
        const TextModes modes{eol, c, (round + static_cast<int>(c)) % 2 == 0, TextMode::kUtf8};
        const Translated want = ReferenceTranslate(kUtf8Dict, source, dest, text, modes);
        for (ScanPath path : {ScanPath::kBest, ScanPath::kPortable}) {
          std::vector<TextSetup> setups(3);
          setups[1].ReadChunk = 1 + rng() % 100;
          setups[1].OutBuffer = 64 + rng() % 1000;
          setups[1].Plan.PieceBytes = 1 + rng() % 400;
          setups[1].Plan.CutWindow = 1 + rng() % 50;
          setups[1].Plan.Workers = rng() % 4;
          setups[2] = setups[1];
          setups[2].NoteWords = true;
          setups[2].Plan.PieceBytes = 1 + rng() % 40;
          for (TextSetup& s : setups) {
            s.Modes = modes;
            s.Path = path;
            const Translated got = TranslateInMemory(kUtf8Dict, source, dest, text, s);
            const std::string what = "round " + std::to_string(round) + " pieces " + std::to_string(s.Plan.PieceBytes) +
                                     " cut " + std::to_string(s.Plan.CutWindow);
            ASSERT_EQ(got.Output, want.Output) << what;
            EXPECT_EQ(got.Console, want.Console) << what;
            EXPECT_EQ(got.Lines, want.Lines) << what;
            EXPECT_EQ(got.Words, want.Words) << what;
            EXPECT_EQ(got.Found, want.Found) << what;
            EXPECT_EQ(got.BareLf, want.BareLf) << what;
            EXPECT_EQ(got.BareLfAfterCrs, want.BareLfAfterCrs) << what;
            EXPECT_EQ(got.Unknown, want.Unknown) << what;
            EXPECT_EQ(got.LongUnknown, want.LongUnknown) << what;
            if (s.NoteWords) {
              EXPECT_EQ(got.WordsSeen, want.WordsSeen) << what;
            }
          }
        }
      }
  }
}

// Accented phrases at each place a piece may be cut, and across places it
// may not: pieces of every size, with helpers; never inside a character.
TEST(Phrases, Utf8PhrasesAtThePiecesCuts) {
  const std::string text =
      "crème brûlée, de terre cuite\r\nne pas;œufs à la neige,crème brûlée l'eau de vie,ÉTAT CIVIL";
  const TextModes modes{EolMode::kCrLf, CaseMode::kKeep, false, TextMode::kUtf8};
  const Translated want = ReferenceTranslate(kUtf8Dict, kFrench, kEnglish, text, modes);
  ASSERT_EQ(want.Output, "custard, terracotta\r\nnot;floating island,custard the brandy,CIVIL STATUS");
  for (size_t piece = 1; piece <= 50; ++piece)
    for (size_t window : {size_t{1}, size_t{4}, size_t{30}}) {
      TextSetup s;
      s.ReadChunk = 1 + piece % 5;
      s.Plan.PieceBytes = piece;
      s.Plan.CutWindow = window;
      s.Plan.Workers = 2;
      s.Modes = modes;
      const Translated got = TranslateInMemory(kUtf8Dict, kFrench, kEnglish, text, s);
      EXPECT_EQ(got.Output, want.Output) << "pieces of " << piece << ", window " << window;
      EXPECT_EQ(got.Words, want.Words) << "pieces of " << piece << ", window " << window;
    }
}

// What the fast run of UTF-8 text asks at a word that may begin a phrase:
// a pair of words that is the longest key there is written by the run
// itself, a word no phrase goes on from is translated there, and the rest
// is the matcher's.
TEST(Phrases, Utf8FastRunLooksPastAMarkedWord) {
  const WordIndex index = BuildWordIndex(kUtf8Dict, kFrench, kEnglish, IndexLetters{true, false, false});
  struct Case {
    std::string Text;
    size_t WordLength;
    Utf8PhraseAhead::Kind What;
    std::string Term;
  } cases[] = {
      {"ne pas, et puis rien", 2, Utf8PhraseAhead::kPair, "not"},
      {"crème brûlée et puis rien", 6, Utf8PhraseAhead::kPair, "custard"},
      {"ne x, et puis rien du tout", 2, Utf8PhraseAhead::kNone, ""},
      {"ne, et puis rien du tout", 2, Utf8PhraseAhead::kNone, ""},       // a delimiter no phrase holds
      {"de terre et puis rien", 2, Utf8PhraseAhead::kMatcher, ""},       // "de terre cuite" may follow
      {"ne\xC2\xA0pas et puis rien", 2, Utf8PhraseAhead::kMatcher, ""},  // a wide delimiter
      {"ne  pas et puis rien du tout", 2, Utf8PhraseAhead::kMatcher, ""},
      {"ne pas'x et puis rien du tout", 2, Utf8PhraseAhead::kMatcher, ""},  // the next word goes on
  };
  for (const Case& c : cases) {
    std::string text = c.Text + std::string(32, ' ');
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    std::string key = c.Text.substr(0, c.WordLength);
    key.resize(kTermCapacity, '\0');
    uint64_t a, b;
    std::memcpy(&a, key.data(), 8);
    std::memcpy(&b, key.data() + 8, 8);
    const Utf8PhraseAhead got =
        LookUtf8PhraseAfter(index, ByteClasses(EolMode::kCrLf), p, a, b, c.WordLength, p + text.size() - 16);
    EXPECT_EQ(got.What, c.What) << c.Text;
    if (c.What == Utf8PhraseAhead::kPair) {
      EXPECT_EQ(std::string(got.Dest, got.DestLength), c.Term) << c.Text;
      EXPECT_EQ(got.Length, c.Text.find_first_of(" ,", c.WordLength + 1)) << c.Text;
    }
  }
}

// A dictionary of UTF-8 columns read as bytes text (--text=bytes): a phrase
// whose term is longer than 16 bytes still begins where its first word is,
// its term cut to 16 bytes, as bytes text cuts it; the Dutch column is read
// whole.
TEST(Phrases, Utf8ColumnsInBytesText) {
  const std::string e = "\xC3\xA9";  // é
  const Dictionary dict =
      DictFrom(";lexivert: utf-8 phrases\r\n" + DictRowChars("aardappel", "pomme de terre", "potato") +
               DictRowChars("de eerste keer", "fois", "time") +
               DictRowChars("lang", "fil de fer", e + e + e + e + e + e + e + e + e + "x"));
  EXPECT_EQ(dict.Rows[1].Term(kDutch).View(), "de eerste keer");
  EXPECT_EQ(TranslateInMemory(dict, kFrench, kEnglish, "Pomme de terre, fil de fer.").Output,
            "Potato, " + e + e + e + e + e + e + e + e + ".");
  EXPECT_EQ(TranslateInMemory(dict, kDutch, kEnglish, "De eerste keer.").Output, "Time.");
}

// The most a run of UTF-8 words waits with: a phrase of 16 characters of
// four bytes each (mathematical letters), whose last word a ’ and a letter
// after it may still lengthen, in pieces of every size that cannot be cut
// inside it, so that it waits from piece to piece.
TEST(Phrases, Utf8TheLongestWaitingRunFitsTheHold) {
  std::string a = "\xF0\x9D\x90\x9A";  // U+1D41A, a small letter with no capital
  auto times = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  const std::string phrase = times(a, 7) + " " + times(a, 8);
  const Dictionary dict = DictFrom(";lexivert: utf-8 phrases\r\n" + DictRowChars("x", phrase, "long run") +
                                   DictRowChars("y", times(a, 7), "seven"));
  const std::string text = phrase + " " + phrase + "\xE2\x80\x99" + a + " " + phrase + "\xE2\x80\x99 " + phrase + " " +
                           times(a, 7) + " " + times(a, 9) + " " + phrase;
  const TextModes modes{EolMode::kCrLf, CaseMode::kFold, true, TextMode::kUtf8};
  const Translated want = ReferenceTranslate(dict, kFrench, kEnglish, text, modes);
  ASSERT_EQ(want.Output.substr(0, 9), "long run ");
  for (size_t piece = 1; piece <= 90; ++piece) {
    TextSetup s;
    s.ReadChunk = 1 + piece % 7;
    s.Plan.PieceBytes = piece;
    s.Plan.CutWindow = 1;
    s.Plan.Workers = piece % 3;
    s.Modes = modes;
    const Translated got = TranslateInMemory(dict, kFrench, kEnglish, text, s);
    EXPECT_EQ(got.Output, want.Output) << "pieces of " << piece;
    EXPECT_EQ(got.Words, want.Words) << "pieces of " << piece;
    EXPECT_EQ(got.Unknown, want.Unknown) << "pieces of " << piece;
  }
}

// "ne pas" from the sample dictionary, which holds it in its French column.
TEST(Phrases, TheSampleDictionary) {
  std::ifstream in(std::string(LEXIVERT_SOURCE_DIR) + "/examples/dictiona.txt", std::ios::binary);
  std::stringstream sample;
  sample << in.rdbuf();
  ASSERT_NE(sample.str().find("ne pas"), std::string::npos);
  MemoryPlatform mem = TwoFiles(kPhrases + sample.str(), "Je ne pas.\r\n");
  EXPECT_EQ(RunInMemory(mem, {"-q", "FR", "EN"}).Output, "I not.\r\n");
  MemoryPlatform without = TwoFiles(sample.str(), "Je ne pas.\r\n");
  EXPECT_EQ(RunInMemory(without, {"-q", "FR", "EN"}).Output, "I ne pas.\r\n");
}

// Random texts of the phrases' words, cut and shared every way: the same as
// the plain translation. Texts of blanks alone give the pieces no place to
// cut, so that runs of words wait from one piece to the next.
std::string RandomText(std::mt19937& rng, size_t size, bool cuts) {
  static const std::vector<std::string> words = {"pomme",      "Pomme", "POMME",
                                                 "de",         "DE",    "terre",
                                                 "cuite",      "ne",    "pas",
                                                 "arc",        "en",    "ciel",
                                                 "afin",       "x",     "2",
                                                 "fois",       "prem",  "ordre",
                                                 "vide",       "la",    "In",
                                                 "order",      "to",    "at",
                                                 "pm",         "van",   "aarde",
                                                 "eerste",     "keer",  "\xe9t\xe9",
                                                 "don't",      "a\tb",  std::string(17, 'w'),
                                                 "chevalerie", "l'eau"};
  static const std::vector<std::string> gaps = {" ", " ", " ", " ", "-", "  ", ". ", ", ", "\r\n", "\r", "\n", " 2 "};
  std::string text;
  while (text.size() < size) {
    text += words[rng() % words.size()];
    text += cuts ? gaps[rng() % gaps.size()] : std::string(rng() % 8 == 0 ? "-" : " ");
  }
  if (rng() % 2) text.pop_back();
  return text;
}

TEST(Phrases, AnyPlanGivesThePlainTranslation) {
  std::mt19937 rng(27);
  const LangId pairs[][2] = {{kFrench, kEnglish}, {kEnglish, kDutch}, {kDutch, kFrench}};
  for (int round = 0; round < 30; ++round) {
    const std::string text = RandomText(rng, rng() % 3 == 0 ? 40000 : rng() % 2000, round % 3 != 0);
    const LangId source = pairs[round % 3][0], dest = pairs[round % 3][1];
    for (EolMode eol : {EolMode::kCrLf, EolMode::kLf})
      for (CaseMode c : {CaseMode::kFold, CaseMode::kKeep})
        for (bool collect : {false, true}) {
          const TextModes modes{eol, c, collect};
          const Translated want = ReferenceTranslate(kDict, source, dest, text, modes);
          for (ScanPath path : {ScanPath::kBest, ScanPath::kPortable}) {
            std::vector<TextSetup> setups(3);
            setups[1].ReadChunk = 1 + rng() % 100;
            setups[1].OutBuffer = 64 + rng() % 1000;
            setups[1].Plan.PieceBytes = 1 + rng() % 400;
            setups[1].Plan.CutWindow = 1 + rng() % 50;
            setups[1].Plan.Workers = rng() % 4;
            setups[2] = setups[1];
            setups[2].Batched = true;  // asked for, and left out where phrases are
            setups[2].Plan.PieceBytes = 1 + rng() % 40;
            for (TextSetup& s : setups) {
              s.Modes = modes;
              s.Path = path;
              const Translated got = TranslateInMemory(kDict, source, dest, text, s);
              const std::string what = "round " + std::to_string(round) + " pieces " +
                                       std::to_string(s.Plan.PieceBytes) + " cut " + std::to_string(s.Plan.CutWindow);
              ASSERT_EQ(got.Output, want.Output) << what;
              EXPECT_EQ(got.Console, want.Console) << what;
              EXPECT_EQ(got.Lines, want.Lines) << what;
              EXPECT_EQ(got.Words, want.Words) << what;
              EXPECT_EQ(got.Found, want.Found) << what;
              EXPECT_EQ(got.BareLf, want.BareLf) << what;
              EXPECT_EQ(got.BareLfAfterCrs, want.BareLfAfterCrs) << what;
              EXPECT_EQ(got.Unknown, want.Unknown) << what;
              EXPECT_EQ(got.LongUnknown, want.LongUnknown) << what;
            }
          }
        }
  }
}

// A phrase at each place a piece may be cut, and one across a place it may
// not: pieces of every size from 1 to 40 bytes, with helpers.
TEST(Phrases, PhrasesAtThePiecesCuts) {
  const std::string text = "pomme de terre, de terre cuite\r\nne pas;pomme de terre,pomme de terre de terre cuite";
  const Translated want = ReferenceTranslate(kDict, kFrench, kEnglish, text);
  ASSERT_EQ(want.Output, "potato, terracotta\r\nnot;potato,potato terracotta");
  for (size_t piece = 1; piece <= 40; ++piece)
    for (size_t window : {size_t{1}, size_t{4}, size_t{30}}) {
      TextSetup s;
      s.ReadChunk = 1 + piece % 5;
      s.Plan.PieceBytes = piece;
      s.Plan.CutWindow = window;
      s.Plan.Workers = 2;
      const Translated got = TranslateInMemory(kDict, kFrench, kEnglish, text, s);
      EXPECT_EQ(got.Output, want.Output) << "pieces of " << piece << ", window " << window;
      EXPECT_EQ(got.Words, want.Words) << "pieces of " << piece << ", window " << window;
    }
}
}  // namespace
