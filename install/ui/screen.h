#pragma once

// The installer's 80 x 25 screen: row 1 the title bar, row 25 the bottom line, rows 2-24 a
// patterned background over which windows open. Windows are not stacked: a window is removed by
// painting the background over it, and a caller whose window was overdrawn draws it again.
// Positions are 1-based, relative to the current text window; output is clipped at the window's
// right edge and never wraps.
//
// Screen is the one object of the screen layer: it holds the platform services the layer uses
// (text output, keyboard, clock, speaker), the look the script gave the screen, the exits, and the
// state that outlives one dialog. Everything above reaches the screen only through it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/ui/color_scheme.h"
#include "install/ui/exits.h"
#include "install/ui/prompt_texts.h"
#include "platform/video/text_output.h"
#include "platform/video/video.h"

namespace platform::hardware {
class Hardware;
}
namespace platform::keyboard {
class Keyboard;
}
namespace platform::time {
class Clock;
}

namespace install {

enum class FrameStyle : std::uint8_t { kNone = 0, kSingle = 1, kDouble = 2 };

inline constexpr std::uint16_t kCursorHidden = 0x2000;
inline constexpr std::uint16_t kCursorUnderline = 0x0607;  // insert mode
inline constexpr std::uint16_t kCursorBlock = 0x0007;      // overwrite mode, group list

// What the script sets that the screen shows; the install settings hold it with the rest.
struct ScreenLook {
  std::string title;
  std::string fill_text = "\xB0";  // light shade
  std::int16_t fill_shift = 0;
  bool border_off = false;
  ColorScheme colors;
  char yes_key = 'y';
  char no_key = 'n';
  PromptTexts prompts;
};

// The platform services the screen uses. idle lets about one tick pass while the program waits.
struct ScreenDevices {
  platform::video::TextOutput& text;
  platform::keyboard::Keyboard& keyboard;
  platform::time::Clock& clock;
  platform::hardware::Hardware& speaker;  // timer channel 2 and port 61h
  std::function<void()> idle;
};

// One saved copy (not a stack) of the text output state around a temporary window.
struct ScreenState {
  platform::video::TextWindow window;
  int column = 1;  // text position, window-relative
  int row = 1;
  int background = 0;
  int text_color = 7;
};

class Screen {
 public:
  // look and exits are read for the whole run and must outlive the screen.
  Screen(ScreenDevices devices, const ScreenLook& look, Exits& exits)
      : devices_(std::move(devices)), look_(look), exits_(exits) {}
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  platform::video::TextOutput& text() { return devices_.text; }
  platform::keyboard::Keyboard& keyboard() { return devices_.keyboard; }
  platform::time::Clock& clock() { return devices_.clock; }
  platform::hardware::Hardware& speaker() { return devices_.speaker; }
  void Idle() { devices_.idle(); }
  const ScreenLook& look() const { return look_; }
  Exits& exits() { return exits_; }

  // The one saved copy of the text output state (window, position, colours). A second save before
  // the restore overwrites the first: callers never nest them.
  void SaveState();
  void RestoreState();

  // Set by ReadKey when it asked the quit question and the user did not confirm; a caller whose
  // window lies under rows 20-24 draws it again.
  bool quit_declined() const { return quit_declined_; }
  void set_quit_declined(bool declined) { quit_declined_ = declined; }

 private:
  ScreenDevices devices_;
  const ScreenLook& look_;
  Exits& exits_;
  ScreenState saved_;
  bool quit_declined_ = false;
};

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
void WriteAt(Screen& screen, int column, int row, std::string_view text);
void WriteCharAt(Screen& screen, int column, int row, char character);
// At the current text position.
void WriteChar(Screen& screen, char character);
// Line i at column 1, row i + 1 of the current text window, for the first rows lines only (a
// window cut to the screen has fewer rows than its text).
void WriteLines(Screen& screen, const std::vector<std::string>& lines, int rows);

// Draws a window in screen coordinates: cleared in colours.background, frame (unless BORDER OFF)
// in the bright form of colours.foreground, a title (cut to width - 2) centred on the top row in
// colours.foreground. Leaves the text window set to the interior (one cell inside a frame, also
// under BORDER OFF; a frameless window with a title, even an empty one, gives up its first row)
// and the window's colours set. A frameless window never shows its title.
void OpenWindow(Screen& screen, FrameStyle style, int column, int row, int width, int height,
                ColorPair colours, std::optional<std::string_view> title = std::nullopt);

// Repaints a screen rectangle with the background pattern: the fill text repeated from screen
// column 1, each row down moved by the fill shift. Leaves the text window set to the rectangle
// and the screen colours set.
void PaintBackground(Screen& screen, int column, int row, int width, int height);

// The title centred on row 1 in the title colours, then the bottom line with the EnterkeyPrompt
// text. Expects the text window to be the whole screen.
void DrawTitleBar(Screen& screen);

// The text on row 25 in the bottom-line colours, clipped at column 80. Text window, position and
// colours are put back afterwards through the one saved screen state, so it must not be called
// between another SaveState and its restore.
void ShowBottomLine(Screen& screen, std::string_view text);

}  // namespace install
