/*
 * Reads operators, whole numbers, decimals, byte amounts and size-limited texts from script text
 * for the directive parsers. Malformed input yields zero or an empty result, never an error, so
 * the caller decides what a missing token means. DecimalLength measures a number before
 * ParseDecimal converts it, and ParseAmount scales that result and forces it into 32 bits.
 */
#include "install/script/tokens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "install/script/keyword_index.h"

namespace install {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsWhitespace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The length of the decimal number (sign, digits, fraction, exponent) at the start of text.
std::size_t DecimalLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digits_start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  // A sign or a point alone is no number: "-" leaves i at digits_start and "." leaves it one
  // further, while ".5" and "5." both pass.
  if (i == digits_start || (i == digits_start + 1 && text[digits_start] == '.')) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent counts only when a digit follows it, so "2e+" has length 1 and the "e+" stays
    // outside the number.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

}  // namespace

std::optional<Operator> ParseOperator(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char second = text.size() > 1 ? text[1] : '\0';
  switch (text[0]) {
    case '=':
      // "=>" and ">>" are refused rather than read as "=" or ">" followed by junk; "==" passes as
      // equal.
      if (second == '>') return std::nullopt;
      return Operator::kEqual;
    case '>':
      if (second == '=') return Operator::kGreaterOrEqual;
      if (second == '>') return std::nullopt;
      return Operator::kGreater;
    case '<':
      if (second == '=') return Operator::kLessOrEqual;
      if (second == '>') return Operator::kNotEqual;
      return Operator::kLess;
    default:
      return std::nullopt;
  }
}

std::uint32_t ParseAmount(std::string_view word) {
  double multiplier = 1;
  // The first K or M found in the word sets the multiplier; later letters no longer matter.
  for (char c : word) {
    if (c == 'K' || c == 'k') {
      multiplier = 1000;
      break;
    }
    if (c == 'M' || c == 'm') {
      multiplier = 1000000;
      break;
    }
  }
  // Truncation comes after the multiplication so that the fraction counts: 1.5K is 1.5 * 1000 =
  // 1500, not 1000.
  const double amount = std::trunc(ParseDecimal(word) * multiplier);
  // Beyond 32 bits the amount saturates instead of wrapping into something small.
  if (!(amount > std::numeric_limits<std::int32_t>::min())) return 0x80000000u;
  if (amount >= 4294967296.0) return std::numeric_limits<std::uint32_t>::max();
  // A negative amount passes through the signed type because converting a negative double directly
  // to unsigned is undefined; -1 becomes 0xFFFFFFFF.
  if (amount < 0) return static_cast<std::uint32_t>(static_cast<std::int32_t>(amount));
  return static_cast<std::uint32_t>(amount);
}

std::int32_t ParseWholeNumber(std::string_view text) {
  text = SkipWhile(text, IsWhitespace);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) break;
    value = value * 10 + (c - '0');
    // Testing after each digit keeps the 64-bit value far from overflow, however many digits
    // follow.
    if (value > std::numeric_limits<std::int32_t>::max()) {
      return negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    }
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

double ParseDecimal(std::string_view text) {
  text = SkipWhile(text, IsWhitespace);
  const std::size_t length = DecimalLength(text);
  if (length == 0) return 0;
  // strtod needs a terminating zero, which a string_view does not promise. The copy also limits it
  // to the measured characters, so forms such as "0x10" or "inf" are not taken as numbers.
  const std::string number(text.substr(0, length));
  return std::strtod(number.c_str(), nullptr);
}

bool StartsWithDigit(std::string_view text) {
  return !text.empty() && IsDigit(text.front());
}

void CutAtZeroByte(std::string& text) {
  // Without a zero byte find gives npos, which min turns into the present size, leaving the text
  // as it is.
  text.resize(std::min(text.find('\0'), text.size()));
}

void RemoveBlanks(std::string& text) {
  std::erase_if(text, IsBlank);
}

bool IsSkippedKeyword(std::string_view keyword) {
  static constexpr std::array<std::string_view, 13> kSkippedKeywords = {
      "FONTNAME",      "SCREENGRAPHIC", "WINITEM", "INIFILE", "TITLECOLOR", "SCREENCOLOR", "INIFILEPROMPT",
      "BeginRegistry", "EndRegistry",   "Key",     "Value",   "OKPROMPT",   "CANCELPROMPT"};
  static const KeywordIndex kIndex(kSkippedKeywords);
  return kIndex.Find(keyword).has_value();
}

std::string FitField(std::string_view text, std::size_t field_bytes) {
  // A field of 80 bytes keeps at most 79 characters. field_bytes must be at least 1, because 0 - 1
  // wraps around and nothing would be cut.
  return std::string(text.substr(0, field_bytes - 1));
}

}  // namespace install
