/*
 * Keeps one window open across calls: the first Show opens it and later ones redraw the text and
 * bar in the text window and colours left set, so Close has to come before another box is drawn,
 * and the next Show then opens it again.
 */
#include "uninstall/screen/progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace uninstall {
namespace {

constexpr int kColumn = 19, kRow = 7, kWidth = 44, kHeight = 9;
constexpr int kTextWidth = 40;
constexpr std::size_t kPathLength = 39;
constexpr int kPercentColumn = 18, kPercentRow = 5;
constexpr int kBarColumn = 2, kBarRow = 6, kBarCells = 40;
constexpr char kFullCell = '\xDB';
constexpr char kEmptyCell = '\xB2';
constexpr int kBrightWhite = 15;

}  // namespace

// A long path to X.DAT on drive C becomes C:\...\X.DAT. Without a drive or a backslash the first
// max_length characters are kept instead.
std::string ShortenedPath(std::string_view path, std::size_t max_length) {
  if (path.size() < max_length) return std::string(path);
  const std::size_t name = path.rfind('\\');
  if (path.size() < 2 || path[1] != ':' || name == std::string_view::npos)
    return std::string(path.substr(0, max_length));
  return std::string(path.substr(0, 2)) + "\\...\\" + std::string(path.substr(name + 1));
}

void ProgressWindow::Show(std::string_view action, std::string_view path, std::size_t done,
                          std::size_t total) {
  if (!open_) {
    screen_.ShowBottomLine("");
    screen_.OpenWindow(Frame::kDouble, kColumn, kRow, kWidth, kHeight, kWindowColours, "");
    open_ = true;
  }
  const std::string blank(kTextWidth, ' ');
  screen_.WriteAt(2, 2, blank);
  screen_.WriteAt(2, 3, blank);
  screen_.WriteAt(2, 2, action.substr(0, kPathLength));
  screen_.WriteAt(2, 3, ShortenedPath(path, kPathLength));

  // Without this limit kBarCells - cells could go negative and become a huge string length. With 3
  // of 8 records done the text is 37% and 15 cells are full; a total of zero shows a finished bar.
  done = std::min(done, total);
  const std::size_t percent = total == 0 ? 100 : done * 100 / total;
  const int cells = total == 0 ? kBarCells : static_cast<int>(done * kBarCells / total);
  char text[8];
  std::snprintf(text, sizeof text, "%3zu%%", percent);
  screen_.WriteAt(kPercentColumn, kPercentRow, text);
  platform::video::TextOutput& output = screen_.text();
  const int colour = output.TextColor();
  output.SetTextColor(kBrightWhite);
  // Needed even with no full cells, because it places the cursor from which the empty cells are
  // written.
  screen_.WriteAt(kBarColumn, kBarRow, std::string(static_cast<std::size_t>(cells), kFullCell));
  output.SetTextColor(colour);
  output.Write(std::string(static_cast<std::size_t>(kBarCells - cells), kEmptyCell));
}

void ProgressWindow::Close() {
  if (open_) screen_.PaintBackground(kColumn, kRow, kWidth, kHeight);
  open_ = false;
}

}  // namespace uninstall
