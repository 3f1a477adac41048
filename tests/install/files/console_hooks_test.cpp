/*
 * Runs the console hooks on a small window and checks where text and cursor end up. Characters go
 * in either directly through ConsoleWrite or as calls to interrupts 21h and 10h, as a DOS program
 * would make them. Installing the hooks puts them in front of the handlers in place at that
 * moment, and removing them brings those back, so tests that record passed-on calls set their
 * recorders first. The hooks keep their state, with a cursor of their own, in
 * installer_.files_run.
 */
#include "install/files/console_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "install/installer.h"
#include "install/ui/exits.h"
#include "platform/exit.h"
#include "platform/machine/machine.h"

namespace install {
namespace {

using platform::cpu::Registers;

// A 12 x 3 window in BIOS coordinates, on a screen filled with '#' to see what is touched.
constexpr std::uint8_t kLeft = 10, kTop = 5, kRight = 21, kBottom = 7;
constexpr std::uint8_t kAttribute = 0x1E;
// Both edges belong to the window: 21 - 10 + 1 = 12 columns.
constexpr int kWidth = kRight - kLeft + 1;

class ConsoleHooksTest : public ::testing::Test {
 protected:
  ConsoleHooksTest()
      : machine_(platform::MachineConfig{}, platform::time::TimeMode::kVirtual), installer_(machine_) {
    // The fill covers the whole screen, the window too. Blanks would not do, because a stray blank
    // written outside the window could not be told from the background.
    for (int row = 0; row < platform::video::kRows; ++row) {
      for (int column = 0; column < platform::video::kColumns; ++column) {
        machine_.video().Put(column, row, {'#', 0x07});
      }
    }
  }

  // Takes a screen row, not a row of the window. The text is always 12 characters long, which is
  // why the expected rows are padded with blanks.
  std::string WindowRow(int row) {
    std::string text;
    for (int column = kLeft; column <= kRight; ++column)
      text += static_cast<char>(machine_.video().At(column, row).character);
    return text;
  }

  // Everything outside the window still shows the fill.
  bool OutsideUntouched() {
    // The window's edge cells count as inside, and the first other cell without '#' ends the
    // search.
    for (int row = 0; row < platform::video::kRows; ++row) {
      for (int column = 0; column < platform::video::kColumns; ++column) {
        const bool inside = column >= kLeft && column <= kRight && row >= kTop && row <= kBottom;
        if (!inside && machine_.video().At(column, row).character != '#') return false;
      }
    }
    return true;
  }

  // Makes one interrupt 21h call with the function number in AH, the high byte of ax. The bytes
  // stand for the memory a DOS program would point to; they are only viewed, not copied, so they
  // must last until the call returns. The handler changes regs in place, and last_ keeps the
  // result for the checks.
  void Dos(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx,
           std::string_view bytes = {}) {
    Registers regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    regs.buffer = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    machine_.interrupts().Call(0x21, regs);
    last_ = regs;
  }

  // The same for interrupt 10h: AH is the function and AL its argument, so 0x0E00 | 'x' is
  // teletype output of 'x'. For the cursor function 02h, dx holds the row in its high byte and the
  // column in its low byte.
  void Video(std::uint16_t ax, std::uint16_t dx = 0) {
    Registers regs;
    regs.ax = ax;
    regs.dx = dx;
    machine_.interrupts().Call(0x10, regs);
    last_ = regs;
  }

  // Has to stay declared before installer_, which is constructed from it: members are built in the
  // order of their declaration.
  platform::Machine machine_;
  Installer installer_;
  // The registers as the handlers left them after the latest Dos() or Video() call.
  Registers last_;
};

// The window starts cleared by the caller (as the decompressor window is); here it starts blank.
void ClearWindow(platform::Machine& machine) {
  // A scroll by 0 lines blanks the whole rectangle, as the BIOS scroll function does.
  machine.video().ScrollUp(0, kAttribute, kLeft, kTop, kRight, kBottom);
}

// Tab stops count from the window's left edge, not from the screen's. With the left edge at 10,
// "abc" ends at column 13 and the tab goes to 18. A tab at left + 8 aims at left + 16, which is
// past the edge: four blanks fill the row, four start the next, and 'X' lands at left + 4. In the
// last row 36 characters fill the 12 x 3 window, so the 37th, 'Z', needs a scroll that drops
// "abcdefghijkl".
TEST_F(ConsoleHooksTest, ConsoleWriteRules) {
  static const struct {
    const char* name;
    std::string_view input;
    std::vector<std::string> rows;  // the window's three rows afterwards
    // Screen coordinates, so an offset in the window has kLeft or kTop added.
    int column, row;                // the hooks' cursor afterwards
  } kCases[] = {
      {"plain text", "abc", {"abc         ", "            ", "            "}, kLeft + 3, kTop},
      {"bell writes nothing", "a\ab", {"ab          ", "            ", "            "}, kLeft + 2, kTop},
      {"tab at left + 3 goes to left + 8",
       "abc\tX",
       {"abc     X   ", "            ", "            "},
       kLeft + 9,
       kTop},
      {"a tab at left + 8 writes eight blanks, wrapping",
       "12345678\tX",
       {"12345678    ", "    X       ", "            "},
       kLeft + 5,
       kTop + 1},
      {"backspace at the left edge does nothing",
       "\bA",
       {"A           ", "            ", "            "},
       kLeft + 1,
       kTop},
      {"backspace blanks the cell before",
       "AB\b",
       {"A           ", "            ", "            "},
       kLeft + 1,
       kTop},
      {"line feed keeps the column",
       "ab\ncd",
       {"ab          ", "  cd        ", "            "},
       kLeft + 4,
       kTop + 1},
      {"carriage return goes to the left edge",
       "abc\rX",
       {"Xbc         ", "            ", "            "},
       kLeft + 1,
       kTop},
      {"a long line wraps at the right edge",
       "abcdefghijklmno",
       {"abcdefghijkl", "mno         ", "            "},
       kLeft + 3,
       kTop + 1},
      {"line feeds at the bottom scroll the window",
       "1\r\n2\r\n3\r\n4",
       {"2           ", "3           ", "4           "},
       kLeft + 1,
       kBottom},
      {"writing past the bottom-right cell scrolls",
       "abcdefghijklmnopqrstuvwxyz0123456789Z",
       {"mnopqrstuvwx", "yz0123456789", "Z           "},
       kLeft + 1,
       kBottom},
  };
  for (const auto& row : kCases) {
    // Installing puts the cursor at the top left but relies on the caller for blank cells, so the
    // text of the row before has to be cleared here.
    ClearWindow(machine_);
    InstallConsoleHooks(installer_.files_run, kAttribute, kLeft, kTop, kRight, kBottom);
    for (const char c : row.input) ConsoleWrite(installer_.files_run, static_cast<std::uint8_t>(c));
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(WindowRow(kTop + r), row.rows[r]) << row.name << ", window row " << r;
    EXPECT_EQ(GetConsoleCursor(installer_.files_run).column, row.column) << row.name;
    EXPECT_EQ(GetConsoleCursor(installer_.files_run).row, row.row) << row.name;
    EXPECT_EQ(machine_.video().CursorColumn(), row.column) << row.name << ": the BIOS cursor follows";
    EXPECT_EQ(machine_.video().CursorRow(), row.row) << row.name << ": the BIOS cursor follows";
    EXPECT_TRUE(OutsideUntouched()) << row.name;
    RemoveConsoleHooks(installer_.files_run);
  }
}

TEST_F(ConsoleHooksTest, WrittenCellsCarryTheAttribute) {
  ClearWindow(machine_);
  // Another attribute than the kAttribute that ClearWindow painted, so a write that kept the
  // cell's old attribute would be noticed.
  InstallConsoleHooks(installer_.files_run, 0x4F, kLeft, kTop, kRight, kBottom);
  ConsoleWrite(installer_.files_run, 'Q');
  EXPECT_EQ(machine_.video().At(kLeft, kTop), (platform::video::Cell{'Q', 0x4F}));
  RemoveConsoleHooks(installer_.files_run);
}

TEST_F(ConsoleHooksTest, InstallingPutsTheBiosCursorAtTheTopLeftCell) {
  // Moves the cursor away first, so that the check cannot pass on a position left from before.
  machine_.video().SetCursorPosition(0, 0);
  InstallConsoleHooks(installer_.files_run, kAttribute, kLeft, kTop, kRight, kBottom);
  EXPECT_EQ(machine_.video().CursorColumn(), kLeft);
  EXPECT_EQ(machine_.video().CursorRow(), kTop);
  RemoveConsoleHooks(installer_.files_run);
}

// Each call continues where the one before stopped, so the single row at the end, "ABcdefg",
// checks the order and the length of all five writes.
TEST_F(ConsoleHooksTest, DosOutputFunctionsGoToTheWindow) {
  ClearWindow(machine_);
  InstallConsoleHooks(installer_.files_run, kAttribute, kLeft, kTop, kRight, kBottom);
  Dos(0x0241, 0, 0, 'A');  // display output: DL
  EXPECT_FALSE(last_.carry);
  EXPECT_EQ(last_.ax, 0x0241);
  Dos(0x0600, 0, 0, 'B');              // direct console output
  Dos(0x0900, 0, 0, 0, "cd$ignored");  // the string stops at "$"
  // The buffer has four bytes but CX is 2, so "GH" must not appear, and AX returns the 2 bytes
  // written.
  Dos(0x4000, 1, 2, 0, "efGH");        // standard output, CX bytes of the buffer
  EXPECT_EQ(last_.ax, 2);
  EXPECT_FALSE(last_.carry);
  Dos(0x4000, 2, 1, 0, "g");  // standard error
  EXPECT_EQ(WindowRow(kTop), "ABcdefg     ");
  EXPECT_TRUE(OutsideUntouched());
  RemoveConsoleHooks(installer_.files_run);
}

TEST_F(ConsoleHooksTest, OtherCallsReachTheOldHandlers) {
  std::vector<std::uint16_t> dos_calls;
  std::vector<std::uint16_t> video_calls;
  // Set before the hooks go in, so that this recorder is the old handler they pass calls on to.
  machine_.interrupts().Set(0x21, [&dos_calls](Registers& regs) { dos_calls.push_back(regs.ax); });
  const platform::cpu::InterruptHandler bios = machine_.interrupts().Get(0x10);
  // This recorder also forwards to the real handler, so video calls still take effect while they
  // are counted.
  machine_.interrupts().Set(0x10, [&video_calls, bios](Registers& regs) {
    video_calls.push_back(regs.ax);
    bios(regs);
  });
  ClearWindow(machine_);
  InstallConsoleHooks(installer_.files_run, kAttribute, kLeft, kTop, kRight, kBottom);
  // Drops whatever was recorded up to the installation, so the count below covers one call only.
  video_calls.clear();

  // Function 06h writes the character in DL, except that DL = FFh asks for input instead.
  Dos(0x06FF, 0, 0, 0xFF);      // an input request
  // Function 40h is console output only for handles 1 and 2; handle 5 is an ordinary file.
  Dos(0x4000, 5, 3, 0, "abc");  // a file handle
  Dos(0x3D00, 0, 0, 0);         // open: not console output
  EXPECT_EQ(dos_calls, (std::vector<std::uint16_t>{0x06FF, 0x4000, 0x3D00}));
  EXPECT_EQ(WindowRow(kTop), std::string(kWidth, ' ')) << "nothing of these is shown";

  Video(0x0F00);  // get video mode
  ASSERT_EQ(video_calls.size(), 1u);
  EXPECT_EQ(video_calls[0], 0x0F00);

  RemoveConsoleHooks(installer_.files_run);
  Dos(0x0241, 0, 0, 'A');
  EXPECT_EQ(dos_calls.back(), 0x0241) << "after removal the old DOS handler has the vector again";
  EXPECT_EQ(WindowRow(kTop), std::string(kWidth, ' '));
}

TEST_F(ConsoleHooksTest, VideoTeletypeAndCharacterWritesGoToTheWindow) {
  ClearWindow(machine_);
  InstallConsoleHooks(installer_.files_run, kAttribute, kLeft, kTop, kRight, kBottom);
  Video(0x0E00 | 'x');
  EXPECT_FALSE(last_.carry);
  // The BIOS function 09h leaves the cursor where it is, but the hooks treat it like teletype
  // output, so 'y' comes after 'x'.
  Video(0x0900 | 'y');
  EXPECT_EQ(WindowRow(kTop), "xy          ");
  RemoveConsoleHooks(installer_.files_run);
}

// With the flag set, moving the BIOS cursor to column 0 means a new line: 'b' starts at the left
// edge of the second row. The move to row 10, column 5 is dropped, so 'c' follows 'b' and the
// cursor ends at kLeft + 2.
TEST_F(ConsoleHooksTest, ColumnZeroNewlineFlag) {
  ClearWindow(machine_);
  SetColumnZeroNewline(installer_.files_run, true);
  InstallConsoleHooks(installer_.files_run, kAttribute, kLeft, kTop, kRight, kBottom);
  Video(0x0E00 | 'a');
  Video(0x0200, 0x0000);  // row 0, column 0: a new line in the window
  EXPECT_FALSE(last_.carry);
  Video(0x0E00 | 'b');
  Video(0x0200, 0x0A05);  // another column: ignored
  Video(0x0E00 | 'c');
  EXPECT_EQ(WindowRow(kTop), "a           ");
  EXPECT_EQ(WindowRow(kTop + 1), "bc          ");
  EXPECT_EQ(GetConsoleCursor(installer_.files_run).column, kLeft + 2);
  EXPECT_EQ(machine_.video().CursorColumn(), kLeft + 2) << "the ignored call did not move the BIOS cursor";
  EXPECT_EQ(machine_.video().CursorRow(), kTop + 1);
  RemoveConsoleHooks(installer_.files_run);

  SetColumnZeroNewline(installer_.files_run, false);
  // A new installation starts at the top-left cell again. The window is not cleared, so 'z' has to
  // replace the 'a' left there.
  InstallConsoleHooks(installer_.files_run, kAttribute, kLeft, kTop, kRight, kBottom);
  Video(0x0200, 0x0A05);  // the flag clear: the BIOS moves the cursor
  EXPECT_EQ(machine_.video().CursorColumn(), 5);
  EXPECT_EQ(machine_.video().CursorRow(), 10);
  Video(0x0E00 | 'z');  // still written at the hooks' cursor, inside the window
  EXPECT_EQ(machine_.video().At(kLeft, kTop).character, 'z');
  EXPECT_TRUE(OutsideUntouched());
  RemoveConsoleHooks(installer_.files_run);
}

TEST_F(ConsoleHooksTest, TheExitsRemoveActiveHooks) {
  std::vector<std::uint16_t> dos_calls;
  machine_.interrupts().Set(0x21, [&dos_calls](Registers& regs) { dos_calls.push_back(regs.ax); });
  installer_.exits.set_interface_active(true);
  for (const bool fatal : {true, false}) {
    InstallConsoleHooks(installer_.files_run, kAttribute, kLeft, kTop, kRight, kBottom);
    // Registered anew in each round, after the installation that it is to undo.
    installer_.exits.Register([this] { RemoveConsoleHooks(installer_.files_run); });
    try {
      if (fatal) FatalExit(installer_.screen, "gone");
      PlainExit(installer_.screen);
    } catch (const platform::ProgramExit&) {
      // FatalExit's message box finds no key without a front end; the hooks went before it.
    }
    // Forgets the calls made on the way out, so that only the next one is counted.
    dos_calls.clear();
    Dos(0x0241, 0, 0, 'A');
    EXPECT_EQ(dos_calls, std::vector<std::uint16_t>{0x0241}) << (fatal ? "FatalExit" : "PlainExit");
  }
}

// With nothing installed there is no old handler to bring back, so the recorder must keep the
// vector and still get the call.
TEST_F(ConsoleHooksTest, RemovingHooksThatAreNotInstalledChangesNothing) {
  std::vector<std::uint16_t> dos_calls;
  machine_.interrupts().Set(0x21, [&dos_calls](Registers& regs) { dos_calls.push_back(regs.ax); });
  RemoveConsoleHooks(installer_.files_run);
  Dos(0x3000, 0, 0, 0);
  EXPECT_EQ(dos_calls.size(), 1u);
}

}  // namespace
}  // namespace install
