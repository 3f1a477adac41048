#pragma once

// The window shown while the removal works, as the installer's progress window: the action and
// the path it acts on, the percentage of records done and a 40-cell bar.

#include <string_view>

#include "uninstall/screen/screen.h"

namespace uninstall {

class ProgressWindow {
 public:
  explicit ProgressWindow(Screen& screen) : screen_(screen) {}
  // Opens the window (and blanks the bottom line) at the first call.
  void Show(std::string_view action, std::string_view path, std::size_t done, std::size_t total);
  // Paints the background over the window when it is open.
  void Close();

 private:
  Screen& screen_;
  bool open_ = false;
};

// The path as shown in a line of max_length: whole when it fits, otherwise its drive, "\...\" and
// its file name.
std::string ShortenedPath(std::string_view path, std::size_t max_length);

}  // namespace uninstall
