#pragma once

// The token readers every directive parser uses: the lexical rules of formats/script_tokens.h
// (keywords, words, quoted strings), and operators, numbers, amounts and fields. They never report
// errors themselves: they give empty results or none, and the parsers decide.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/script_tokens.h"

namespace install {

// The lexical rules, shared with the tools that read scripts.
using formats::EqualsIgnoringCase;
using formats::IsBlank;
using formats::IsConditionSeparator;
using formats::IsKeywordChar;
using formats::IsSeparator;
using formats::KeywordSplit;
using formats::NextCondWord;
using formats::NextQuoted;
using formats::NextWord;
using formats::ReadQuoted;
using formats::ReadQuotedOrWord;
using formats::ScriptLine;
using formats::SkipWhile;
using formats::SplitKeyword;
using formats::StartsWithIgnoringCase;
using formats::StripNewline;
using formats::ToUpper;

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

void CutAtZeroByte(std::string& text);  // a zero byte ends a text, as it ends every text of the program
void RemoveBlanks(std::string& text);   // deletes every space and tab

// FONTNAME, SCREENGRAPHIC and the other keywords that every pass accepts and ignores.
bool IsSkippedKeyword(std::string_view keyword);

// A text cut to a field of field_bytes bytes (the terminating zero of the field included).
std::string FitField(std::string_view text, std::size_t field_bytes);

}  // namespace install
