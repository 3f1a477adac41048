/*
 * Turns the parts of a change into the text of one log record. The builders fill in a LogRecord
 * and leave its layout to formats::FormatLogRecord; parts that a caller of Formatted does not pass
 * stay empty.
 */
#include "install/edits/log_records.h"

namespace install {

namespace {

std::string Formatted(formats::RecordKind kind, std::string_view path, std::string_view before = {},
                      std::string_view after = {}) {
  formats::LogRecord record;
  record.kind = kind;
  record.path = path;
  record.before = before;
  record.after = after;
  return formats::FormatLogRecord(record);
}

}  // namespace

std::string PathRecord(formats::RecordKind kind, std::string_view path) {
  return Formatted(kind, path);
}

std::string PromptRecord(formats::RecordKind kind, std::string_view text) {
  return Formatted(kind, {}, {}, text);
}

// Fills the record itself, because Formatted has no parameter for old_name.
std::string RenameRecord(std::string_view new_name, std::string_view old_name) {
  formats::LogRecord record;
  record.kind = formats::RecordKind::kRename;
  record.path = new_name;
  record.old_name = old_name;
  return formats::FormatLogRecord(record);
}

std::string LineRecord(formats::RecordKind kind, std::string_view before, std::string_view after) {
  return Formatted(kind, {}, before, after);
}

std::string AddTextRecord(std::string_view before, std::string_view file, std::string_view after) {
  return Formatted(formats::RecordKind::kAddText, file, before, after);
}

// Takes off one line feed at most: "FILES=40\n" gives "FILES=40". The result points into the text
// behind line, which must outlive it.
std::string_view WithoutNewline(std::string_view line) {
  return line.ends_with('\n') ? line.substr(0, line.size() - 1) : line;
}

}  // namespace install
