#pragma once

// A machine with drive C: (and D:) on temporary host folders, a key queue for a front end and the
// screen as the program left it at each wait for a key, for tests of the installer's screens.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "install/installer.h"
#include "platform/exit.h"
#include "tests/install/ui/exit_status.h"
#include "platform/machine/machine.h"
#include "tests/support/recording_front_end.h"
#include "tests/support/temp_dir.h"

namespace install_test {

using test_support::Frame;

platform::keyboard::Key Char(char character);
platform::keyboard::Key Extended(std::uint16_t code);  // key::kF2, key::kUp ...

class UiTest : public ::testing::Test {
 protected:
  UiTest();
  ~UiTest() override;

  // Keys typed from text (one key per character) and extended keys.
  void Type(const std::string& text);
  void Press(std::uint16_t code);  // a plain character code or an extended key code

  // The screen as it is now, or as it was at the index-th wait for a key.
  const platform::video::Cell& CellAt(int column, int row) const;  // 1-based screen coordinates
  std::string Row(int row, int column = 1, int length = 80) const;
  std::uint8_t AttributeAt(int column, int row) const { return CellAt(column, row).attribute; }
  std::string FrameRow(std::size_t frame, int row, int column = 1, int length = 80) const;
  std::uint8_t FrameAttribute(std::size_t frame, int column, int row) const;
  const std::vector<Frame>& frames() const { return front_end_->key_frames(); }

  // The background pattern everywhere, title bar and bottom line, as the start-up leaves it.
  void DrawTitleScreen();

  // Files and directories as DOS sees them.
  bool IsDirectory(const std::string& dos_path);
  std::optional<std::string> ReadDosFile(const std::string& dos_path);  // the bytes, untranslated

  test_support::TempDir drive_c_;
  test_support::TempDir drive_d_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<test_support::RecordingFrontEnd> front_end_;
  std::unique_ptr<install::Installer> installer_;
};

// The attribute of a colour pair as drawn: background << 4 | foreground (16 as the blink bit).
std::uint8_t AttributeOf(int background, int foreground);

}  // namespace install_test
