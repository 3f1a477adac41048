#pragma once

// The front end of headless runs (docs/headless.md): keys come from a key script, time is virtual
// and moves only as the program waits, and a frame of the screen is written whenever a key is
// about to be typed, when the script runs out while the program waits, and when the program ends.
//   - WaitForKey lets the script's waits pass, makes its disk changes and types one key.
//   - Poll types the next key only when it is next in the script and the keyboard is empty;
//     otherwise 1 ms passes, so that a program that only polls still moves through the waits.
//   - Sleep lets time pass, using up the script's waits.
// Once the script is exhausted, waiting for a key ends the run with kKeyScriptExhausted, and so
// does kIdleLimitMs of emulated time without a key, so that a polling program cannot run forever.

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>

#include "platform/frontend/frame_writer.h"
#include "platform/frontend/front_end.h"
#include "platform/frontend/key_script.h"
#include "platform/machine/machine.h"

namespace platform::frontend {

class HeadlessFrontEnd final : public FrontEnd {
 public:
  static constexpr std::uint32_t kIdleLimitMs = 60'000;
  static constexpr std::uint32_t kPollMs = 1;

  // frames: where the frames go; none writes no frames. A frame taken in a graphics mode also
  // writes the picture as a PNG file named pictures_path, a dot, the frame number and ".png"
  // (none when pictures_path is empty; one that cannot be written is reported on warnings). Disk
  // changes that name no disk of the machine are reported on warnings and skipped.
  HeadlessFrontEnd(Machine& machine, std::vector<ScriptItem> script, std::ostream* frames,
                   FrameAttributes attributes, std::ostream& warnings, std::string pictures_path = {});

  void WaitForKey() override;
  void Poll() override;
  void Sleep(std::uint32_t ms) override;
  void ProgramEnded(int status) override;
  // Written to warnings at once: no screen is there to tear.
  void HostDiagnostic(std::string_view line) override;

  // The run ended because the program waited for a key the script no longer had.
  bool script_exhausted() const { return script_exhausted_; }

 private:
  void ChangeDisks();
  void LetTimePass(std::uint32_t ms);
  void TypeNextKey();
  [[noreturn]] void EndExhausted();
  void CheckIdleLimit();
  void Consumed();
  void WriteFrame(std::string_view event);

  Machine& machine_;
  std::deque<ScriptItem> script_;
  std::ostream* frames_;
  FrameAttributes attributes_;
  std::ostream& warnings_;
  std::string pictures_path_;
  int frame_number_ = 0;
  bool script_exhausted_ = false;
  std::uint64_t script_ended_ms_ = 0;  // machine time when the last item was used
};

}  // namespace platform::frontend
