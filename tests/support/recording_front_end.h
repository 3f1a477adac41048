#pragma once

// A headless front end for in-process tests: it answers the program's waits for a key from a
// queue of key-script items (keys, waits, disk changes) and records the screen each time the
// program waits for a key, and each time it idles after drawing something.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/front_end.h"
#include "platform/frontend/key_script.h"
#include "platform/video/video.h"

namespace platform {
class Machine;
}

namespace test_support {

// The screen at one moment.
struct Frame {
  std::vector<platform::video::Cell> cells;  // 80 x 25, row by row
  int cursor_column = 0, cursor_row = 0;     // 1-based screen coordinates
  std::uint16_t cursor_shape = 0;

  // The characters (CP437 bytes) of a row, 0-based.
  std::string Row(int row) const;
  // Every row, each followed by a line feed.
  std::string Text() const;
};

Frame CaptureFrame(const platform::video::Video& video);
// The rows of a frame that hold more than the background, for failure messages.
std::string Describe(const Frame& frame);
// Whether any row of the frame contains text.
bool Shows(const Frame& frame, std::string_view text);

class RecordingFrontEnd : public platform::FrontEnd {
 public:
  explicit RecordingFrontEnd(platform::Machine& machine);

  // Replaces the queue with a key script (platform::frontend::ParseKeyScript syntax); the test
  // fails on a bad one.
  void SetKeys(std::string_view script);
  void Add(platform::keyboard::Key key) { items_.push_back(key); }
  std::size_t pending() const { return items_.size(); }
  // Once the queue is empty, every wait gets this key; without one, an empty queue ends the run
  // with ProgramExit{kKeyScriptExhausted}.
  void AnswerEveryWaitWith(platform::keyboard::Key key) { answer_ = key; }
  // Called at each wait for a key, after its frame is recorded and before a key is typed; the
  // count of earlier waits is passed.
  void OnWait(std::function<void(int wait)> action) { on_wait_ = std::move(action); }
  // Called whenever the program idles (its timed waits), before the time passes: a look at what
  // the screen shows between two keys.
  void OnSleep(std::function<void()> look) { on_sleep_ = std::move(look); }

  const std::vector<Frame>& key_frames() const { return key_frames_; }    // at each key wait
  const std::vector<Frame>& idle_frames() const { return idle_frames_; }  // while idling, when changed
  Frame Screen() const;
  int waits() const { return waits_; }

  void WaitForKey() override;
  void Poll() override {}
  // Idling lets virtual time pass, as a headless run does.
  void Sleep(std::uint32_t ms) override;
  void ProgramEnded(int) override {}
  void HostDiagnostic(std::string_view line) override { diagnostics_.emplace_back(line); }
  // The program's host diagnostics, in order.
  const std::vector<std::string>& diagnostics() const { return diagnostics_; }

 private:
  platform::Machine& machine_;
  std::deque<platform::frontend::ScriptItem> items_;
  std::optional<platform::keyboard::Key> answer_;
  std::function<void(int)> on_wait_;
  std::function<void()> on_sleep_;
  std::vector<Frame> key_frames_;
  std::vector<Frame> idle_frames_;
  std::vector<std::string> diagnostics_;
  std::uint64_t idle_generation_ = 0;
  int waits_ = 0;
};

}  // namespace test_support
