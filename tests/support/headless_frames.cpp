/*
 * Parses the text of a frames file into HeadlessFrame values and gives tests 1-based access to
 * their cells. ParseFrames cuts the text into lines and walks them with one index: a header, the
 * screen rows, then an optional block of attribute rows and a cursor line. The helpers take that
 * index so that Broken can name the line at fault. The views they pass around point into the
 * caller's text, while the finished frames own their data.
 */
#include "tests/support/headless_frames.h"

#include <charconv>
#include <stdexcept>

#include "platform/text/cp437.h"

namespace test_support {
namespace {

// The text's lines, each without its LF.
std::vector<std::string_view> Lines(std::string_view text) {
  // "a\nb\n" gives two lines, as the last LF opens no empty third one; an empty line in the middle
  // is kept.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Takes the 0-based index and prints it 1-based. As it does not return, callers go on to use the
// value they have just checked.
[[noreturn]] void Broken(std::size_t line, const std::string& why) {
  throw std::runtime_error("frames file, line " + std::to_string(line + 1) + ": " + why);
}

// The whole text must be a number: "12x", an empty text and a value too large for int all throw.
int Number(std::string_view text, std::size_t line) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    Broken(line, "not a number: " + std::string(text));
  return value;
}

// Width is counted in CP437 cells, not in input bytes: a box-drawing glyph of three UTF-8 bytes
// adds one cell.
std::string ScreenRow(std::string_view glyphs, std::size_t line) {
  std::string row;
  while (!glyphs.empty()) {
    const auto sequence = platform::text::DecodeUtf8(glyphs);
    // A sequence of length 0 would leave glyphs unchanged and the loop without an end.
    if (!sequence || sequence->length == 0) Broken(line, "not UTF-8");
    const auto byte = platform::text::UnicodeToCp437(sequence->code_point);
    if (!byte) Broken(line, "a character that code page 437 lacks");
    row += static_cast<char>(*byte);
    glyphs.remove_prefix(sequence->length);
  }
  if (row.size() != HeadlessFrame::kColumns)
    Broken(line, "a row of " + std::to_string(row.size()) + " cells");
  return row;
}

std::vector<std::uint8_t> AttributeRow(std::string_view hex, std::size_t line) {
  // Two hex digits per cell make 160 characters; "1F07..." starts with 0x1F and 0x07.
  if (hex.size() != 2 * HeadlessFrame::kColumns) Broken(line, "an attribute row of the wrong length");
  std::vector<std::uint8_t> row;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    // The end check catches a pair such as "1G", where from_chars succeeds after one digit.
    if (error != std::errc() || end != hex.data() + i + 2) Broken(line, "not an attribute");
    row.push_back(static_cast<std::uint8_t>(value));
  }
  return row;
}

// "=== frame N: key ===" or "=== frame N: exit S ===".
bool ReadHeader(std::string_view header, std::size_t line, HeadlessFrame& frame) {
  static constexpr std::string_view kStart = "=== frame ";
  static constexpr std::string_view kEnd = " ===";
  // False means that the line is no header at all, which ParseFrames uses to tell attribute rows
  // from the next frame. A line with the header's start and end but a bad middle throws instead.
  if (!header.starts_with(kStart) || !header.ends_with(kEnd)) return false;
  // "=== frame 3: exit 0 ===" leaves "3: exit 0".
  header = header.substr(kStart.size(), header.size() - kStart.size() - kEnd.size());
  const std::size_t colon = header.find(": ");
  if (colon == std::string_view::npos) Broken(line, "a frame header without its event");
  frame.number = Number(header.substr(0, colon), line);
  const std::string_view event = header.substr(colon + 2);
  if (event == "key") return true;
  if (!event.starts_with("exit ")) Broken(line, "an unknown event: " + std::string(event));
  frame.is_exit = true;
  frame.exit_status = Number(event.substr(5), line);
  return true;
}

}  // namespace

// A position off the screen throws std::out_of_range; row or column 0 becomes a huge unsigned
// index and is caught too.
char HeadlessFrame::At(int column, int row) const {
  return rows.at(row - 1).at(column - 1);
}

std::string HeadlessFrame::Text(int column, int row, int length) const {
  return rows.at(row - 1).substr(column - 1, length);
}

// Throws std::out_of_range for a frame read without attributes, as the outer vector is then empty.
std::uint8_t HeadlessFrame::Attribute(int column, int row) const {
  return attributes.at(row - 1).at(column - 1);
}

std::string HeadlessFrame::Screen() const {
  std::string text;
  for (const std::string& row : rows) text += platform::text::Cp437ToUtf8(row) + "\n";
  return text;
}

std::string HeadlessFrame::Describe() const {
  std::string text = "frame " + std::to_string(number) + (is_exit ? " (exit)" : "") + ":\n";
  for (std::size_t row = 0; row < rows.size(); ++row) {
    // Rows 1 to 9 get a leading space so that their text lines up with rows 10 to 25.
    text +=
        (row < 9 ? " " : "") + std::to_string(row + 1) + "|" + platform::text::Cp437ToUtf8(rows[row]) + "|\n";
  }
  return text;
}

std::vector<HeadlessFrame> ParseFrames(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  std::vector<HeadlessFrame> frames;
  std::size_t at = 0;
  while (at < lines.size()) {
    HeadlessFrame frame;
    if (!ReadHeader(lines[at], at, frame)) Broken(at, "a frame header was expected");
    ++at;
    for (int row = 0; row < HeadlessFrame::kRows; ++row, ++at) {
      if (at >= lines.size()) Broken(at, "the frame ends early");
      frame.rows.push_back(ScreenRow(lines[at], at));
    }
    // After the screen rows comes either the next header or the attribute block. The probe is
    // thrown away, and the next pass of the outer loop reads that header again into its own frame.
    HeadlessFrame probe;
    if (at < lines.size() && !ReadHeader(lines[at], at, probe)) {
      for (int row = 0; row < HeadlessFrame::kRows; ++row, ++at) {
        if (at >= lines.size()) Broken(at, "the attributes end early");
        frame.attributes.push_back(AttributeRow(lines[at], at));
      }
      if (at >= lines.size() || !lines[at].starts_with("cursor ")) Broken(at, "the cursor line is missing");
      const std::string_view cursor = lines[at].substr(7);
      const std::size_t first = cursor.find(' ');
      // If no first space was found, first + 1 wraps to 0 and this search finds none either, so
      // the check below covers both.
      const std::size_t second = cursor.find(' ', first + 1);
      if (first == std::string_view::npos || second == std::string_view::npos)
        Broken(at, "a short cursor line");
      frame.cursor_column = Number(cursor.substr(0, first), at);
      frame.cursor_row = Number(cursor.substr(first + 1, second - first - 1), at);
      // "cursor 1 25 0607" gives column 1, row 25 and shape 0x0607. Requiring four hex digits
      // keeps the value within 16 bits.
      unsigned shape = 0;
      const std::string_view hex = cursor.substr(second + 1);
      const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), shape, 16);
      if (error != std::errc() || end != hex.data() + hex.size() || hex.size() != 4)
        Broken(at, "a bad cursor shape");
      frame.cursor_shape = static_cast<std::uint16_t>(shape);
      ++at;
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace test_support
