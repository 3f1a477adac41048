/*
 * Confines the console output of DOS and the video BIOS to a window on the screen. Installing
 * replaces the handlers of interrupts 21h and 10h; the hooks take the output calls, send each
 * character through ConsoleWrite, and pass other calls to the saved handlers. ConsoleWrite keeps
 * its own cursor and draws through interrupt 10h itself, so its calls come back to VideoHook; the
 * busy flag makes that hook hand them on to the BIOS. The state lives in run.files.console_hooks,
 * and the hooks hold a reference to run, which must outlive them.
 */
#include "install/files/console_hooks.h"

#include <algorithm>
#include <cstddef>

#include "install/files/files_run.h"
#include "platform/cpu/interrupts.h"
#include "platform/video/control_characters.h"

namespace install {
namespace {

using platform::cpu::InterruptTable;
using platform::cpu::Registers;

constexpr std::uint8_t kDosVector = 0x21;
constexpr std::uint8_t kVideoVector = 0x10;

using platform::video::control::kBackspace;
using platform::video::control::kBell;
using platform::video::control::kCarriageReturn;
using platform::video::control::kLineFeed;
using platform::video::control::kTab;

// Video BIOS calls on page 0.
void BiosSetCursor(const InterruptTable& interrupts, std::uint8_t column, std::uint8_t row) {
  Registers regs;
  regs.ax = 0x0200;
  regs.bx = 0;
  regs.dx = static_cast<std::uint16_t>(row << 8 | column);
  interrupts.Call(kVideoVector, regs);
}

// Function 09h leaves the cursor where it is, so WriteGlyph has to advance it.
void BiosWriteCell(const InterruptTable& interrupts, std::uint8_t character, std::uint8_t attribute) {
  Registers regs;
  regs.ax = static_cast<std::uint16_t>(0x0900 | character);
  regs.bx = attribute;
  regs.cx = 1;
  interrupts.Call(kVideoVector, regs);
}

void BiosScrollWindowUp(const InterruptTable& interrupts, const ConsoleHooks& hooks) {
  Registers regs;
  // AL = 1 scrolls by one line; BH is the attribute of the blank line that comes in at the bottom.
  regs.ax = 0x0601;
  regs.bx = static_cast<std::uint16_t>(hooks.attribute << 8);
  regs.cx = static_cast<std::uint16_t>(hooks.top << 8 | hooks.left);
  regs.dx = static_cast<std::uint16_t>(hooks.bottom << 8 | hooks.right);
  interrupts.Call(kVideoVector, regs);
}

// A glyph at the hooks' cursor, then the cursor advances, wrapping and scrolling inside the window.
// The BIOS cursor is put on the hooks' cursor first: a child may have moved it (a cursor call passed
// on), and the write must still land inside the window.
void WriteGlyph(const InterruptTable& interrupts, ConsoleHooks& hooks, std::uint8_t character) {
  BiosSetCursor(interrupts, hooks.cursor_column, hooks.cursor_row);
  BiosWriteCell(interrupts, character, hooks.attribute);
  if (hooks.cursor_column < hooks.right) {
    ++hooks.cursor_column;
  } else if (hooks.cursor_row < hooks.bottom) {
    hooks.cursor_column = hooks.left;
    ++hooks.cursor_row;
  } else {
    // In the bottom right corner the window scrolls and the row stays, so writing goes on in the
    // emptied last line.
    BiosScrollWindowUp(interrupts, hooks);
    hooks.cursor_column = hooks.left;
  }
}

// Returns false when the BIOS cursor is not to follow the hooks' cursor afterwards.
bool WriteToWindow(const InterruptTable& interrupts, ConsoleHooks& hooks, std::uint8_t character) {
  switch (character) {
    case kBell:
      // The bell is swallowed: no sound, no cell and no cursor movement.
      return false;
    case kBackspace:
      // At the left edge nothing is erased, and the cursor does not go back to the line above.
      if (hooks.cursor_column > hooks.left) {
        --hooks.cursor_column;
        BiosSetCursor(interrupts, hooks.cursor_column, hooks.cursor_row);
        BiosWriteCell(interrupts, ' ', hooks.attribute);
      }
      return true;
    case kTab: {
      const int column = hooks.cursor_column;
      // Tab stops count from the window's left edge. With left 5 and column 7, (7 - 5 + 8) & ~7 is
      // 8, and 8 + 5 - 7 makes 6 blanks, up to column 13.
      const int count = ((column - hooks.left + 8) & ~7) + hooks.left - column;
      for (int i = 0; i < count; ++i) WriteGlyph(interrupts, hooks, ' ');
      return true;
    }
    case kLineFeed:
      if (hooks.cursor_row >= hooks.bottom) {
        BiosScrollWindowUp(interrupts, hooks);
        return false;
      }
      ++hooks.cursor_row;
      return true;
    case kCarriageReturn:
      hooks.cursor_column = hooks.left;
      return true;
    default:
      WriteGlyph(interrupts, hooks, character);
      return true;
  }
}

void DosHook(FilesRun& run, Registers& regs) {
  ConsoleHooks& hooks = run.files.console_hooks;
  switch (regs.ah()) {
    case 0x02:
      ConsoleWrite(run, regs.dl());
      regs.carry = false;
      return;
    case 0x06:
      if (regs.dl() == 0xFF) break;  // an input request
      ConsoleWrite(run, regs.dl());
      return;
    case 0x09:
      for (const std::uint8_t character : regs.buffer) {
        if (character == '$') break;
        ConsoleWrite(run, character);
      }
      return;
    case 0x40:
      if (regs.bx != platform::dos::kStdOut && regs.bx != platform::dos::kStdErr) break;
      {
        // Reads no further than the buffer that came with the call, even if CX asks for more.
        const std::size_t count = std::min<std::size_t>(regs.cx, regs.buffer.size());
        for (std::size_t i = 0; i < count; ++i) ConsoleWrite(run, regs.buffer[i]);
      }
      // The full count is reported, since a smaller one tells a DOS program that the write fell
      // short.
      regs.ax = regs.cx;
      regs.carry = false;
      return;
    default:
      break;
  }
  if (hooks.old_dos_vector) hooks.old_dos_vector(regs);
}

void VideoHook(FilesRun& run, Registers& regs) {
  ConsoleHooks& hooks = run.files.console_hooks;
  if (!hooks.busy) {
    switch (regs.ah()) {
      case 0x02:
        // With the flag set, a cursor call from outside does not reach the BIOS: column 0 starts a
        // new line in the window, and another column is dropped.
        if (!hooks.column_zero_newline) break;
        if (regs.dl() == 0) {
          ConsoleWrite(run, kLineFeed);
          ConsoleWrite(run, kCarriageReturn);
        }
        regs.carry = false;
        return;
      case 0x09:
      case 0x0E:
        ConsoleWrite(run, regs.al());
        regs.carry = false;
        return;
      default:
        break;
    }
  }
  if (hooks.old_video_vector) hooks.old_video_vector(regs);
}

}  // namespace

void InstallConsoleHooks(FilesRun& run, std::uint8_t attribute, std::uint8_t left, std::uint8_t top,
                         std::uint8_t right, std::uint8_t bottom) {
  ConsoleHooks& hooks = run.files.console_hooks;
  InterruptTable& interrupts = run.interrupts;
  // Otherwise the handlers saved below would be these hooks themselves, and a call passed on would
  // never end.
  if (hooks.installed) RemoveConsoleHooks(run);
  hooks.attribute = attribute;
  hooks.left = left;
  hooks.top = top;
  hooks.right = right;
  hooks.bottom = bottom;
  hooks.cursor_column = left;
  hooks.cursor_row = top;
  hooks.busy = false;
  hooks.old_dos_vector = interrupts.Get(kDosVector);
  hooks.old_video_vector = interrupts.Get(kVideoVector);
  interrupts.Set(kVideoVector, [&run](Registers& regs) { VideoHook(run, regs); });
  interrupts.Set(kDosVector, [&run](Registers& regs) { DosHook(run, regs); });
  hooks.installed = true;
  // Marked busy so that VideoHook passes this call on; with column_zero_newline set and left 0 it
  // would otherwise be written as a new line.
  hooks.busy = true;
  BiosSetCursor(interrupts, left, top);
  hooks.busy = false;
}

void RemoveConsoleHooks(FilesRun& run) {
  ConsoleHooks& hooks = run.files.console_hooks;
  // A second removal must do nothing, as the saved handlers are gone by then and empty ones would
  // be set.
  if (!hooks.installed) return;
  InterruptTable& interrupts = run.interrupts;
  interrupts.Set(kDosVector, std::move(hooks.old_dos_vector));
  interrupts.Set(kVideoVector, std::move(hooks.old_video_vector));
  hooks.old_dos_vector = nullptr;
  hooks.old_video_vector = nullptr;
  hooks.installed = false;
}

void SetColumnZeroNewline(FilesRun& run, bool flag) {
  run.files.console_hooks.column_zero_newline = flag;
}

ConsoleCursor GetConsoleCursor(const FilesRun& run) {
  const ConsoleHooks& hooks = run.files.console_hooks;
  return {hooks.cursor_column, hooks.cursor_row};
}

void ConsoleWrite(FilesRun& run, std::uint8_t character) {
  ConsoleHooks& hooks = run.files.console_hooks;
  const InterruptTable& interrupts = run.interrupts;
  // Put back at the end rather than cleared, so a call made while the flag is set leaves it set.
  const bool was_busy = hooks.busy;
  hooks.busy = true;
  if (WriteToWindow(interrupts, hooks, character)) {
    BiosSetCursor(interrupts, hooks.cursor_column, hooks.cursor_row);
  }
  hooks.busy = was_busy;
}

}  // namespace install
