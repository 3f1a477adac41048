#include "install/ui/text_pages.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "install/installer.h"
#include "install/ui/screen.h"

namespace install {
namespace {

constexpr std::uint32_t kReadmeBytes = 32768;
constexpr int kViewerColumn = 3;
constexpr int kViewerRow = 4;
constexpr int kViewerWidth = 76;
constexpr int kViewerHeight = 20;
constexpr int kPageLines = 18;

void DrawTextBlock(Installer& installer, const TextBlock& block, const ScreenRect& box) {
  OpenWindow(installer, FrameStyle::kSingle, box.column, box.row, box.width, box.height,
             installer.settings.colors.window, "");
  WriteLines(installer, block.lines, box.height - 2);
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

class ReadmeViewer {
 public:
  ReadmeViewer(Installer& installer, std::vector<std::string_view> lines)
      : installer_(installer), lines_(std::move(lines)) {}

  void Run() {
    DrawWindow();
    for (;;) {
      const std::uint16_t key = ReadKey(installer_, Escape::kAsksToQuit);
      if (key == key::kEnter) return;
      if (installer_.ui.quit_declined) DrawWindow();
      HandleKey(key);
    }
  }

 private:
  int line_count() const { return static_cast<int>(lines_.size()); }
  bool MoreBelow() const { return top_ + kPageLines < line_count(); }

  void DrawWindow() {
    OpenWindow(installer_, FrameStyle::kDouble, kViewerColumn, kViewerRow, kViewerWidth, kViewerHeight,
               installer_.settings.colors.window, installer_.settings.readme_name);
    DrawPage();
  }

  void DrawPage() {
    installer_.machine.text().Clear();
    for (int row = 1; row <= kPageLines; ++row) WriteLine(top_ + row - 1, row);
  }

  void WriteLine(int line, int row) {
    if (line < line_count()) WriteAt(installer_, 1, row, lines_[static_cast<std::size_t>(line)]);
  }

  void HandleKey(std::uint16_t key) {
    platform::video::TextOutput& text = installer_.machine.text();
    switch (key) {
      case key::kHome:
        if (top_ > 0) {
          top_ = 0;
          DrawPage();
        }
        break;
      case key::kUp:
        if (top_ > 0) {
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
          top_ = std::min(top_ + kPageLines, line_count() - kPageLines);
          DrawPage();
        }
        break;
      default:
        break;
    }
  }

  Installer& installer_;
  std::vector<std::string_view> lines_;
  int top_ = 0;  // index of the first line shown
};

}  // namespace

void ShowTextBlock(Installer& installer, const TextBlock& block, Escape escape) {
  const int width = (static_cast<int>(block.width) + 3) / 2 * 2;
  const int height = static_cast<int>(block.lines.size()) + 2;
  const ScreenRect box =
      KeptOnScreen({CentredColumn(width), (platform::video::kRows - height) / 2 + 1, width, height});
  do {
    DrawTextBlock(installer, block, box);
    ReadKey(installer, escape);
  } while (installer.ui.quit_declined);
  PaintBackground(installer, box.column, box.row, box.width, box.height);
}

void ShowReadme(Installer& installer, std::unique_ptr<SourceFile> file) {
  ShowBottomLine(installer, installer.settings.prompts[PromptId::kReadMePrompt]);
  std::vector<std::uint8_t> bytes(std::min(SourceSize(*file), kReadmeBytes));
  // A file shorter than it claims gives fewer bytes; the lines come from what was read.
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const int read = ReadSource(installer, *file, std::span(bytes).subspan(filled));
    if (read <= 0) break;
    filled += static_cast<std::size_t>(read);
  }
  bytes.resize(filled);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ReadmeViewer(installer, SplitLines(text)).Run();
  CloseSource(installer, std::move(file));
}

}  // namespace install
