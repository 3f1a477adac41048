/*
 * Exercises the helpers that take a script line apart and turn its pieces into values. Most tests
 * run a table of inputs through one helper and stream the input into the failure message, so a
 * broken row can be found without a debugger. The word and quoted-string readers fill a caller's
 * string and return the unread rest, which can be fed to the next call. The number readers take
 * the leading part that makes sense and yield 0 when there is none, while the operator and colour
 * readers return an empty optional.
 */
#include "install/script/tokens.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "install/script/value_readers.h"

namespace install {
namespace {

TEST(SplitKeyword, SplitsKeywordAndValue) {
  struct Case {
    std::string line;
    std::string keyword;
    // Empty when nothing follows the keyword, which is different from an empty string. A value
    // that is present keeps its line feed.
    std::optional<std::string> value;
  };
  static const Case kCases[] = {
      {"  MinDiskSpace:  30K\n", "MinDiskSpace", "30K\n"},
      {"ELSE\n", "ELSE", std::nullopt},
      {"ELSE", "ELSE", std::nullopt},  // the missing line feed is added
      {"; a comment\n", "", std::nullopt},
      {"[Section]\n", "", std::nullopt},
      {"$DEFAULTDIR$\n", "", std::nullopt},
      {"\n", "", std::nullopt},
      {"", "", std::nullopt},
      {"\t TITLE = \"My App\"\n", "TITLE", "= \"My App\"\n"},  // the blank is consumed, not the "="
      {"TITLE:::  ,\"x\"\n", "TITLE", "\"x\"\n"},
      {"FILE: a.txt, nodisplay", "FILE", "a.txt, nodisplay\n"},
      {"POPMESSAGE 3\n", "POPMESSAGE", "3\n"},
      {",FILE: x\n", ",FILE", "x\n"},  // a keyword that matches nothing
      {"ENDIF:\n", "ENDIF", std::nullopt},
      {"KEY=value\n", "KEY", "value\n"},  // the character after the keyword is consumed
      {"REM text*here\n", "REM", "text*here\n"},
      {"IF$ASK1$=\"Y\"\n", "IF", "ASK1$=\"Y\"\n"},  // "$" ends the keyword and is consumed
  };
  for (const Case& c : kCases) {
    // The call edits its argument, so each row is copied and c.line stays intact for the messages.
    std::string line = c.line;
    const KeywordSplit split = SplitKeyword(line);
    EXPECT_EQ(split.keyword, c.keyword) << "line: " << c.line;
    // This has to be an ASSERT: with a mismatch the test must stop before an empty optional is
    // dereferenced below.
    ASSERT_EQ(split.value.has_value(), c.value.has_value()) << "line: " << c.line;
    if (c.value) {
      EXPECT_EQ(*split.value, *c.value) << "line: " << c.line;
    }
  }
}

// Only the side effect on the line matters here, so the split itself is dropped. Three leading
// blanks go and the missing line feed is appended.
TEST(SplitKeyword, LeadingBlanksAreRemovedFromTheLine) {
  std::string line = "  \tBEGINGROUP";
  SplitKeyword(line);
  EXPECT_EQ(line, "BEGINGROUP\n");
}

// Blanks and commas before a word are skipped and the separator after it is consumed, but "=" ends
// the word and stays in the rest, so "popid=3" leaves "=3" for an operator to be read from. A
// parenthesis is an ordinary character here.
TEST(NextWord, ReadsWordsAndStopsAtEquals) {
  struct Case {
    std::string text;
    std::string word;
    std::string rest;
  };
  static const Case kCases[] = {
      {"popid=3\n", "popid", "=3\n"},
      {"  ,word, next\n", "word", "next\n"},
      {"30K\n", "30K", ""},
      {"a\tb", "a", "b"},
      {"", "", ""},
      {",,\n", "", ""},
      {"range(1,5)", "range(1", "5)"},
  };
  for (const Case& c : kCases) {
    std::string word;
    const std::string_view rest = NextWord(word, c.text);
    EXPECT_EQ(word, c.word) << "text: " << c.text;
    EXPECT_EQ(rest, c.rest) << "text: " << c.text;
  }
}

// Where NextWord reads "range(1" as one word, this reader gives "range", "1" and "5" in three
// calls. The closing parenthesis and line feed go with the last word, so the rest ends up empty.
TEST(NextCondWord, TreatsParenthesesAsSeparators) {
  std::string word;
  std::string_view rest = NextCondWord(word, "range(1,5)\n");
  EXPECT_EQ(word, "range");
  rest = NextCondWord(word, rest);
  EXPECT_EQ(word, "1");
  rest = NextCondWord(word, rest);
  EXPECT_EQ(word, "5");
  EXPECT_EQ(rest, "");
}

// Inside quotes a doubled quote stands for one, so four quotes in a row read as a single quote
// character. Without an opening quote the copy is empty and the text is returned after its leading
// separators. A missing closing quote gives no rest at all, though the copy still holds what was
// read.
TEST(NextQuoted, ReadsQuotedStrings) {
  struct Case {
    std::string text;
    std::string copy;
    std::optional<std::string> rest;
  };
  static const Case kCases[] = {
      {"\"a\"\"b\"\"c\", x\n", "a\"b\"c", "x\n"},
      {"30K\n", "", "30K\n"},
      {"  , 30K\n", "", "30K\n"},
      {"\"title\", color=red\n", "title", "color=red\n"},
      {"\"last\"\n", "last", ""},
      {"\"open ended\n", "open ended\n", std::nullopt},
      {"\"\"\n", "", ""},
      {"\"\"\"\"\n", "\"", ""},
      {"", "", ""},
  };
  for (const Case& c : kCases) {
    // Starts non-empty so that rows expecting "" prove the old content is cleared, even when no
    // quoted string is found.
    std::string copy = "previous";
    const std::optional<std::string_view> rest = NextQuoted(copy, c.text);
    EXPECT_EQ(copy, c.copy) << "text: " << c.text;
    ASSERT_EQ(rest.has_value(), c.rest.has_value()) << "text: " << c.text;
    if (c.rest) {
      EXPECT_EQ(*rest, *c.rest) << "text: " << c.text;
    }
  }
}

// Only the start of the text is examined. "=<5" counts as "=" with the "<" left over, yet "=>5"
// and ">>5" are rejected outright.
TEST(ParseOperator, RecognisesTheSixOperators) {
  struct Case {
    std::string text;
    std::optional<Operator> op;
  };
  static const Case kCases[] = {
      {"=5", Operator::kEqual},
      {"==5", Operator::kEqual},
      {">5", Operator::kGreater},
      {"<5", Operator::kLess},
      {">=5", Operator::kGreaterOrEqual},
      {"<=5", Operator::kLessOrEqual},
      {"<>5", Operator::kNotEqual},
      {"=>5", std::nullopt},
      {">>5", std::nullopt},
      {"5", std::nullopt},
      {"", std::nullopt},
      {"=<5", Operator::kEqual},
      {"<", Operator::kLess},
      {"!=5", std::nullopt},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ParseOperator(c.text), c.op) << "text: " << c.text;
  }
}

// K is 1000 and M is 1000000 in either case, and reading ends at the first suffix, so "12kM" is
// 12000. The suffix applies before the fraction is dropped: "1.5K" gives 1500 but "0.9" gives 0.
// 5000M exceeds 32 bits and saturates to the same word as "-1", so a caller cannot tell the two
// apart.
TEST(ParseAmount, UsesDecimalMultipliers) {
  struct Case {
    std::string word;
    std::uint32_t amount;
  };
  static const Case kCases[] = {
      {"690k", 690000},       {"2M", 2000000}, {"512", 512}, {"1.5K", 1500},  {"30K", 30000},
      {"1.5M", 1500000},      {"0.9", 0},      {"abc", 0},   {"12kM", 12000}, {"7m\n", 7000000},
      {"5000M", 0xFFFFFFFFu},  // saturates
      {"-1", 0xFFFFFFFFu},     // a negative amount as a 32-bit word
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ParseAmount(c.word), c.amount) << "word: " << c.word;
  }
}

// Text without a number gives 0, the same as a real zero, and too large a number is held at the
// int32 maximum.
TEST(ParseWholeNumber, ReadsTheLeadingInteger) {
  struct Case {
    std::string text;
    std::int32_t value;
  };
  static const Case kCases[] = {
      {"12", 12}, {"123abc", 123}, {"x", 0}, {"-7", -7}, {"", 0}, {"99999999999", 2147483647},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ParseWholeNumber(c.text), c.value) << "text: " << c.text;
  }
}

TEST(ParseDecimal, ReadsTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(ParseDecimal("6.22"), 6.22);
  EXPECT_DOUBLE_EQ(ParseDecimal("3.3)"), 3.3);
  EXPECT_DOUBLE_EQ(ParseDecimal(".5"), 0.5);
  EXPECT_DOUBLE_EQ(ParseDecimal("abc"), 0);
  EXPECT_DOUBLE_EQ(ParseDecimal("1e2x"), 100);
  // strtod would accept "inf" as infinity; here it must count as no number.
  EXPECT_DOUBLE_EQ(ParseDecimal("inf"), 0);
}

TEST(TextHelpers, StripRemoveAndCompare) {
  std::string text = "a b\tc\n\n";
  // Just one of the two line feeds is removed, and RemoveBlanks then leaves the other in place.
  StripNewline(text);
  EXPECT_EQ(text, "a b\tc\n");
  RemoveBlanks(text);
  EXPECT_EQ(text, "abc\n");
  EXPECT_TRUE(EqualsIgnoringCase("MinDiskSpace", "MINDISKSPACE"));
  EXPECT_FALSE(EqualsIgnoringCase("MINDISK", "MINDISKSPACE"));
  EXPECT_TRUE(StartsWithIgnoringCase("Exiting now", "EXIT"));
  // A field of 120 keeps 119 characters, one fewer than its size.
  EXPECT_EQ(FitField(std::string(130, 'x'), 120).size(), 119u);
}

// The whole keyword must match, in any case: KEY is skipped but KEYS is not.
TEST(IsSkippedKeyword, KnowsTheIgnoredKeywords) {
  EXPECT_TRUE(IsSkippedKeyword("beginregistry"));
  EXPECT_TRUE(IsSkippedKeyword("SCREENCOLOR"));
  EXPECT_TRUE(IsSkippedKeyword("key"));
  EXPECT_FALSE(IsSkippedKeyword("KEYS"));
  EXPECT_FALSE(IsSkippedKeyword("TITLE"));
}

// "bright" adds 8 to the base colour, so bright cyan is 3 + 8 = 11. It needs a separator and a
// colour after it. Black is 0, which is why failure is an empty optional and not a number.
TEST(ParseColourTest, NamesWithOptionalBright) {
  static const struct {
    const char* value;
    std::optional<std::uint16_t> expected;
  } kCases[] = {
      {"black", 0},
      {"Blue\n", 1},
      {"green", 2},
      {"CYAN", 3},
      {"red", 4},
      {"magenta", 5},
      {"yellow", 6},
      {"white", 7},
      {"bright black", 8},
      {"bright cyan\n", 11},
      {"Bright, red", 12},
      {"BRIGHT White", 15},
      {"  yellow  ", 6},
      {"pink", std::nullopt},
      {"bright", std::nullopt},
      {"", std::nullopt},
      {"brightred", std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ParseColour(c.value), c.expected) << "value '" << c.value << "'";
  }
}

}  // namespace
}  // namespace install
