/*
 * Stands in for the user of an in-process machine. WaitForKey records the screen, runs the test's
 * hook and then works through the script queue until a key reaches the keyboard. Sleep advances
 * the virtual clock and records the screen if it has changed. Frames are copies of the video
 * cells, so they stay as they were while the program draws on.
 */
#include "tests/support/recording_front_end.h"

#include <gtest/gtest.h>

#include <variant>

#include "platform/exit.h"
#include "platform/machine/machine.h"

namespace test_support {

std::string Frame::Row(int row) const {
  std::string text;
  for (int column = 0; column < platform::video::kColumns; ++column) {
    text += static_cast<char>(
        cells[static_cast<std::size_t>(row * platform::video::kColumns + column)].character);
  }
  return text;
}

std::string Frame::Text() const {
  std::string text;
  for (int row = 0; row < platform::video::kRows; ++row) text += Row(row) + '\n';
  return text;
}

Frame CaptureFrame(const platform::video::Video& video) {
  Frame frame;
  frame.cells.reserve(platform::video::kColumns * platform::video::kRows);
  for (int row = 0; row < platform::video::kRows; ++row) {
    for (int column = 0; column < platform::video::kColumns; ++column)
      frame.cells.push_back(video.At(column, row));
  }
  // The cursor is stored 1-based, although Frame::Row and the cell index count from 0.
  frame.cursor_column = video.CursorColumn() + 1;
  frame.cursor_row = video.CursorRow() + 1;
  frame.cursor_shape = video.CursorShape();
  return frame;
}

std::string Describe(const Frame& frame) {
  std::string text;
  for (int row = 0; row < platform::video::kRows; ++row) {
    const std::string line = frame.Row(row);
    // Rows of nothing but spaces and the CP437 light shade (0xB0) are left out, so a line's place
    // in the result is not its screen row.
    if (line.find_first_not_of(" \xB0") != std::string::npos) text += line + "\n";
  }
  return text;
}

// Looks within one row at a time; text that wraps onto the next row is not found.
bool Shows(const Frame& frame, std::string_view text) {
  for (int row = 0; row < platform::video::kRows; ++row) {
    if (frame.Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

RecordingFrontEnd::RecordingFrontEnd(platform::Machine& machine) : machine_(machine) {}

void RecordingFrontEnd::SetKeys(std::string_view script) {
  platform::frontend::KeyScript parsed = platform::frontend::ParseKeyScript(script);
  // EXPECT_EQ records a failure without stopping, so whatever was parsed still replaces the queue.
  EXPECT_EQ(parsed.error, "") << "key script: " << script;
  items_.assign(parsed.items.begin(), parsed.items.end());
}

Frame RecordingFrontEnd::Screen() const {
  return CaptureFrame(machine_.video());
}

void RecordingFrontEnd::WaitForKey() {
  key_frames_.push_back(Screen());
  // The first call gets 0, and key_frames_ at the passed index is the frame just recorded. Keys
  // that the hook adds can serve this same wait.
  if (on_wait_) on_wait_(waits_);
  ++waits_;
  // Items other than keys take effect at once and do not end the wait: with a 500 ms wait, a disk
  // swap and a key queued, a single call handles all three.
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
      // Scripts count disks from 1, InsertDisk from 0.
      machine_.dos().InsertDisk(disk->drive, disk->disk - 1);
    }
  }
  // Also reached when the queue held waits or disk changes but no key.
  if (answer_) {
    machine_.keyboard().Push(*answer_);
    return;
  }
  throw platform::ProgramExit{platform::kKeyScriptExhausted};
}

void RecordingFrontEnd::Sleep(std::uint32_t ms) {
  if (on_sleep_) on_sleep_();
  machine_.clock().Advance(ms);
  const std::uint64_t generation = machine_.video().generation();
  // idle_generation_ starts at 0, so a screen still at generation 0 adds no idle frame.
  if (generation == idle_generation_) return;
  idle_generation_ = generation;
  idle_frames_.push_back(Screen());
}

}  // namespace test_support
