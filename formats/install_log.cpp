/*
 * Turns log records into lines of text and back, with one keyword table serving both directions.
 * Parsing cuts the text into lines, each line into keyword and value, and hands the value to a
 * check for its kind; a line that fails anywhere ends up as a number in damaged_lines, while the
 * lines after it are still read. Splitting a value and judging its paths are separate steps, and
 * both must succeed. The prompt texts are then picked from the parsed records in log order.
 */
#include "formats/install_log.h"

#include <array>
#include <utility>

namespace formats {
namespace {

constexpr char kQuote = '"';
constexpr char kCtrlZ = 0x1A;

struct Keyword {
  std::string_view text;
  RecordKind kind;
};
// Keywords are compared whole and case-sensitively. A new kind needs a row here as well as a case
// in ParseValues and in FormatLogRecord.
constexpr std::array<Keyword, 10> kKeywords{{
    {"DEFAULTDIR", RecordKind::kDefaultDir},
    {"UNINSTALLBEGINPROMPT", RecordKind::kBeginPrompt},
    {"UNINSTALLENDPROMPT", RecordKind::kEndPrompt},
    {"UNINSTALLTITLEPROMPT", RecordKind::kTitlePrompt},
    {"RENAME", RecordKind::kRename},
    {"DIRECTORY", RecordKind::kDirectory},
    {"FILE", RecordKind::kFile},
    {"AUTOEXEC", RecordKind::kAutoexec},
    {"CONFIG", RecordKind::kConfig},
    {"ADDTEXT", RecordKind::kAddText},
}};

std::string_view KeywordOf(RecordKind kind) {
  for (const Keyword& known : kKeywords) {
    if (known.kind == kind) return known.text;
  }
  return {};
}

std::string Quoted(std::string_view text) {
  // Just one line feed is dropped: "A\n\n" keeps its first.
  if (text.ends_with('\n')) text.remove_suffix(1);
  return kQuote + std::string(text) + kQuote;
}

bool HasWildcard(std::string_view path) {
  return path.find_first_of("*?") != std::string_view::npos;
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "X:\" and more: a removal acts only on paths that name their drive and folder in full.
bool IsFullPath(std::string_view path) {
  // The size test refuses a bare root: "C:\" has 3 characters, so the shortest path taken is one
  // like "C:\A".
  return path.size() > 3 && IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\' && !HasWildcard(path);
}

// The destination may also be a drive's root, written "X:" or "X:\".
bool IsDestination(std::string_view path) {
  if (path.size() == 2 || path.size() == 3) {
    return IsDriveLetter(path[0]) && path[1] == ':' && (path.size() == 2 || path[2] == '\\');
  }
  return IsFullPath(path);
}

bool IsQuoted(std::string_view value) {
  // Without the size test a lone quote would count as both the opening and the closing one.
  return value.size() >= 2 && value.front() == kQuote && value.back() == kQuote;
}

// "before", "after": the values hold no escapes, so a line that itself holds the separator could
// be split in two ways; only a value with exactly one split is taken.
std::optional<std::pair<std::string, std::string>> SplitQuotedPair(std::string_view value) {
  constexpr std::string_view kSeparator = "\", \"";
  if (!IsQuoted(value) || value.size() < 2 + kSeparator.size()) return std::nullopt;
  std::optional<std::pair<std::string, std::string>> split;
  // Starting at 1 keeps the opening quote out of the separator, and the size test keeps the
  // closing quote out of it. In "a", "b" (8 characters) the separator is found at 2 and the second
  // text starts at 6, which gives a and b.
  for (std::size_t at = value.find(kSeparator, 1);
       at != std::string_view::npos && at + kSeparator.size() < value.size();
       at = value.find(kSeparator, at + 1)) {
    // A second separator, as in "a", "b", "c", leaves open whether the first text is a or a", "b,
    // so the value is refused.
    if (split) return std::nullopt;
    const std::size_t after_start = at + kSeparator.size();
    split.emplace(std::string(value.substr(1, at - 1)),
                  std::string(value.substr(after_start, value.size() - 1 - after_start)));
  }
  return split;
}

struct AddTextValues {
  std::string before, path, after;
};

// "before", PATH, "after": the path holds neither quotes nor commas, which is what makes a split
// point; again only a value with exactly one is taken.
std::optional<AddTextValues> SplitAddText(std::string_view value) {
  constexpr std::string_view kOpen = "\", ";
  constexpr std::string_view kClose = ", \"";
  if (!IsQuoted(value)) return std::nullopt;
  std::optional<AddTextValues> split;
  // In "a", C:\F, "b" (14 characters) the opening part is found at 2, the path runs from 5 to 9
  // and the last text starts at 12. Every later opening part is tried too, since text inside the
  // quotes can look like one.
  for (std::size_t at = value.find(kOpen, 1); at != std::string_view::npos; at = value.find(kOpen, at + 1)) {
    const std::size_t path_start = at + kOpen.size();
    const std::size_t path_end = value.find_first_of(",\"", path_start);
    // The path candidate ends at the first comma or quote. If what stands there is not the closing
    // part, this was no split point and the search goes on.
    if (path_end == std::string_view::npos || value.substr(path_end, kClose.size()) != kClose) continue;
    const std::size_t after_start = path_end + kClose.size();
    // Here the closing part has used up the value's own final quote, so no quoted text is left to
    // follow the path.
    if (after_start >= value.size()) continue;
    if (split) return std::nullopt;
    split = AddTextValues{std::string(value.substr(1, at - 1)),
                          std::string(value.substr(path_start, path_end - path_start)),
                          std::string(value.substr(after_start, value.size() - 1 - after_start))};
  }
  return split;
}

// A full path, a path from the drive's root ("\DIR\NAME"), or a bare name in the old folder.
bool IsOldName(std::string_view name) {
  if (name.empty() || HasWildcard(name)) return false;
  // A colon is taken as a sign of a drive, so the name must then pass as a full path, which may
  // hold commas; without a colon a comma is refused.
  if (name.find(':') != std::string_view::npos) return IsFullPath(name);
  return name.find(',') == std::string_view::npos;
}

// Fields are filled before they are judged, so after false the record may be half filled and must
// be dropped, as ParseLogRecord does.
bool ParseValues(RecordKind kind, std::string_view value, LogRecord& record) {
  switch (kind) {
    case RecordKind::kDefaultDir:
      record.path = value;
      return IsDestination(value);
    case RecordKind::kDirectory:
    case RecordKind::kFile:
      record.path = value;
      return IsFullPath(value);
    case RecordKind::kBeginPrompt:
    case RecordKind::kEndPrompt:
    case RecordKind::kTitlePrompt:
      if (!IsQuoted(value)) return false;
      record.after = value.substr(1, value.size() - 2);
      return true;
    case RecordKind::kRename: {
      // The first comma with a space divides the names, so the new name cannot hold that pair of
      // characters; a comma without a space may stand in it.
      const std::size_t comma = value.find(", ");
      if (comma == std::string_view::npos) return false;
      record.path = value.substr(0, comma);
      record.old_name = value.substr(comma + 2);
      return IsFullPath(record.path) && IsOldName(record.old_name);
    }
    case RecordKind::kAutoexec:
    case RecordKind::kConfig: {
      auto pair = SplitQuotedPair(value);
      // The text before may be empty, which marks an added line, but an empty text after would
      // leave the record without a line to name.
      if (!pair || pair->second.empty()) return false;
      record.before = std::move(pair->first);
      record.after = std::move(pair->second);
      return true;
    }
    case RecordKind::kAddText: {
      auto values = SplitAddText(value);
      if (!values || values->after.empty() || !IsFullPath(values->path)) return false;
      record.before = std::move(values->before);
      record.path = std::move(values->path);
      record.after = std::move(values->after);
      return true;
    }
  }
  return false;
}

}  // namespace

// Values are written as they stand, without the checks that ParseLogRecord makes on the way back.
std::string FormatLogRecord(const LogRecord& record) {
  std::string line = std::string(KeywordOf(record.kind)) + ": ";
  switch (record.kind) {
    case RecordKind::kDefaultDir:
    case RecordKind::kDirectory:
    case RecordKind::kFile:
      return line + record.path;
    case RecordKind::kBeginPrompt:
    case RecordKind::kEndPrompt:
    case RecordKind::kTitlePrompt:
      return line + Quoted(record.after);
    case RecordKind::kRename:
      return line + record.path + ", " + record.old_name;
    case RecordKind::kAutoexec:
    case RecordKind::kConfig:
      return line + Quoted(record.before) + ", " + Quoted(record.after);
    case RecordKind::kAddText:
      return line + Quoted(record.before) + ", " + record.path + ", " + Quoted(record.after);
  }
  return line;
}

std::optional<LogRecord> ParseLogRecord(std::string_view line, int line_number) {
  // The first colon followed by a space ends the keyword. The colon of a drive is followed by "\",
  // and later matches stay in the value. Nothing is trimmed, so extra spaces count as part of the
  // keyword or value.
  const std::size_t colon = line.find(": ");
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view keyword = line.substr(0, colon);
  for (const Keyword& known : kKeywords) {
    if (known.text != keyword) continue;
    LogRecord record;
    record.kind = known.kind;
    record.line = line_number;
    if (!ParseValues(known.kind, line.substr(colon + 2), record)) return std::nullopt;
    return record;
  }
  return std::nullopt;
}

ParsedLog ParseInstallLog(std::string_view text) {
  text = text.substr(0, text.find(kCtrlZ));
  ParsedLog log;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a line feed. Adding 1 to npos would wrap to 0 and read the same line
    // forever.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before blank lines are skipped, so the numbers match the lines of the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (auto record = ParseLogRecord(line, number)) {
      log.records.push_back(std::move(*record));
    } else {
      log.damaged_lines.push_back(number);
    }
  }
  return log;
}

RemovalTexts TextsOf(const ParsedLog& log) {
  RemovalTexts texts;
  // Records run from oldest to newest, so each assignment replaces an older text. A logged empty
  // text replaces the default too.
  for (const LogRecord& record : log.records) {
    if (record.kind == RecordKind::kTitlePrompt) texts.title = record.after;
    if (record.kind == RecordKind::kBeginPrompt) texts.begin = record.after;
    if (record.kind == RecordKind::kEndPrompt) texts.end = record.after;
  }
  return texts;
}

}  // namespace formats
