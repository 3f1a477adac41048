/*
 * Turns a terminal capture into rows of cells. The constructor walks the text once with a pen that
 * holds the current colours: SGR sequences change the pen, and every character is stored as a copy
 * of the pen with its glyph filled in. The pen carries over line ends, so a colour set in one row
 * still applies in the next until it is changed.
 */
#include "tests/support/ansi_screen.h"

#include <charconv>

namespace test_support {
namespace {

// The parameters of a CSI sequence, an empty one counting as 0.
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> values;
  while (true) {
    const std::size_t end = text.find(';');
    const std::string_view part = text.substr(0, end);
    int value = 0;
    // Without digits from_chars leaves value at 0. "1;;31" thus gives 1, 0, 31, and an empty text
    // gives a single 0, which makes ESC[m a reset.
    std::from_chars(part.data(), part.data() + part.size(), value);
    values.push_back(value);
    if (end == std::string_view::npos) return values;
    text.remove_prefix(end + 1);
  }
}

void ApplySgr(const std::vector<int>& codes, AnsiCell& pen) {
  // Codes not handled here, such as 1 for bold, leave the pen alone. For 38;5;196 the index skips
  // two arguments, for 38;2;r;g;b four, so that they are not taken for codes of their own.
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int code = codes[i];
    if (code == 0) {
      pen = AnsiCell{};
    } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97) || code == 39) {
      pen.foreground = code;
    } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107) || code == 49) {
      pen.background = code;
    } else if (code == 5) {
      pen.blink = true;
    } else if (code == 25) {
      pen.blink = false;
    } else if (code == 38 || code == 48) {
      // Indexed or direct colours are not DOS colours; skip their arguments.
      i += i + 1 < codes.size() && codes[i + 1] == 5 ? 2 : 4;
    }
  }
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // A stray continuation byte counts as one character, so the parser always moves forward.
  return 1;
}

}  // namespace

AnsiScreen::AnsiScreen(std::string_view captured) {
  AnsiCell pen;
  cells_.emplace_back();
  std::size_t at = 0;
  while (at < captured.size()) {
    const char c = captured[at];
    if (c == '\x1b' && at + 1 < captured.size() && captured[at + 1] == '[') {
      std::size_t end = at + 2;
      while (end < captured.size() && (captured[end] < 0x40 || captured[end] > 0x7E)) ++end;
      if (end < captured.size() && captured[end] == 'm')
        ApplySgr(Parameters(captured.substr(at + 2, end - at - 2)), pen);
      // For a sequence cut off by the end of the text this lies past the end, and the loop stops.
      at = end + 1;
    } else if (c == '\n') {
      cells_.emplace_back();
      ++at;
    } else {
      AnsiCell cell = pen;
      const std::size_t length = Utf8Length(static_cast<unsigned char>(c));
      cell.glyph = std::string(captured.substr(at, length));
      cells_.back().push_back(cell);
      at += length;
    }
  }
  // Drops the empty row a final newline opens; an empty capture ends with no rows.
  if (cells_.back().empty()) cells_.pop_back();
}

AnsiCell AnsiScreen::At(int column, int row) const {
  if (row < 1 || row > rows()) return {};
  const std::vector<AnsiCell>& line = cells_[row - 1];
  return column >= 1 && column <= static_cast<int>(line.size()) ? line[column - 1] : AnsiCell{};
}

std::string AnsiScreen::Text(int column, int row, int length) const {
  std::string text;
  // length counts cells, so the result can have more bytes than that when glyphs are not ASCII.
  for (int i = 0; i < length; ++i) text += At(column + i, row).glyph;
  return text;
}

}  // namespace test_support
