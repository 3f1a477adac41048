/*
 * Shows how far the copying has come: a file name, a percentage and a bar in one window.
 * AddProgress adds to the count in ProgressState and hands it to DrawProgress, which first opens
 * the window when redraw is set. ShowPopMessage puts a text box above, moves the window below it
 * and has it drawn again. ShowInstalling opens no window itself, so it relies on an earlier
 * drawing.
 */
#include "install/ui/progress.h"

#include <algorithm>
#include <string>

#include "install/ui/dialogs.h"
#include "platform/video/control_characters.h"

namespace install {
namespace {

namespace control = platform::video::control;

constexpr int kWindowColumn = 19;
constexpr int kWindowTop = 7;  // top row when the window offset is 0
constexpr int kWindowWidth = 44;
constexpr int kWindowHeight = 9;
constexpr int kBarCells = 40;
constexpr std::uint32_t kScaleThreshold = 0x100000;
constexpr int kBrightWhite = 15;
constexpr int kNameWidth = 39;
constexpr std::size_t kFieldWidth = 40;  // the file name's two rows
constexpr int kPopRows = 15;             // pop messages are centred in the upper rows
// The lowest offset that keeps the whole window on the screen, below a pop box of any height.
constexpr int kLastWindowOffset = platform::video::kRows - kWindowHeight + 1 - kWindowTop;

// Whether console output draws every byte of text as one cell (no control character acts).
bool DrawsAsCells(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char byte) {
    const auto code = static_cast<std::uint8_t>(byte);
    return code == control::kBell || code == control::kBackspace || code == control::kTab ||
           code == control::kLineFeed || code == control::kCarriageReturn;
  });
}

int WindowRow(const ProgressState& progress) {
  return progress.window_offset + kWindowTop;
}

}  // namespace

// drive + "\...\" + file name and extension.
std::string ShortenedName(std::string_view name) {
  // C:\ONE\TWO\FILE.TXT becomes C:\...\FILE.TXT, and A:FILE.TXT becomes A:\...\FILE.TXT. A long
  // file name is not cut, so the result has no upper length.
  const std::string_view drive = name.size() >= 2 && name[1] == ':' ? name.substr(0, 2) : std::string_view{};
  const std::size_t slash = name.find_last_of("\\/");
  const std::string_view file =
      slash == std::string_view::npos ? name.substr(drive.size()) : name.substr(slash + 1);
  return std::string(drive) + "\\...\\" + std::string(file);
}

void AddProgress(Screen& screen, ProgressState& progress, std::uint32_t n) {
  std::uint32_t total = progress.byte_total;
  // Without a byte total the count is in entries: a call with n = 20000 then adds 1, and a call
  // with 0 adds nothing and only draws.
  if (total == 0) {
    total = progress.entry_total;
    n = n != 0 ? 1 : 0;
  }
  progress.done += n;
  DrawProgress(screen, progress, progress.done, total);
}

void DrawProgress(Screen& screen, ProgressState& progress, std::uint32_t done, std::uint32_t total) {
  if (progress.redraw) {
    ShowBottomLine(screen, "");
    OpenWindow(screen, FrameStyle::kDouble, kWindowColumn, WindowRow(progress), kWindowWidth, kWindowHeight,
               screen.look().colors.window, "");
    progress.redraw = false;
  }
  platform::video::TextOutput& text = screen.text();
  const int text_color = text.TextColor();
  // Keeps done * 100 within 32 bits: 67108864 of 134217728 would give 6710886400, but scaled to
  // 262144 of 524288 it gives 26214400 and 50 percent. A done below the threshold fits unscaled,
  // and if only total is below it, the clamp that follows brings done down to total.
  if (done >= kScaleThreshold && total >= kScaleThreshold) {
    done >>= 8;
    total >>= 8;
  }
  done = std::min(done, total);
  if (total == 0) return;

  const std::uint32_t percent = std::min<std::uint32_t>(done * 100 / total, 100);
  // Right-aligned in three places, drawn at every file: no formatting call for it.
  const char figure[] = {percent >= 100 ? '1' : ' ',
                         percent >= 10 ? static_cast<char>('0' + percent / 10 % 10) : ' ',
                         static_cast<char>('0' + percent % 10), '%'};
  WriteAt(screen, 18, 5, std::string_view(figure, sizeof figure));

  // Half of the total fills 20 of the 40 cells. The division rounds down, so the last cell fills
  // only when done reaches total.
  const int bar = static_cast<int>(std::min<std::uint32_t>(done * kBarCells / total, kBarCells));
  text.SetTextColor(kBrightWhite);
  WriteAt(screen, 2, 6, std::string(static_cast<std::size_t>(bar), '\xDB'));
  text.SetTextColor(text_color);
  // Goes on where the filled part ended, so both parts together always cover the 40 cells and a
  // shorter bar wipes a longer one.
  screen.text().Write(std::string(static_cast<std::size_t>(kBarCells - bar), '\xB2'));
}

void RequestProgressRedraw(ProgressState& progress) {
  progress.redraw = true;
}

void ShowInstalling(Screen& screen, ProgressState& progress, std::string_view name) {
  if (name.empty()) {
    name = progress.last_name;
  } else {
    progress.last_name = name;
  }
  const std::string_view prompt =
      std::string_view(screen.look().prompts[PromptId::kCopyFilePrompt]).substr(0, kNameWidth);
  const std::string shown = name.size() < kNameWidth ? std::string(name) : ShortenedName(name);
  // A control character or an overlong name would spoil the one-write rows, so such texts take the
  // slower way: clear both rows, then write.
  if (DrawsAsCells(prompt) && DrawsAsCells(shown) && shown.size() <= kFieldWidth) {
    // Shown at every file: each row written once, its text and then the blanks of the cleared field.
    std::string row(kFieldWidth, ' ');
    WriteAt(screen, 2, 2, row.replace(0, prompt.size(), prompt));
    row.assign(kFieldWidth, ' ');
    WriteAt(screen, 2, 3, row.replace(0, shown.size(), shown));
  } else {
    WriteTwoLines(screen, 2, 2, "", static_cast<int>(kFieldWidth));
    WriteAt(screen, 2, 2, prompt);
    WriteAt(screen, 2, 3, shown);
  }
  screen.text().GotoXY(static_cast<int>(prompt.size()) + 2, 2);
}

void ShowPopMessage(Screen& screen, ProgressState& progress, std::span<const TextBlock> messages, int id) {
  for (const TextBlock& message : messages) {
    if (message.id != id) continue;
    progress.redraw = true;
    // The old window and the old box must be wiped before window_offset and pop_box change, as
    // their places are known only from these. A box row of 0 means no box has been shown yet.
    PaintBackground(screen, kWindowColumn, WindowRow(progress), kWindowWidth, kWindowHeight);
    ScreenRect& box = progress.pop_box;
    if (box.row != 0) PaintBackground(screen, box.column, box.row, box.width, box.height);

    const int width = (static_cast<int>(message.width) + 3) / 2 * 2;
    const int height = static_cast<int>(message.lines.size()) + 2;
    box = KeptOnScreen({CentredColumn(width), (kPopRows - height) / 2 + 1, width, height});
    // Six lines give a height of 8 on rows 4-11 and an offset of 4 + 2 = 6, which puts the
    // progress window's top at row 13.
    progress.window_offset = std::min((height + 1) / 2 + 2, kLastWindowOffset);

    OpenWindow(screen, FrameStyle::kSingle, box.column, box.row, box.width, box.height,
               screen.look().colors.window, "");
    WriteLines(screen, message.lines, box.height - 2);
    // Adding 0 leaves the count alone but, with redraw set, opens the window at its new place.
    AddProgress(screen, progress, 0);
  }
}

}  // namespace install
