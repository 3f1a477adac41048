#pragma once

// The lexical rules of install scripts, shared by the installer and the tools that read scripts:
// how a line splits into its keyword and value, and how words and quoted strings are read from a
// value. The readers take the text that is left of a value and hand back what is left after the
// token they consumed; they never report errors themselves: they give empty results or none.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace formats {

// One script line as read: at most 160 characters, ending in a line feed when it was complete.
using ScriptLine = std::string;

bool IsSeparator(char c);           // space, tab, line feed, carriage return, comma
bool IsConditionSeparator(char c);  // the separators and "(" and ")"
bool IsKeywordChar(char c);         // A-Z, a-z, 0-9
bool IsBlank(char c);               // space, tab

// The text after the characters at its start that is_skipped accepts. A template rather than a
// function pointer: the character tests inline into the loops, which run over every word of every
// script line.
template <typename IsSkipped>
std::string_view SkipWhile(std::string_view text, IsSkipped is_skipped) {
  std::size_t i = 0;
  while (i < text.size() && is_skipped(text[i])) ++i;
  return text.substr(i);
}

// The keywords that open and close the script's text blocks: the lines between are text, not
// directives. In this order: first screen, last screen, group, pop message, exit message.
struct TextBlockKeywords {
  std::string_view begin;
  std::string_view end;
};
inline constexpr std::array<TextBlockKeywords, 5> kTextBlockKeywords = {{
    {"BEGINFIRSTSCREEN", "ENDFIRSTSCREEN"},
    {"BEGINLASTSCREEN", "ENDLASTSCREEN"},
    {"BEGINGROUP", "ENDGROUP"},
    {"POPMESSAGE", "ENDPOP"},
    {"EXITMESSAGE", "EXIT"},
}};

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

// The quoted string at the start of text (empty when text is not quoted). An unclosed quote runs
// to the end of the line, without its line feed. Returns the text after it.
std::string_view ReadQuoted(std::string& destination, std::string_view text);
// The quoted string when text starts with one, otherwise the first word.
std::string_view ReadQuotedOrWord(std::string& destination, std::string_view text);
void StripNewline(std::string& text);  // removes one final line feed

}  // namespace formats
