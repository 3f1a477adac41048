#pragma once

// The console hooks around an external program run: interrupts 21h (DOS console output) and 10h
// (video BIOS) are taken over so that whatever the child writes through them is drawn inside one
// rectangle of the screen, with its own wrapping and scrolling, instead of over the whole screen.

#include <cstdint>

#include "platform/cpu/interrupts.h"

namespace install {

struct FilesRun;

// Reached from inside the interrupt handlers; positions are 0-based BIOS coordinates.
struct ConsoleHooks {
  platform::cpu::InterruptHandler old_dos_vector;    // interrupt 21h found at installation
  platform::cpu::InterruptHandler old_video_vector;  // interrupt 10h found at installation
  std::uint8_t cursor_column = 0;
  std::uint8_t cursor_row = 0;
  std::uint8_t left = 0, top = 0;      // upper-left corner of the window
  std::uint8_t right = 0, bottom = 0;  // lower-right corner, inclusive
  std::uint8_t attribute = 0x07;       // background * 16 + foreground
  // Set while ConsoleWrite calls the video BIOS itself, so the video hook passes those calls on.
  bool busy = false;
  // A request to put the cursor into column 0 is taken as a new line.
  bool column_zero_newline = false;
  bool installed = false;  // the vectors point at the hooks
};

// Stores the window and attribute, saves vectors 21h and 10h, points them at the hooks and puts
// the BIOS cursor at (left, top). The caller registers their removal with the exits.
void InstallConsoleHooks(FilesRun& run, std::uint8_t attribute, std::uint8_t left, std::uint8_t top,
                         std::uint8_t right, std::uint8_t bottom);
// Puts the saved vectors back; does nothing when the hooks are not installed.
void RemoveConsoleHooks(FilesRun& run);
void SetColumnZeroNewline(FilesRun& run, bool flag);

struct ConsoleCursor {
  std::uint8_t column = 0;
  std::uint8_t row = 0;
};
ConsoleCursor GetConsoleCursor(const FilesRun& run);

// One character into the window: BEL is ignored; BS, TAB, LF and CR move the hooks' cursor within
// the window; anything else is written with the attribute, wrapping at the right edge and
// scrolling the window (only the window) at the bottom. Video BIOS calls go through interrupt
// 10h with busy set.
void ConsoleWrite(FilesRun& run, std::uint8_t character);

}  // namespace install
