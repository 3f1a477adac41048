#pragma once

// What the screens and dialogs keep for the whole run: the one saved screen state, the
// quit-declined flag, the line editor's drive-only switch, the free space of the destination drive
// and the progress display.

#include <cstdint>
#include <string>

#include "install/ui/screen.h"
#include "platform/video/text_output.h"

namespace install {

// One saved copy (not a stack) of the text output state around a temporary window.
struct ScreenState {
  platform::video::TextWindow window;
  int column = 1;  // text position, window-relative
  int row = 1;
  int background = 0;
  int text_color = 7;
};

struct ProgressState {
  std::uint32_t done = 0;        // bytes (or entries) installed so far
  std::uint32_t byte_total = 0;  // 0 = count entries instead of bytes
  bool redraw = false;           // draw the window anew at the next display
  int window_offset = 0;         // the progress window's top row is offset + 7
  ScreenRect pop_box;            // the pop message box on the screen above the window; row 0 = none
  std::string last_name;         // the file name shown last, for redrawing
};

struct UiState {
  ScreenState saved_screen;
  // Set by ReadKey when it asked the quit question and the user did not confirm; a caller whose
  // window lies under rows 20-24 draws it again.
  bool quit_declined = false;
  // The destination drive box edits only the drive letter: the editor starts at index 0 in
  // overwrite mode.
  bool drive_only = false;
  // Free bytes of the destination drive, for the disk-space check.
  std::uint32_t destination_free_bytes = 0;
  ProgressState progress;
};

}  // namespace install
