#pragma once

// A text file as lines that keep their own line ends, so that a file whose edits are undone keeps
// every other byte as it was (CR LF or LF, a last line without an end, text after a Ctrl-Z).
// Pure: no DOS, no host.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace uninstall {

struct TextLine {
  std::string text;  // without its line end
  std::string end;   // "\r\n", "\n" or "" (the last line)
};
using TextLines = std::vector<TextLine>;

TextLines SplitLines(std::string_view bytes);
std::string JoinLines(const TextLines& lines);

enum class LineOutcome : std::uint8_t {
  kRestored,  // the line reads as before again
  kRemoved,   // an added line is gone again
  kMissing,   // no line reads as after: left alone
};

// Undoes one logged edit: the first line equal to after (exactly, without its line end) gets the
// text before back, or is removed when before is empty (an added line).
LineOutcome UndoLineEdit(TextLines& lines, std::string_view before, std::string_view after);

}  // namespace uninstall
