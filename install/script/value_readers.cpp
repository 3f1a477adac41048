/*
 * Turns the value part of a directive into a checked text, an overwrite mode or a colour number.
 * The first two readers raise the script error themselves, while the word readers return none and
 * leave the report to their caller.
 */
#include "install/script/value_readers.h"

#include <array>

#include "install/script/script_error.h"
#include "install/script/tokens.h"

namespace install {
namespace {

// The position in this list is the colour number, so the order must not change.
constexpr std::array<std::string_view, 8> kColourNames = {"Black", "Blue",    "Green",  "Cyan",
                                                          "Red",   "Magenta", "Yellow", "White"};
constexpr std::uint16_t kBright = 8;

}  // namespace

std::string_view RequiredValue(ScriptRun& run, DirectiveValue value) {
  if (!value) ScriptError(run);
  // Reached without a value only if ScriptError returned, so this relies on it ending the run.
  return *value;
}

std::string_view ExpectEquals(ScriptRun& run, std::string_view text) {
  if (!text.starts_with('=')) ScriptError(run);
  return text.substr(1);
}

std::optional<OverwriteMode> OverwriteWord(std::string_view word) {
  if (EqualsIgnoringCase(word, "YES")) return OverwriteMode::kYes;
  if (EqualsIgnoringCase(word, "NO")) return OverwriteMode::kNo;
  if (EqualsIgnoringCase(word, "NEW")) return OverwriteMode::kNew;
  if (EqualsIgnoringCase(word, "ASK")) return OverwriteMode::kAsk;
  return std::nullopt;
}

std::optional<std::uint16_t> ParseColour(std::string_view value) {
  std::string word;
  std::string_view rest = NextWord(word, value);
  std::uint16_t colour = 0;
  if (EqualsIgnoringCase(word, "Bright")) {
    colour = kBright;
    // Replaces "Bright" by the word after it; "Bright" alone matches no name below and gives none.
    NextWord(word, rest);
  }
  for (std::uint16_t index = 0; index < kColourNames.size(); ++index) {
    if (EqualsIgnoringCase(word, kColourNames[index])) return static_cast<std::uint16_t>(colour + index);
  }
  return std::nullopt;
}

}  // namespace install
