#pragma once

// A headless front end for the installation tests: keys from a key script, the screen kept as
// text frames each time the program waits for a key or idles after drawing something.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/front_end.h"
#include "platform/frontend/key_script.h"

namespace platform {
class Machine;
}

namespace files_test {

// One screen: 25 rows of 80 characters (CP437 bytes).
using Frame = std::vector<std::string>;

class ScriptedFrontEnd : public platform::FrontEnd {
 public:
  explicit ScriptedFrontEnd(platform::Machine& machine);

  // The key script (platform::frontend::ParseKeyScript syntax); the test fails on a bad one.
  void SetKeys(std::string_view script);
  // Called each time the program waits for a key, before the next key is typed; the count of
  // earlier waits is passed.
  void OnWait(std::function<void(int wait)> action) { on_wait_ = std::move(action); }

  const std::vector<Frame>& key_frames() const { return key_frames_; }    // at each key wait
  const std::vector<Frame>& idle_frames() const { return idle_frames_; }  // while idling, when changed
  Frame Screen() const;
  int waits() const { return waits_; }

  void WaitForKey() override;
  void Poll() override {}
  void Sleep(std::uint32_t ms) override;
  void ProgramEnded(int) override {}

 private:
  platform::Machine& machine_;
  std::deque<platform::frontend::ScriptItem> items_;
  std::function<void(int)> on_wait_;
  std::vector<Frame> key_frames_;
  std::vector<Frame> idle_frames_;
  std::uint64_t idle_generation_ = 0;
  int waits_ = 0;
};

// The rows of a frame that contain text, for failure messages.
std::string Describe(const Frame& frame);
// Whether any row of the frame contains text.
bool Shows(const Frame& frame, std::string_view text);

}  // namespace files_test
