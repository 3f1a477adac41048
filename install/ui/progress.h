#pragma once

// The progress window of the installation pass (the file being installed, the percentage and a
// 40-cell bar) and the script's pop messages above it. The run sets byte_total before the pass
// (0 = count the entries of the FILE list, entry_total of them).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "install/ui/screen.h"
#include "install/ui/text_block.h"

namespace install {

struct ProgressState {
  std::uint32_t done = 0;         // bytes (or entries) installed so far
  std::uint32_t byte_total = 0;   // 0 = count entries instead of bytes
  std::uint32_t entry_total = 0;  // the entries counted when byte_total is 0
  bool redraw = false;            // draw the window anew at the next display
  int window_offset = 0;          // the progress window's top row is offset + 7
  ScreenRect pop_box;             // the pop message box on the screen above the window; row 0 = none
  std::string last_name;          // the file name shown last, for redrawing

  bool CountsBytes() const { return byte_total != 0; }
};

// Adds n bytes to the amount done (one entry when counting entries and n is not 0) and draws the
// progress.
void AddProgress(Screen& screen, ProgressState& progress, std::uint32_t n);

// Draws the percentage and the bar for done of total (the window first when a redraw is pending,
// with an empty bottom line). Amounts of 100000h and more are scaled down by 256 so the products
// fit 32 bits; done above total shows 100 %. A total of 0 draws no figures.
void DrawProgress(Screen& screen, ProgressState& progress, std::uint32_t done, std::uint32_t total);

// The progress window is to be drawn anew at the next display (something covered it).
void RequestProgressRedraw(ProgressState& progress);

// The CopyFilePrompt line and the file name (a name of 39 characters or more is shown as its drive,
// "\...\" and its file name); an empty name shows the last one again. Leaves the text position
// after the prompt.
void ShowInstalling(Screen& screen, ProgressState& progress, std::string_view name);

// A path as the progress window shows a long one: its drive, "\...\" and its file name.
std::string ShortenedName(std::string_view name);

// Shows every pop message of messages whose id is id, centred in the upper 15 rows, and moves the progress
// window below it.
void ShowPopMessage(Screen& screen, ProgressState& progress, std::span<const TextBlock> messages, int id);

}  // namespace install
