/*
 * Cuts a script line into a keyword and a value, then cuts words and quoted strings from that
 * value. SplitKeyword comes first: it edits the line and returns views into it. The readers then
 * copy one token into the caller's string and return the text left over, which the caller passes
 * to the next read. No state is kept between calls.
 */
#include "formats/script_tokens.h"

namespace formats {

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The word stops at "=" without consuming it, so a caller must step over it: text starting with
// "=" gives an empty word and comes back unchanged. text must not view destination, which is
// overwritten before the rest is skipped.
template <typename IsSeparatorChar>
std::string_view ReadWord(std::string& destination, std::string_view text, IsSeparatorChar is_separator) {
  text = SkipWhile(text, is_separator);
  std::size_t end = 0;
  while (end < text.size() && !is_separator(text[end]) && text[end] != '=') ++end;
  destination.assign(text.substr(0, end));
  return SkipWhile(text.substr(end), is_separator);
}

}  // namespace

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}
bool IsConditionSeparator(char c) {
  return IsSeparator(c) || c == '(' || c == ')';
}
bool IsKeywordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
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
  // The line ends in a line feed by now, so reaching the end means it held only separators.
  if (end == 0 || end == line.size()) return {};
  // Taken only now because the erase and push_back above can move the characters; changing line
  // later invalidates the views. With "TITLE: Demo" the keyword ends at 5 and the value starts at
  // 7.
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
      // In "a""b" the pair at indexes 2 and 3 adds one quote and the scan goes on to b.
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

std::string_view ReadQuoted(std::string& destination, std::string_view text) {
  const std::optional<std::string_view> rest = NextQuoted(destination, text);
  if (rest) return *rest;
  StripNewline(destination);
  return {};
}

std::string_view ReadQuotedOrWord(std::string& destination, std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsSeparator(text[start])) ++start;
  if (text.substr(start).starts_with('"')) return ReadQuoted(destination, text);
  return NextWord(destination, text);
}

void StripNewline(std::string& text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
}

}  // namespace formats
