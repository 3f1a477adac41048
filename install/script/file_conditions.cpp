// The conditions that look at files: ISFILE and SEARCH.

#include <memory>

#include "install/script/conditions.h"
#include "install/script/script_run.h"
#include "install/script/tokens.h"
#include "install/script/variables.h"
#include "platform/dos/dos.h"
#include "platform/dos/stream.h"

namespace install {

namespace {

// Normal, read-only, hidden, system, directory and archive entries; no volume labels.
constexpr std::uint8_t kAnyEntry = 0x37;
// SEARCH reads the file in lines of at most this many characters.
constexpr std::size_t kSearchLineChars = 297;

std::size_t FindIgnoringCase(std::string_view text, std::string_view wanted) {
  return ToUpper(text).find(ToUpper(wanted));
}

}  // namespace

ConditionResult IsFileTest(ScriptRun& run, std::string_view argument) {
  std::string path(argument);
  std::erase_if(path, [](char c) { return c == '(' || c == ')'; });
  StripNewline(path);
  SubstituteVariables(run, path);
  if (path.ends_with('\\')) path += "*.*";
  return run.dos.FindFirst(path, kAnyEntry) ? ConditionResult::kTrue : ConditionResult::kFalse;
}

ConditionResult SearchTest(ScriptRun& run, std::string_view argument) {
  ConditionResults& results = run.script.results;
  results.search_left.clear();
  results.search_right.clear();
  results.search_line.clear();

  std::string text(argument);
  if (const std::size_t open = text.find('('); open != std::string::npos) text[open] = ' ';
  if (const std::size_t close = text.find(')'); close != std::string::npos) text[close] = ' ';

  std::string search_text, file_name, prefix;
  std::optional<std::string_view> rest = NextQuoted(search_text, text);
  if (search_text.empty() || !rest) return ConditionResult::kFalse;
  const std::string_view after_search = *rest;
  rest = NextQuoted(file_name, after_search);
  if (file_name.empty()) rest = NextWord(file_name, after_search);
  if (file_name.empty()) return ConditionResult::kFalse;
  if (rest) NextQuoted(prefix, *rest);

  SubstituteVariables(run, file_name);
  std::unique_ptr<platform::dos::Stream> file = platform::dos::Stream::Open(run.dos, file_name, "rt");
  if (!file) return ConditionResult::kFalse;
  SubstituteVariables(run, search_text);

  std::uint32_t line_number = 0;
  while (std::optional<std::string> line = file->ReadLine(kSearchLineChars + 1)) {
    ++line_number;
    // The text of a line ends at a zero byte, so no zero byte reaches $LEFT$ or $RIGHT$.
    CutAtZeroByte(*line);
    if (!prefix.empty() && !StartsWithIgnoringCase(*line, prefix)) continue;
    StripNewline(*line);
    const std::size_t found = FindIgnoringCase(*line, search_text);
    if (found == std::string::npos) continue;
    // The results are 120-byte texts, like every value substituted into a script text.
    results.search_line = std::to_string(line_number);
    results.search_left = FitField(std::string_view(*line).substr(0, found), kNameBytes);
    results.search_right = FitField(std::string_view(*line).substr(found + search_text.size()), kNameBytes);
    return ConditionResult::kTrue;
  }
  return ConditionResult::kFalse;
}

}  // namespace install
