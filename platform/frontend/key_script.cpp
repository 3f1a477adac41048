/*
 * Turns script text into a flat list of items. ParseKeyScript cuts the text into lines and skips
 * comments, ParseLine splits a line into typed characters and brackets, and ParseBracket resolves
 * one bracket. Errors travel upwards as texts; the first one ends the parse, gets its line number
 * and discards the items found so far.
 */
#include "platform/frontend/key_script.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "platform/frontend/bios_keys.h"
#include "platform/frontend/text_words.h"
#include "platform/text/cp437.h"

namespace platform::frontend {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.remove_suffix(1);
  return text;
}

// The words are views into text, so they are valid only as long as its characters are.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < text.size()) {
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0) ++start;
    std::size_t end = start;
    while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) == 0) ++end;
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// The whole text must be a number that fits the type: "12x", an empty text and, for 32 unsigned
// bits, 4294967296 all give none.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The item of one "<...>"; an error text when it names nothing.
std::variant<ScriptItem, std::string> ParseBracket(std::string_view inside) {
  const std::vector<std::string_view> words = Words(inside);
  const std::string verb = words.empty() ? std::string() : AsciiLower(words[0]);
  if (verb == "lt" && words.size() == 1) return ScriptItem{KeyForCharacter('<')};
  if (verb == "wait") {
    // A wrong word count also leaves ms empty, so "<wait>" and "<wait 5 6>" get the same error as
    // "<wait x>" instead of being looked up as key names.
    const auto ms = words.size() == 2 ? ParseNumber<std::uint32_t>(words[1]) : std::nullopt;
    if (!ms) return std::string("<wait N> needs a number of milliseconds");
    return ScriptItem{ScriptWait{*ms}};
  }
  if (verb == "swap") {
    const auto drive = words.size() == 2 ? ParseDriveLetter(words[1]) : std::nullopt;
    if (!drive) return std::string("<swap A> needs a drive letter");
    return ScriptItem{ScriptSwap{*drive}};
  }
  if (verb == "disk") {
    const auto drive = words.size() == 3 ? ParseDriveLetter(words[1]) : std::nullopt;
    const auto disk = words.size() == 3 ? ParseNumber<std::size_t>(words[2]) : std::nullopt;
    // Disk 0 has to be refused here because the headless front end subtracts 1 from the number.
    if (!drive || !disk || *disk == 0)
      return std::string("<disk A N> needs a drive letter and a disk number from 1");
    return ScriptItem{ScriptDisk{*drive, *disk}};
  }
  // Only a single word can name a key. An empty bracket falls through to the error as "unknown key
  // <>".
  if (words.size() == 1) {
    if (const auto key = KeyForName(words[0])) return ScriptItem{*key};
  }
  return "unknown key <" + std::string(Trim(inside)) + ">";
}

// Parses one line (without its line break) into items; an error text on the first fault.
std::string ParseLine(std::string_view line, std::vector<ScriptItem>& items) {
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == '<') {
      const std::size_t close = line.find('>', at + 1);
      // The search sees one line only, so a bracket cannot run on into the next.
      if (close == std::string_view::npos) return "'<' without '>' (write <lt> for a literal '<')";
      auto item = ParseBracket(line.substr(at + 1, close - at - 1));
      if (const auto* error = std::get_if<std::string>(&item)) return *error;
      items.push_back(std::get<ScriptItem>(item));
      at = close + 1;
      continue;
    }
    const std::optional<text::Utf8Sequence> sequence = text::DecodeUtf8(line.substr(at));
    if (!sequence || sequence->length == 0) {
      // Only one byte is used up, so decoding starts afresh at the next one. A sequence cut short
      // by the end of the line is typed byte by byte in this way.
      items.push_back(KeyForCharacter(static_cast<std::uint8_t>(line[at])));  // a CP437 byte
      ++at;
      continue;
    }
    const std::optional<std::uint8_t> byte = text::UnicodeToCp437(sequence->code_point);
    if (!byte) {
      return "'" + std::string(line.substr(at, sequence->length)) + "' is not a CP437 character";
    }
    items.push_back(KeyForCharacter(*byte));
    at += sequence->length;
  }
  return {};
}

}  // namespace

KeyScript ParseKeyScript(std::string_view text) {
  KeyScript script;
  int line_number = 0;
  while (!text.empty()) {
    // Comments and blank lines count too, so the number in an error matches the line in the
    // script.
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a break gives npos, and npos + 1 would wrap to 0: nothing would be
    // removed and the loop would not end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The '#' must be the very first character; after a space it is typed like any other.
    if (!line.empty() && line.front() == '#') continue;
    if (std::string error = ParseLine(line, script.items); !error.empty()) {
      script.error = "line " + std::to_string(line_number) + ": " + error;
      script.items.clear();
      return script;
    }
  }
  return script;
}

}  // namespace platform::frontend
