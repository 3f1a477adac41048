#include "install/script/tokens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "install/script/keyword_index.h"

namespace install {

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsWhitespace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Templates rather than function pointers: the character tests inline into the loops, which run
// over every word of every script line.
template <typename IsSkipped>
std::string_view SkipWhile(std::string_view text, IsSkipped is_skipped) {
  std::size_t i = 0;
  while (i < text.size() && is_skipped(text[i])) ++i;
  return text.substr(i);
}

template <typename IsSeparatorChar>
std::string_view ReadWord(std::string& destination, std::string_view text, IsSeparatorChar is_separator) {
  text = SkipWhile(text, is_separator);
  std::size_t end = 0;
  while (end < text.size() && !is_separator(text[end]) && text[end] != '=') ++end;
  destination.assign(text.substr(0, end));
  return SkipWhile(text.substr(end), is_separator);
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
  if (i == digits_start || (i == digits_start + 1 && text[digits_start] == '.')) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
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

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}
bool IsConditionSeparator(char c) {
  return IsSeparator(c) || c == '(' || c == ')';
}
bool IsKeywordChar(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (UpperAscii(text[i]) != UpperAscii(prefix[i])) return false;
  }
  return true;
}

std::string ToUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

KeywordSplit SplitKeyword(ScriptLine& line) {
  std::size_t blanks = 0;
  while (blanks < line.size() && IsBlank(line[blanks])) ++blanks;
  if (blanks > 0) line.erase(0, blanks);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::size_t end = 0;
  while (end < line.size() && IsSeparator(line[end])) ++end;
  while (end < line.size() && IsKeywordChar(line[end])) ++end;
  if (end == 0 || end == line.size()) return {};
  const std::string_view whole(line);
  // The character after the keyword (":", blank, "=" ...) is consumed whatever it is.
  std::size_t value = end + 1;
  while (value < line.size() && (IsSeparator(line[value]) || line[value] == ':')) ++value;
  KeywordSplit split{whole.substr(0, end), std::nullopt};
  if (value < line.size()) split.value = whole.substr(value);
  return split;
}

std::string_view NextWord(std::string& destination, std::string_view text) {
  return ReadWord(destination, text, [](char c) { return IsSeparator(c); });
}

std::string_view NextCondWord(std::string& destination, std::string_view text) {
  return ReadWord(destination, text, [](char c) { return IsConditionSeparator(c); });
}

std::optional<std::string_view> NextQuoted(std::string& destination, std::string_view text) {
  text = SkipWhile(text, IsSeparator);
  destination.clear();
  if (text.empty() || text.front() != '"') return text;
  std::size_t i = 1;
  while (i < text.size()) {
    if (text[i] == '"') {
      if (i + 1 < text.size() && text[i + 1] == '"') {
        destination.push_back('"');
        i += 2;
        continue;
      }
      return SkipWhile(text.substr(i + 1), IsSeparator);
    }
    destination.push_back(text[i++]);
  }
  return std::nullopt;
}

std::optional<Operator> ParseOperator(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char second = text.size() > 1 ? text[1] : '\0';
  switch (text[0]) {
    case '=':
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
  const double amount = std::trunc(ParseDecimal(word) * multiplier);
  // Beyond 32 bits the amount saturates instead of wrapping into something small.
  if (!(amount > std::numeric_limits<std::int32_t>::min())) return 0x80000000u;
  if (amount >= 4294967296.0) return std::numeric_limits<std::uint32_t>::max();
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
  const std::string number(text.substr(0, length));
  return std::strtod(number.c_str(), nullptr);
}

bool StartsWithDigit(std::string_view text) {
  return !text.empty() && IsDigit(text.front());
}

void StripNewline(std::string& text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
}

void CutAtZeroByte(std::string& text) {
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
  return std::string(text.substr(0, field_bytes - 1));
}

}  // namespace install
