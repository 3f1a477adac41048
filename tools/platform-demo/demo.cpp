/*
 * Paints a framed window on a patterned background, then shows the name and code of each key read
 * until Esc, with one key starting a counter as well. RunDemo draws the screen once, blocks in
 * ReadKey between updates, and at the end clears the screen and reports the number of keys on DOS
 * standard output. Cells put through video() use 0-based screen positions, while text positions
 * are 1-based and relative to the window set last.
 */
#include "tools/platform-demo/demo.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/frontend/bios_keys.h"

namespace platform_demo {

namespace {

using platform::video::Cell;

// The window constants are 1-based and both edges belong to the frame, so 1 is taken off for Put.
void DrawFrame(platform::video::Video& video) {
  for (int row = kWindowTop; row <= kWindowBottom; ++row) {
    for (int column = kWindowLeft; column <= kWindowRight; ++column) {
      const bool top = row == kWindowTop, bottom = row == kWindowBottom;
      const bool left = column == kWindowLeft, right = column == kWindowRight;
      std::uint8_t glyph = ' ';
      if ((top || bottom) && (left || right)) {
        glyph = top ? (left ? 0xC9 : 0xBB) : (left ? 0xC8 : 0xBC);  // ╔ ╗ ╚ ╝
      } else if (top || bottom) {
        glyph = 0xCD;  // ═
      } else if (left || right) {
        glyph = 0xBA;  // ║
      }
      video.Put(column - 1, row - 1, Cell{glyph, kWindowAttribute});
    }
  }
}

// Text at a position of the text window (1-based).
void WriteInside(platform::video::TextOutput& text, int column, int row, std::uint8_t attribute,
                 std::string_view words) {
  // The low four bits are the text colour and the rest the background: 0x1E gives 14 on 1.
  text.SetTextColor(attribute & 0x0F);
  text.SetBackground(attribute >> 4);
  text.GotoXY(column, row);
  text.Write(words);
}

void DrawScreen(platform::Machine& machine) {
  platform::video::Video& video = machine.video();
  platform::video::TextOutput& text = machine.text();
  text.SetWrap(false);
  text.SetWindow(1, 1, platform::video::kColumns, platform::video::kRows);
  for (int row = 0; row < platform::video::kRows; ++row) {
    for (int column = 0; column < platform::video::kColumns; ++column) {
      video.Put(column, row, Cell{0xB1, kBackgroundAttribute});  // ▒
    }
  }
  DrawFrame(video);
  const std::string_view title = " Platform demo ";
  // Centres the title on the top edge: with edges at 10 and 70, its 15 characters would start at
  // (80 - 15) / 2 + 1 = 33 and end at 47.
  WriteInside(text, (kWindowLeft + kWindowRight - static_cast<int>(title.size())) / 2 + 1, kWindowTop,
              kTitleAttribute, title);
  // From here on text positions count from inside the frame. The title has to be written before
  // this, as the frame's own row lies outside the narrowed window.
  text.SetWindow(kWindowLeft + 1, kWindowTop + 1, kWindowRight - 1, kWindowBottom - 1);
  WriteInside(text, 3, 2, kWindowAttribute, "Press keys to see their names; Esc ends.");
  WriteInside(text, 3, 4, kWindowAttribute, "Colours:");
  // Each colour fills two neighbouring cells, so that colour 3 takes the offsets 18 and 19 from
  // kWindowLeft.
  for (int color = 0; color < 16; ++color) {
    video.Put(kWindowLeft + 12 + color * 2, kWindowTop + 4,
              Cell{0xDB, static_cast<std::uint8_t>(0x10 | color)});
    video.Put(kWindowLeft + 13 + color * 2, kWindowTop + 4,
              Cell{0xDB, static_cast<std::uint8_t>(0x10 | color)});
  }
  WriteInside(text, 3, 8, kWindowAttribute, "F9 counts for a second without waiting.");
  WriteInside(text, 3, 6, kWindowAttribute, "Last key:");
  text.SetCursorShape(platform::video::kCursorHidden);
}

// Blanks after text up to width, so that it covers what stood there before.
std::string Padded(std::string text, std::size_t width) {
  // The larger of the two sizes is used, so text longer than width is kept whole, not cut.
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

void ShowCount(platform::Machine& machine, const std::string& line) {
  // Takes the place of the F9 hint on row 8; its 39 characters are covered by the 46 written here.
  WriteInside(machine.text(), 3, 8, kKeyAttribute, Padded(line, 46));
}

// Long work as a program does it: the screen changes all the time while the program neither waits
// nor looks at the keyboard.
void CountWithoutWaiting(platform::Machine& machine) {
  platform::time::Clock& clock = machine.clock();
  const std::uint64_t start_ms = clock.ElapsedMs();
  const bool time_passes = clock.mode() == platform::time::TimeMode::kReal;
  std::uint32_t count = 0;
  // On a real clock the loop runs for kCountingMs; in another time mode it stops at a fixed count,
  // so its end does not hang on time passing.
  while (time_passes ? clock.ElapsedMs() - start_ms < kCountingMs : count < kHeadlessCount) {
    ++count;
    ShowCount(machine, "Counting: " + std::to_string(count));
  }
  ShowCount(machine, "Counted to " + std::to_string(count) + " without waiting.");
}

void ShowKey(platform::Machine& machine, platform::keyboard::Key key) {
  char code[16];
  std::snprintf(code, sizeof code, " (%04Xh)", key.code());
  const std::string line = platform::frontend::KeyName(key) + code;
  platform::video::TextOutput& text = machine.text();
  WriteInside(text, 13, 6, kKeyAttribute, Padded(line, 34));
}

}  // namespace

int RunDemo(platform::Machine& machine, const std::vector<std::string>&) {
  DrawScreen(machine);
  int keys = 0;
  for (;;) {
    const platform::keyboard::Key key = machine.keyboard().ReadKey();
    // Esc leaves before the increment and is not counted; the counting key is both counted and
    // shown.
    if (key == platform::frontend::kEscKey) break;
    ++keys;
    ShowKey(machine, key);
    if (key == kCountKey) CountWithoutWaiting(machine);
  }
  platform::video::TextOutput& text = machine.text();
  // Back to the full screen first, since the window still set covers only the inside of the frame.
  text.SetWindow(1, 1, platform::video::kColumns, platform::video::kRows);
  text.SetTextColor(7);
  text.SetBackground(0);
  text.Clear();
  // DrawScreen hid the cursor, so it is given a visible shape again before the program ends.
  text.SetCursorShape(0x0607);
  const std::string goodbye = "platform-demo: " + std::to_string(keys) + " keys\r\n";
  machine.dos().Write(platform::dos::kStdOut,
                      {reinterpret_cast<const std::uint8_t*>(goodbye.data()), goodbye.size()});
  return 0;
}

}  // namespace platform_demo
