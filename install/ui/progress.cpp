#include "install/ui/progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "install/installer.h"
#include "install/ui/dialogs.h"
#include "install/ui/screen.h"

namespace install {
namespace {

constexpr int kWindowColumn = 19;
constexpr int kWindowTop = 7;  // top row when the window offset is 0
constexpr int kWindowWidth = 44;
constexpr int kWindowHeight = 9;
constexpr int kBarCells = 40;
constexpr std::uint32_t kScaleThreshold = 0x100000;
constexpr int kBrightWhite = 15;
constexpr int kNameWidth = 39;
constexpr int kPopRows = 15;  // pop messages are centred in the upper rows
// The lowest offset that keeps the whole window on the screen, below a pop box of any height.
constexpr int kLastWindowOffset = platform::video::kRows - kWindowHeight + 1 - kWindowTop;

int WindowRow(const ProgressState& progress) {
  return progress.window_offset + kWindowTop;
}

}  // namespace

// drive + "\...\" + file name and extension.
std::string ShortenedName(std::string_view name) {
  const std::string_view drive = name.size() >= 2 && name[1] == ':' ? name.substr(0, 2) : std::string_view{};
  const std::size_t slash = name.find_last_of("\\/");
  const std::string_view file =
      slash == std::string_view::npos ? name.substr(drive.size()) : name.substr(slash + 1);
  return std::string(drive) + "\\...\\" + std::string(file);
}

void AddProgress(Installer& installer, std::uint32_t n) {
  ProgressState& progress = installer.ui.progress;
  std::uint32_t total = progress.byte_total;
  if (total == 0) {
    total = static_cast<std::uint32_t>(installer.files.entries.size());
    n = n != 0 ? 1 : 0;
  }
  progress.done += n;
  DrawProgress(installer, progress.done, total);
}

void DrawProgress(Installer& installer, std::uint32_t done, std::uint32_t total) {
  ProgressState& progress = installer.ui.progress;
  if (progress.redraw) {
    ShowBottomLine(installer, "");
    OpenWindow(installer, FrameStyle::kDouble, kWindowColumn, WindowRow(progress), kWindowWidth,
               kWindowHeight, installer.settings.colors.window, "");
    progress.redraw = false;
  }
  platform::video::TextOutput& text = installer.machine.text();
  const int text_color = text.TextColor();
  if (done >= kScaleThreshold && total >= kScaleThreshold) {
    done >>= 8;
    total >>= 8;
  }
  done = std::min(done, total);
  if (total == 0) return;

  const std::uint32_t percent = std::min<std::uint32_t>(done * 100 / total, 100);
  char figure[8];
  std::snprintf(figure, sizeof figure, "%3lu%%", static_cast<unsigned long>(percent));
  WriteAt(installer, 18, 5, figure);

  const int bar = static_cast<int>(std::min<std::uint32_t>(done * kBarCells / total, kBarCells));
  text.SetTextColor(kBrightWhite);
  WriteAt(installer, 2, 6, std::string(static_cast<std::size_t>(bar), '\xDB'));
  text.SetTextColor(text_color);
  installer.machine.text().Write(std::string(static_cast<std::size_t>(kBarCells - bar), '\xB2'));
}

void RequestProgressRedraw(Installer& installer) {
  installer.ui.progress.redraw = true;
}

void ShowInstalling(Installer& installer, std::string_view name) {
  ProgressState& progress = installer.ui.progress;
  if (name.empty()) {
    name = progress.last_name;
  } else {
    progress.last_name = name;
  }
  WriteTwoLines(installer, 2, 2, "", 40);
  const std::string_view prompt =
      std::string_view(installer.settings.prompts[PromptId::kCopyFilePrompt]).substr(0, kNameWidth);
  WriteAt(installer, 2, 2, prompt);
  WriteAt(installer, 2, 3, name.size() < kNameWidth ? std::string(name) : ShortenedName(name));
  installer.machine.text().GotoXY(static_cast<int>(prompt.size()) + 2, 2);
}

void ShowPopMessage(Installer& installer, int id) {
  ProgressState& progress = installer.ui.progress;
  const ScriptState& script = installer.script;
  for (std::size_t index = 0; index < script.pop_count; ++index) {
    const TextBlock& message = script.pop_messages[index];
    if (message.id != id) continue;
    progress.redraw = true;
    PaintBackground(installer, kWindowColumn, WindowRow(progress), kWindowWidth, kWindowHeight);
    ScreenRect& box = progress.pop_box;
    if (box.row != 0) PaintBackground(installer, box.column, box.row, box.width, box.height);

    const int width = (static_cast<int>(message.width) + 3) / 2 * 2;
    const int height = static_cast<int>(message.lines.size()) + 2;
    box = KeptOnScreen({CentredColumn(width), (kPopRows - height) / 2 + 1, width, height});
    progress.window_offset = std::min((height + 1) / 2 + 2, kLastWindowOffset);

    OpenWindow(installer, FrameStyle::kSingle, box.column, box.row, box.width, box.height,
               installer.settings.colors.window, "");
    WriteLines(installer, message.lines, box.height - 2);
    AddProgress(installer, 0);
  }
}

}  // namespace install
