/*
 * Shows text in framed windows and waits for keys. A script block gets a box sized to its lines,
 * is redrawn as long as the quit question was declined, and is then painted over. The README is
 * split into lines once, after which the viewer loops between reading a key and moving the first
 * visible line, repainting the page or scrolling it by one row.
 */
#include "install/ui/text_pages.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "install/ui/screen.h"

namespace install {
namespace {

constexpr int kViewerColumn = 3;
constexpr int kViewerRow = 4;
constexpr int kViewerWidth = 76;
constexpr int kViewerHeight = 20;
// Must stay equal to kViewerHeight - 2, the rows inside the frame, or pages and scrolled-in lines
// would miss the bottom row.
constexpr int kPageLines = 18;

void DrawTextBlock(Screen& screen, const TextBlock& block, const ScreenRect& box) {
  OpenWindow(screen, FrameStyle::kSingle, box.column, box.row, box.width, box.height,
             screen.look().colors.window, "");
  WriteLines(screen, block.lines, box.height - 2);
}

// The lines of the README: each ends at a line feed, a carriage return before it dropped.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n', start)) {
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, line.find('\0'));  // a line is shown up to a zero byte, as a C string
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Keeps top_ between 0 and line_count() - kPageLines, or at 0 when that is negative, so a file of
// up to 18 lines never moves.
class ReadmeViewer {
 public:
  ReadmeViewer(Screen& screen, std::string_view title, std::vector<std::string_view> lines)
      : screen_(screen), title_(title), lines_(std::move(lines)) {}

  void Run() {
    DrawWindow();
    for (;;) {
      const std::uint16_t key = ReadKey(screen_, Escape::kAsksToQuit);
      if (key == key::kEnter) return;
      // Repainted from the current top_, so the reading position survives the quit question.
      if (screen_.quit_declined()) DrawWindow();
      HandleKey(key);
    }
  }

 private:
  int line_count() const { return static_cast<int>(lines_.size()); }
  bool MoreBelow() const { return top_ + kPageLines < line_count(); }

  void DrawWindow() {
    OpenWindow(screen_, FrameStyle::kDouble, kViewerColumn, kViewerRow, kViewerWidth, kViewerHeight,
               screen_.look().colors.window, title_);
    DrawPage();
  }

  void DrawPage() {
    // Clearing matters because WriteLine writes nothing past the last line and leaves the rest of
    // a short row alone.
    screen_.text().Clear();
    for (int row = 1; row <= kPageLines; ++row) WriteLine(top_ + row - 1, row);
  }

  void WriteLine(int line, int row) {
    if (line < line_count()) WriteAt(screen_, 1, row, lines_[static_cast<std::size_t>(line)]);
  }

  void HandleKey(std::uint16_t key) {
    platform::video::TextOutput& text = screen_.text();
    switch (key) {
      case key::kHome:
        if (top_ > 0) {
          top_ = 0;
          DrawPage();
        }
        break;
      case key::kUp:
        if (top_ > 0) {
          // Moves the rows already shown down by one, so only the new first line needs writing.
          text.ScrollDown();
          --top_;
          WriteLine(top_, 1);
        }
        break;
      case key::kPgUp:
        if (top_ > 0) {
          top_ = std::max(top_ - kPageLines, 0);
          DrawPage();
        }
        break;
      case key::kEnd:
        if (MoreBelow()) {
          top_ = line_count() - kPageLines;
          DrawPage();
        }
        break;
      case key::kDown:
        if (MoreBelow()) {
          text.ScrollUp();
          ++top_;
          WriteLine(top_ + kPageLines - 1, kPageLines);
        }
        break;
      case key::kPgDn:
        if (MoreBelow()) {
          // The last page stays full: with 50 lines, going down from 20 gives 32 instead of 38.
          top_ = std::min(top_ + kPageLines, line_count() - kPageLines);
          DrawPage();
        }
        break;
      default:
        break;
    }
  }

  Screen& screen_;
  const std::string_view title_;
  std::vector<std::string_view> lines_;
  int top_ = 0;  // index of the first line shown
};

}  // namespace

void ShowTextBlock(Screen& screen, const TextBlock& block, Escape escape) {
  // Two frame columns are added and the sum rounded up to even, so the box centres exactly: 10
  // gives 12 and 11 gives 14.
  const int width = (static_cast<int>(block.width) + 3) / 2 * 2;
  const int height = static_cast<int>(block.lines.size()) + 2;
  const ScreenRect box =
      KeptOnScreen({CentredColumn(width), (platform::video::kRows - height) / 2 + 1, width, height});
  do {
    DrawTextBlock(screen, block, box);
    ReadKey(screen, escape);
  } while (screen.quit_declined());
  PaintBackground(screen, box.column, box.row, box.width, box.height);
}

void ShowReadme(Screen& screen, std::string_view title, const std::function<std::string()>& read_text) {
  ShowBottomLine(screen, screen.look().prompts[PromptId::kReadMePrompt]);
  // Must outlive the viewer, because SplitLines returns views into this string and not copies.
  const std::string text = read_text();
  ReadmeViewer(screen, title, SplitLines(text)).Run();
}

}  // namespace install
