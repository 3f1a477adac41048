#pragma once

// The screen layer over the platform services it holds and nothing else: a text output on a VGA
// adapter, a key queue filled up front (waiting on an empty one ends the run with the exhausted
// key script's status), a virtual clock that each wait advances by one tick (the screen's rows are
// kept at every wait), a speaker. The exits record what the run would undo.

#include <string>
#include <string_view>
#include <vector>

#include "install/ui/exits.h"
#include "install/ui/screen.h"
#include "platform/cpu/interrupts.h"
#include "platform/hardware/hardware.h"
#include "platform/keyboard/keyboard.h"
#include "platform/time/clock.h"
#include "platform/video/text_output.h"
#include "platform/video/video.h"

namespace install_test {

struct BareScreen {
  // Keys typed from text, one key per character.
  void Type(std::string_view keys) {
    for (const char key : keys) keyboard.Push({static_cast<std::uint8_t>(key), 0});
  }
  void PressEsc() { keyboard.Push({0x1B, 0x01}); }
  // Screen row (1-based) from column, length characters.
  std::string Row(int row, int column = 1, int length = 80) const {
    std::string text;
    for (int x = column; x < column + length; ++x)
      text += static_cast<char>(video.At(x - 1, row - 1).character);
    return text;
  }

  platform::cpu::InterruptTable interrupts;
  platform::video::Video video{platform::video::Adapter::kVga};
  platform::video::TextOutput text{video};
  platform::keyboard::Keyboard keyboard;
  platform::time::Clock clock{interrupts, platform::time::TimeMode::kVirtual, {}};
  platform::hardware::Hardware speaker{platform::hardware::Processor::k486, {}, false};
  install::ScreenLook look;
  std::vector<std::string> ends;  // "restored", "printed <text>", and what the clean-ups add
  install::Exits exits{
      [this] { ends.push_back("restored"); },
      [this](std::string_view printed) { ends.push_back("printed " + std::string(printed)); }};
  std::vector<std::vector<std::string>> waits;  // the screen's rows at each wait of one tick
  install::Screen screen{{text, keyboard, clock, speaker, [this] { Wait(); }}, look, exits};

 private:
  void Wait() {
    std::vector<std::string> rows;
    for (int row = 1; row <= platform::video::kRows; ++row) rows.push_back(Row(row));
    waits.push_back(std::move(rows));
    clock.Advance(55);
  }
};

}  // namespace install_test
