#pragma once

// The install log as the installer writes it and a removal reads it: "install.log" in an installation's
// destination directory, one record per line ("KEYWORD: values"), several installations into one directory
// one after the other, the oldest first. A line that does not parse as a record is kept as damaged with its
// number, never guessed at: a removal must not act on a record it cannot read exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

enum class RecordKind : std::uint8_t {
  kDefaultDir,
  kBeginPrompt,
  kEndPrompt,
  kTitlePrompt,
  kRename,
  kDirectory,
  kFile,
  kAutoexec,
  kConfig,
  kAddText,
};

struct LogRecord {
  RecordKind kind = RecordKind::kFile;
  int line = 0;  // 1-based line of the log
  // DEFAULTDIR, DIRECTORY, FILE: the path; RENAME: the new name; ADDTEXT: the edited file.
  std::string path;
  std::string old_name;  // RENAME: the old name as logged (a full path, or a bare name)
  // AUTOEXEC, CONFIG, ADDTEXT: the line before (empty for an added line) and after; the prompt
  // records: the text, in after.
  std::string before;
  std::string after;
};

// A record as the installer writes it, without its line end: "KEYWORD: " and the kind's values
// (a path; a quoted text; the new and the old name; "before", "after"; "before", file, "after").
// Texts are quoted without escaping and their final line feed, if any, is left out.
std::string FormatLogRecord(const LogRecord& record);

// One line of the log, without its line end. None when it is no record: an unknown keyword, a
// value of the wrong form (an unquoted text, a path that is not a full path with its drive or that
// holds a wildcard), or two quoted values that could be split in more than one way.
std::optional<LogRecord> ParseLogRecord(std::string_view line, int line_number);

struct ParsedLog {
  std::vector<LogRecord> records;  // in log order, the oldest first
  std::vector<int> damaged_lines;  // lines that are not records (blank lines are skipped)
};

// The whole file as read in binary: lines end in CR LF or LF, a Ctrl-Z ends the text.
ParsedLog ParseInstallLog(std::string_view text);

// The texts a removal shows, from the newest records that carry them; the installer's defaults
// for those the log lacks.
struct RemovalTexts {
  std::string title = "UnInstall";
  std::string begin = "Do you want this application removed from your system?";
  std::string end = "This application has been successfully removed from your system.";
};
RemovalTexts TextsOf(const ParsedLog& log);

}  // namespace formats
