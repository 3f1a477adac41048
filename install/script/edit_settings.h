#pragma once

// What the CONFIG, AUTOEXEC and ADDTEXT directives collect for the edits of C:\CONFIG.SYS,
// C:\AUTOEXEC.BAT and other text files, and the readers of their values.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace install {

// A stored line or PATH directory, the terminating zero of its field included.
inline constexpr std::size_t kEditLineBytes = 120;

enum class EditMode : std::uint16_t { kNoEdit = 0, kEdit = 1, kAskFirst = 2 };

// CONFIG directives: several add up; a later minimum replaces an earlier one.
struct ConfigEdit {
  EditMode mode = EditMode::kNoEdit;
  std::int16_t files_minimum = 0;  // 0: none
  std::int16_t buffers_minimum = 0;
  std::vector<std::string> added_lines;  // in script order; variables substituted after the destination entry
};

// AUTOEXEC directives.
struct AutoexecEdit {
  EditMode mode = EditMode::kNoEdit;
  bool add_destination = false;               // ADDPATH alone: the destination comes first on the path
  std::vector<std::string> path_directories;  // ADDPATH="dir", in script order
  std::vector<std::string> added_lines;
  bool share_wanted = false;
  std::int32_t share_files_minimum = 0;  // the number after /F:; 0: none
  std::int32_t share_locks_minimum = 0;  // the number after /L:
};

// One ADDTEXT directive; its texts may hold variables, substituted when it is carried out.
struct AddTextEntry {
  bool replace = false;  // the position's line is replaced (a final '*' of text: prefixed)
  std::string file;
  std::string position;  // a line number (negative: from the end) or a line's text (final '*': its start)
  std::string text;
};

// The readers of the directives' values; false (or none) for a malformed value, a script error.
// CONFIG: ASK, FILEMIN=n, BUFFERMIN=n, ADD="text".
bool ParseConfigValue(ConfigEdit& edit, std::string_view value);
// AUTOEXEC: ASK, ADDPATH, ADDPATH="dir", SHARE="/F:n /L:n", ADD="line".
bool ParseAutoexecValue(AutoexecEdit& edit, std::string_view value);
// ADDTEXT: "text" file "position" [REPLACE].
std::optional<AddTextEntry> ParseAddText(std::string_view value);

// The number after key ("/F:", "/L:") in an upper-case text, blanks after the key skipped; 0 when
// there is none.
std::int32_t ShareNumber(std::string_view upper_text, std::string_view key);

}  // namespace install
