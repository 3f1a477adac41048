/*
 * Plays the user for an installation under test. Each key wait saves the screen, runs the test's
 * hook and then works through the script up to the next key; pauses and disk changes on the way
 * act on the machine's clock and drives. Sleeping advances that clock instead of really waiting,
 * and saves a frame only if the video generation has changed. SetKeys must come before the run,
 * because a wait with no key left ends the program.
 */
#include "tests/install/files/scripted_front_end.h"

#include <gtest/gtest.h>

#include <variant>

#include "platform/exit.h"
#include "platform/machine/machine.h"

namespace files_test {

ScriptedFrontEnd::ScriptedFrontEnd(platform::Machine& machine) : machine_(machine) {}

void ScriptedFrontEnd::SetKeys(std::string_view script) {
  platform::frontend::KeyScript parsed = platform::frontend::ParseKeyScript(script);
  EXPECT_EQ(parsed.error, "") << "key script: " << script;
  items_.assign(parsed.items.begin(), parsed.items.end());
}

Frame ScriptedFrontEnd::Screen() const {
  Frame frame;
  for (int row = 0; row < platform::video::kRows; ++row) {
    std::string text;
    for (int column = 0; column < platform::video::kColumns; ++column) {
      text += static_cast<char>(machine_.video().At(column, row).character);
    }
    frame.push_back(text);
  }
  return frame;
}

void ScriptedFrontEnd::WaitForKey() {
  key_frames_.push_back(Screen());
  // The hook runs before any script item is taken, so what it changes is in force when the key
  // arrives. The first call gets 0.
  if (on_wait_) on_wait_(waits_);
  ++waits_;
  while (!items_.empty()) {
    const platform::frontend::ScriptItem item = items_.front();
    items_.pop_front();
    if (const auto* key = std::get_if<platform::keyboard::Key>(&item)) {
      machine_.keyboard().Push(*key);
      return;
    }
    if (const auto* wait = std::get_if<platform::frontend::ScriptWait>(&item)) {
      machine_.clock().Advance(wait->ms);
    } else if (const auto* swap = std::get_if<platform::frontend::ScriptSwap>(&item)) {
      machine_.dos().InsertNextDisk(swap->drive);
    } else if (const auto* disk = std::get_if<platform::frontend::ScriptDisk>(&item)) {
      // The script counts disks from 1, the machine from 0: disk 2 is index 1.
      machine_.dos().InsertDisk(disk->drive, disk->disk - 1);
    }
  }
  // Without this exit, a program asking for more keys than the script holds would wait for ever.
  throw platform::ProgramExit{platform::kKeyScriptExhausted};
}

void ScriptedFrontEnd::Sleep(std::uint32_t ms) {
  machine_.clock().Advance(ms);
  const std::uint64_t generation = machine_.video().generation();
  if (generation == idle_generation_) return;
  idle_generation_ = generation;
  idle_frames_.push_back(Screen());
}

std::string Describe(const Frame& frame) {
  std::string text;
  for (const std::string& row : frame) {
    // Rows holding only blanks and the shade character B0 are left out, which keeps failure
    // messages short.
    if (row.find_first_not_of(" \xB0") != std::string::npos) text += row + "\n";
  }
  return text;
}

bool Shows(const Frame& frame, std::string_view text) {
  for (const std::string& row : frame) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace files_test
