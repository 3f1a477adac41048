/*
 * Splits bytes into lines with their ends, undoes single edits on them and joins them again;
 * joining unchanged lines gives back the same bytes.
 */
#include "uninstall/edits/text_lines.h"

#include <algorithm>

namespace uninstall {

TextLines SplitLines(std::string_view bytes) {
  TextLines lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    TextLine line;
    if (end == std::string_view::npos) {
      line.text = bytes;
      bytes = {};
    } else {
      // "A\r\nB" gives "A" with end "\r\n", then "B" with an empty end.
      const bool crlf = end > 0 && bytes[end - 1] == '\r';
      line.text = bytes.substr(0, crlf ? end - 1 : end);
      line.end = crlf ? "\r\n" : "\n";
      bytes.remove_prefix(end + 1);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string JoinLines(const TextLines& lines) {
  std::string bytes;
  for (const TextLine& line : lines) bytes += line.text + line.end;
  return bytes;
}

LineOutcome UndoLineEdit(TextLines& lines, std::string_view before, std::string_view after) {
  const auto found =
      std::find_if(lines.begin(), lines.end(), [&](const TextLine& line) { return line.text == after; });
  if (found == lines.end()) return LineOutcome::kMissing;
  if (before.empty()) {
    // The line's own end goes with it, so no blank line remains.
    lines.erase(found);
    return LineOutcome::kRemoved;
  }
  // Only the text changes; the line keeps its end.
  found->text = before;
  return LineOutcome::kRestored;
}

}  // namespace uninstall
