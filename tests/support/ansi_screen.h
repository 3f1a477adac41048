#pragma once

// A terminal screen as `tmux capture-pane -e -N` prints it, read back into cells: each cell's
// character and the SGR colour codes it was drawn with (30-37 and 90-97 for the foreground, 40-47
// and 100-107 for the background, 39 and 49 for the terminal's defaults).

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct AnsiCell {
  std::string glyph = " ";  // UTF-8
  int foreground = 39;
  int background = 49;
  bool blink = false;
};

class AnsiScreen {
 public:
  explicit AnsiScreen(std::string_view captured);

  int rows() const { return static_cast<int>(cells_.size()); }
  // 1-based; a cell past the end of a row is blank in the default colours.
  AnsiCell At(int column, int row) const;
  std::string Text(int column, int row, int length) const;

 private:
  std::vector<std::vector<AnsiCell>> cells_;
};

}  // namespace test_support
