#pragma once

// The install log's records of the installer's changes, written by the log's one format
// (formats/install_log.h), and the line of a text file without its line feed, as the line edits
// compare it.

#include <string>
#include <string_view>

#include "formats/install_log.h"

namespace install {

// DEFAULTDIR, DIRECTORY or FILE and its path.
std::string PathRecord(formats::RecordKind kind, std::string_view path);
// One of the three UNINSTALL...PROMPT records and its text.
std::string PromptRecord(formats::RecordKind kind, std::string_view text);
// RENAME: the new full name and the old name.
std::string RenameRecord(std::string_view new_name, std::string_view old_name);
// CONFIG or AUTOEXEC: the line before (empty for an added line) and after.
std::string LineRecord(formats::RecordKind kind, std::string_view before, std::string_view after);
// ADDTEXT: the line before, the edited file and the line after.
std::string AddTextRecord(std::string_view before, std::string_view file, std::string_view after);

std::string_view WithoutNewline(std::string_view line);

}  // namespace install
