#pragma once

// The removal's 80 x 25 screen in the installer's style: row 1 the title bar, row 25 the bottom
// line, rows 2-24 the light-shade background over which windows open. Windows are not stacked:
// one is removed by painting the background over it. Positions are 1-based, relative to the
// current text window; output is clipped at its right edge.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard/keyboard.h"
#include "platform/video/text_output.h"
#include "platform/video/video.h"

namespace uninstall {

struct ColourPair {
  int background = 0;
  int foreground = 7;
};
// The installer's default scheme; the install log carries no colours.
inline constexpr ColourPair kTitleColours{7, 0};
inline constexpr ColourPair kBottomColours{7, 0};
inline constexpr ColourPair kScreenColours{7, 1};
inline constexpr ColourPair kWindowColours{1, 7};
inline constexpr ColourPair kErrorColours{4, 7};
inline constexpr ColourPair kPromptColours{3, 0};

enum class Frame : std::uint8_t { kNone, kSingle, kDouble };

inline constexpr std::uint16_t kCursorHidden = 0x2000;

// The left column of a box of that width centred on the screen.
int CentredColumn(int width);

// text cut into lines of at most width characters, each broken after the last blank at or before
// index width (or at width when there is none); at most max_lines, the rest lost.
std::vector<std::string> WrapText(std::string_view text, int width, std::size_t max_lines);

class Screen {
 public:
  // idle lets a moment of the machine's time pass (a flashing prompt's pause).
  Screen(platform::video::Video& video, platform::video::TextOutput& text,
         platform::keyboard::Keyboard& keyboard, std::function<void()> idle);

  // Intensity instead of blinking, no line wrapping, the cursor hidden (its shape kept for
  // Restore), then the background, the title bar and an empty bottom line.
  void Prepare(std::string_view title);
  // Blinking on, the screen cleared in light grey on black, the cursor's shape put back.
  void Restore();

  void PaintBackground(int column, int row, int width, int height);
  // Cleared in colours.background; the frame in the bright form of the foreground, a title (cut to
  // width - 2) centred on the top row. Leaves the text window at the interior, the colours set.
  void OpenWindow(Frame frame, int column, int row, int width, int height, ColourPair colours,
                  std::optional<std::string_view> title = std::nullopt);
  void WriteAt(int column, int row, std::string_view text);
  // The text on row 25 in the bottom-line colours; text window, position and colours kept.
  void ShowBottomLine(std::string_view text);

  // A key as the BIOS gives it: the character code, or an extended key's scan code in the high byte.
  std::uint16_t ReadKey();
  void Pause();

  platform::video::TextOutput& text() { return text_; }

 private:
  platform::video::Video& video_;
  platform::video::TextOutput& text_;
  platform::keyboard::Keyboard& keyboard_;
  std::function<void()> idle_;
  std::uint16_t saved_cursor_shape_ = 0;
};

}  // namespace uninstall
