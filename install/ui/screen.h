#pragma once

// The drawing primitives of the installer's 80 x 25 screen: row 1 the title bar, row 25 the bottom
// line, rows 2-24 a patterned background over which windows open. Windows are not stacked: a
// window is removed by painting the background over it, and a caller whose window was overdrawn
// draws it again. Positions are 1-based, relative to the current text window; output is clipped at
// the window's right edge and never wraps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/ui/color_scheme.h"
#include "platform/video/video.h"

namespace install {

struct Installer;

enum class FrameStyle : std::uint8_t { kNone = 0, kSingle = 1, kDouble = 2 };

inline constexpr std::uint16_t kCursorHidden = 0x2000;
inline constexpr std::uint16_t kCursorUnderline = 0x0607;  // insert mode
inline constexpr std::uint16_t kCursorBlock = 0x0007;      // overwrite mode, group list

// The left column of a box of width columns centred on the 80-column screen.
inline int CentredColumn(int width) {
  return (platform::video::kColumns - width) / 2 + 1;
}

// A rectangle of the screen: its upper-left corner (1-based) and its size.
struct ScreenRect {
  int column = 0, row = 0, width = 0, height = 0;
};

// The rectangle cut to the 80 x 25 screen and moved onto it, so that a box sized to a text too
// large for the screen is clipped instead of being drawn outside it. One that fits is unchanged.
ScreenRect KeptOnScreen(ScreenRect rect);

// Sets the text position inside the current text window and writes text there.
void WriteAt(Installer& installer, int column, int row, std::string_view text);
void WriteCharAt(Installer& installer, int column, int row, char character);
// At the current text position.
void WriteChar(Installer& installer, char character);
// Line i at column 1, row i + 1 of the current text window, for the first rows lines only (a
// window cut to the screen has fewer rows than its text).
void WriteLines(Installer& installer, const std::vector<std::string>& lines, int rows);

// Draws a window in screen coordinates: cleared in colours.background, frame (unless BORDER OFF)
// in the bright form of colours.foreground, a title (cut to width - 2) centred on the top row in
// colours.foreground. Leaves the text window set to the interior (one cell inside a frame, also
// under BORDER OFF; a frameless window with a title, even an empty one, gives up its first row)
// and the window's colours set. A frameless window never shows its title.
void OpenWindow(Installer& installer, FrameStyle style, int column, int row, int width, int height,
                ColorPair colours, std::optional<std::string_view> title = std::nullopt);

// Repaints a screen rectangle with the background pattern: the fill text repeated from screen
// column 1, each row down moved by the fill shift. Leaves the text window set to the rectangle
// and the screen colours set.
void PaintBackground(Installer& installer, int column, int row, int width, int height);

// The title centred on row 1 in the title colours, then the bottom line with the EnterkeyPrompt
// text. Expects the text window to be the whole screen.
void DrawTitleBar(Installer& installer);

// The text on row 25 in the bottom-line colours, clipped at column 80. Text window, position and
// colours are put back afterwards through the one saved screen state, so it must not be called
// between another SaveScreenState and its restore.
void ShowBottomLine(Installer& installer, std::string_view text);

}  // namespace install
