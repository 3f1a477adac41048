#pragma once

// The install-log records of line edits: the line before and the line after, in quotation marks
// (without escaping), without their line feeds.

#include <string>
#include <string_view>

namespace install {

// "CONFIG: "before", "after"" (keyword CONFIG or AUTOEXEC); before is empty for an added line.
std::string LineRecord(std::string_view keyword, std::string_view before, std::string_view after);
// "ADDTEXT: "before", file, "after"".
std::string AddTextRecord(std::string_view before, std::string_view file, std::string_view after);

std::string_view WithoutNewline(std::string_view line);

}  // namespace install
