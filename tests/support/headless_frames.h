#pragma once

// The frames file of a headless run (--screens, with or without --screens-attrs), read back into
// screens of CP437 bytes, attributes and the cursor, so that tests compare cells with the bytes and
// attributes a DOS program writes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct HeadlessFrame {
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  int number = 0;
  bool is_exit = false;  // the last frame, "exit S"; otherwise a "key" frame
  int exit_status = 0;
  std::vector<std::string> rows;                      // 25 rows of 80 CP437 bytes
  std::vector<std::vector<std::uint8_t>> attributes;  // 25 rows of 80; empty without --screens-attrs
  int cursor_column = 0;                              // 1-based, as the file has them
  int cursor_row = 0;
  std::uint16_t cursor_shape = 0;

  // Screen positions are 1-based: column 1-80, row 1-25.
  char At(int column, int row) const;
  // length cells from (column, row), cut at the row's end.
  std::string Text(int column, int row, int length) const;
  std::uint8_t Attribute(int column, int row) const;
  // The rows as UTF-8 glyphs, each ended by LF, for searching text that may span the screen.
  std::string Screen() const;
  // The rows as UTF-8 glyphs with row numbers, for failure messages.
  std::string Describe() const;
};

// Every frame of the file in order. A file that breaks the format throws std::runtime_error
// naming the line.
std::vector<HeadlessFrame> ParseFrames(std::string_view text);

}  // namespace test_support
