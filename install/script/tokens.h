#pragma once

// Script lines and the token readers every directive parser uses. The readers take the text that
// is left of a value and hand back what is left after the token they consumed, so a parser reads a
// value left to right by calling them in turn. They never report errors themselves: they give
// empty results or none, and the parsers decide.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace install {

// One script line as read: at most 160 characters, ending in a line feed when it was complete.
using ScriptLine = std::string;

bool IsSeparator(char c);           // space, tab, line feed, carriage return, comma
bool IsConditionSeparator(char c);  // the separators and "(" and ")"
bool IsKeywordChar(char c);         // A-Z, a-z, 0-9
bool IsBlank(char c);               // space, tab

// Comparisons of keywords, option words and names: ASCII letters ignoring case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
// Inline: every script line is compared with a dozen keywords, most of another length.
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithIgnoringCase(a, b);
}
std::string ToUpper(std::string_view text);

struct KeywordSplit {
  std::string_view keyword;               // empty for comments and empty lines
  std::optional<std::string_view> value;  // none for a keyword without value
};

// Removes the line's leading blanks and gives it a final line feed, then splits it into the
// keyword and the value (everything after the keyword's separator, colons and separators, line
// feed included). The views point into line.
KeywordSplit SplitKeyword(ScriptLine& line);

// Copies one word (up to a separator, an "=" or the end) and returns the text after it with
// separators skipped; when the word ended at "=", the result starts with that "=".
std::string_view NextWord(std::string& destination, std::string_view text);
// Like NextWord, with "(" and ")" as separators too.
std::string_view NextCondWord(std::string& destination, std::string_view text);
// Copies one quoted string ("" inside stands for one quote) and returns the text after the
// closing quote with separators skipped. When text does not start with a quote, destination is
// empty and the text after the separators is returned. Without a closing quote destination runs
// to the end and the result is none.
std::optional<std::string_view> NextQuoted(std::string& destination, std::string_view text);

enum class Operator : std::uint8_t {
  kEqual = 1,
  kGreater = 2,
  kLess = 3,
  kGreaterOrEqual = 4,
  kLessOrEqual = 5,
  kNotEqual = 6,
};
// The comparison operator at the start of text (=, ==, >, <, >=, <=, <>), not consumed; none when
// text starts with no operator.
std::optional<Operator> ParseOperator(std::string_view text);
// Whether left stands in the operator's relation to right.
template <typename T>
bool Compare(const T& left, Operator op, const T& right) {
  switch (op) {
    case Operator::kEqual:
      return left == right;
    case Operator::kGreater:
      return left > right;
    case Operator::kLess:
      return left < right;
    case Operator::kGreaterOrEqual:
      return left >= right;
    case Operator::kLessOrEqual:
      return left <= right;
    case Operator::kNotEqual:
      return left != right;
  }
  return false;
}

// A byte amount such as 690k, 2M, 1.5K or 512 (decimal multipliers), truncated to 32 bits.
std::uint32_t ParseAmount(std::string_view word);
// The decimal integer at the start of text (optional sign); 0 when there is none. Saturates.
std::int32_t ParseWholeNumber(std::string_view text);
// The decimal floating-point number at the start of text; 0 when there is none.
double ParseDecimal(std::string_view text);
bool StartsWithDigit(std::string_view text);

void StripNewline(std::string& text);   // removes one final line feed
void CutAtZeroByte(std::string& text);  // a zero byte ends a text, as it ends every text of the program
void RemoveBlanks(std::string& text);   // deletes every space and tab

// FONTNAME, SCREENGRAPHIC and the other keywords that every pass accepts and ignores.
bool IsSkippedKeyword(std::string_view keyword);

// A text cut to a field of field_bytes bytes (the terminating zero of the field included).
std::string FitField(std::string_view text, std::size_t field_bytes);

}  // namespace install
