/*
 * Turns the text after the CONFIG, AUTOEXEC and ADDTEXT keywords into records for later edits.
 * CONFIG and AUTOEXEC share one option loop, which reads the common options itself and hands other
 * words to the caller's lambda. Each reader takes the unread rest of the value and returns what
 * follows its option, so the position moves on through return values. An empty optional means
 * malformed input and ends the loop with false. Results go straight into the caller's record, so
 * options read before a malformed one stay stored there.
 */
#include <algorithm>
#include <limits>

#include "install/script/edit_settings.h"
#include "install/script/tokens.h"

namespace install {

namespace {

// Clamps instead of wrapping, so 40000 becomes 32767 and not a negative number.
std::int16_t ToInt16(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

// The "=" after an option word; none when it is missing.
std::optional<std::string_view> AfterEquals(std::string_view rest) {
  // The "=" must be the very first character of rest; no blanks are skipped here.
  if (!rest.starts_with('=')) return std::nullopt;
  return rest.substr(1);
}

// The quoted text after "=" (a word when it is not quoted); none when the "=" or the text is
// missing or the quote is not closed.
std::optional<std::string_view> ReadOptionText(std::string& text, std::string_view rest) {
  const std::optional<std::string_view> value = AfterEquals(rest);
  if (!value) return std::nullopt;
  // With nothing but blanks after the "=", find_first_not_of gives npos; capping it at the size
  // yields an empty view where substr would otherwise throw.
  const std::string_view start = value->substr(std::min(value->find_first_not_of(" \t"), value->size()));
  const std::optional<std::string_view> after =
      start.starts_with('"') ? NextQuoted(text, start) : std::optional(NextWord(text, start));
  // An empty text counts as malformed too, so ADD="" fails the whole value.
  if (!after || text.empty()) return std::nullopt;
  return after;
}

// The option's text appended to list, cut to its field.
std::optional<std::string_view> ReadListedText(std::vector<std::string>& list, std::string_view rest) {
  std::string text;
  const std::optional<std::string_view> after = ReadOptionText(text, rest);
  // The list grows only when the option was read whole.
  if (after) list.push_back(FitField(text, kEditLineBytes));
  return after;
}

// Reads the option words of a CONFIG or AUTOEXEC value in turn. ASK and ADD="line", which both
// have, are read here; other(word, rest) reads the others and returns the text after the option,
// none for a malformed one.
template <typename Other>
bool ReadEditOptions(std::string_view value, EditMode& mode, std::vector<std::string>& added_lines,
                     Other other) {
  // The mode is raised before any option is read, so a directive without options still asks for
  // the edit. A kAskFirst set by an earlier directive is kept.
  if (mode == EditMode::kNoEdit) mode = EditMode::kEdit;
  std::string word;
  std::string_view rest = NextWord(word, value);
  while (!word.empty() || !rest.empty()) {
    // Text is left but no word could be taken from it. Failing here also keeps the loop from
    // running on without progress.
    if (word.empty()) return false;
    std::optional<std::string_view> after;
    if (EqualsIgnoringCase(word, "ASK")) {
      // ASK takes no value, so reading goes on right behind the word. No later option sets the
      // mode back.
      mode = EditMode::kAskFirst;
      after = rest;
    } else if (EqualsIgnoringCase(word, "ADD")) {
      after = ReadListedText(added_lines, rest);
    } else {
      after = other(word, rest);
    }
    if (!after) return false;
    rest = NextWord(word, *after);
  }
  return true;
}

}  // namespace

std::int32_t ShareNumber(std::string_view upper_text, std::string_view key) {
  const std::size_t found = upper_text.find(key);
  if (found == std::string_view::npos) return 0;
  // Reading starts behind the first occurrence of key. For "/F:2048 /L:20" and "/L:", found is 8
  // and at becomes 11, which gives 20.
  std::size_t at = found + key.size();
  while (at < upper_text.size() && IsBlank(upper_text[at])) ++at;
  std::int64_t number = 0;
  for (; at < upper_text.size() && upper_text[at] >= '0' && upper_text[at] <= '9'; ++at) {
    // The cap is applied at each digit, so a long run of digits stays at 2147483647; that value
    // times ten plus nine still fits the 64-bit number.
    number = std::min<std::int64_t>(number * 10 + (upper_text[at] - '0'),
                                    std::numeric_limits<std::int32_t>::max());
  }
  return static_cast<std::int32_t>(number);
}

bool ParseConfigValue(ConfigEdit& edit, std::string_view value) {
  return ReadEditOptions(
      value, edit.mode, edit.added_lines,
      [&](const std::string& word, std::string_view rest) -> std::optional<std::string_view> {
        const bool files = EqualsIgnoringCase(word, "FILEMIN");
        // A word that is neither of the two minimums makes the whole value malformed.
        if (!files && !EqualsIgnoringCase(word, "BUFFERMIN")) return std::nullopt;
        const std::optional<std::string_view> number = AfterEquals(rest);
        if (!number) return std::nullopt;
        std::string digits;
        const std::string_view after = NextWord(digits, *number);
        (files ? edit.files_minimum : edit.buffers_minimum) = ToInt16(ParseWholeNumber(digits));
        return after;
      });
}

bool ParseAutoexecValue(AutoexecEdit& edit, std::string_view value) {
  return ReadEditOptions(
      value, edit.mode, edit.added_lines,
      [&](const std::string& word, std::string_view rest) -> std::optional<std::string_view> {
        if (EqualsIgnoringCase(word, "ADDPATH")) {
          // With "=" the option names a directory to add; alone it asks for the destination. Both
          // forms may appear in one value, as they fill different fields.
          if (rest.starts_with('=')) return ReadListedText(edit.path_directories, rest);
          edit.add_destination = true;
          return rest;
        }
        if (!EqualsIgnoringCase(word, "SHARE")) return std::nullopt;
        std::string text;
        const std::optional<std::string_view> after = ReadOptionText(text, rest);
        if (!after) return std::nullopt;
        // ShareNumber compares the key exactly, so "/f:" is found only after this conversion.
        const std::string upper = ToUpper(text);
        edit.share_wanted = true;
        // Both minimums are set anew by each SHARE option: "/L:40" after an earlier "/F:2048" puts
        // the files minimum back to 0.
        edit.share_files_minimum = ShareNumber(upper, "/F:");
        edit.share_locks_minimum = ShareNumber(upper, "/L:");
        return after;
      });
}

std::optional<AddTextEntry> ParseAddText(std::string_view value) {
  AddTextEntry entry;
  const std::optional<std::string_view> after_text = NextQuoted(entry.text, value);
  if (!after_text) return std::nullopt;
  std::optional<std::string_view> after_file = NextQuoted(entry.file, *after_text);
  if (!after_file) return std::nullopt;
  // An empty name means no quoted file was found, so the file is read again as a plain word,
  // starting from the end of the first text.
  if (entry.file.empty()) after_file = NextWord(entry.file, *after_text);
  // The position is required, so a value that ends after the file name is malformed.
  if (after_file->empty()) return std::nullopt;
  const std::optional<std::string_view> after_position = NextQuoted(entry.position, *after_file);
  if (!after_position) return std::nullopt;
  std::string word;
  NextWord(word, *after_position);
  // Another word, or none, leaves replace false and is not an error; what follows the word is not
  // read.
  entry.replace = EqualsIgnoringCase(word, "REPLACE");
  return entry;
}

}  // namespace install
