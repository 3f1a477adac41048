#pragma once

// The front end of interactive runs: the emulated screen in the terminal (redrawn as it changes,
// with a message instead while the terminal is smaller than 80 x 25), keys decoded into the BIOS
// keyboard, and real time (the timer tick keeps coming while the program waits). Ctrl-F4 changes the disk of
// every drive that has several (the next one, wrapping round) and says on the bottom row for a moment which
// disk is now in each.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/frontend/front_end.h"
#include "platform/frontend/key_decoder.h"
#include "platform/frontend/screen_renderer.h"
#include "platform/frontend/terminal.h"
#include "platform/machine/machine.h"

namespace platform::frontend {

class TerminalFrontEnd final : public FrontEnd {
 public:
  static constexpr std::uint16_t kDiskChangeKey = 0x6100;  // Ctrl-F4
  static constexpr std::uint32_t kMessageMs = 3000;
  // While a program only polls, the screen is drawn at most this often.
  static constexpr std::uint32_t kPollDrawIntervalMs = 30;

  TerminalFrontEnd(Machine& machine, std::unique_ptr<TerminalSession> session);

  void WaitForKey() override;
  void Poll() override;
  void Sleep(std::uint32_t ms) override;
  void ProgramEnded(int status) override;
  void Beep(std::uint32_t frequency_hz) override;

  // The run ended because the terminal's input ended.
  bool input_ended() const { return session_->input_ended(); }

 private:
  void Draw();
  void DrawTooSmall(TerminalSession::Size size);
  // Takes what the terminal sent within timeout_ms into the keyboard.
  void TakeInput(int timeout_ms);
  void HandleKey(keyboard::Key key);
  void ChangeDisks();
  std::uint64_t NowMs() const;

  Machine& machine_;
  std::unique_ptr<TerminalSession> session_;
  KeyDecoder decoder_;
  ScreenRenderer renderer_;
  bool too_small_ = false;
  TerminalSession::Size too_small_size_;
  std::string message_;  // CP437, shown on the bottom row until message_until_ms_
  std::uint64_t message_until_ms_ = 0;
  std::uint64_t last_draw_ms_ = 0;
  std::uint64_t last_beep_ms_ = 0;
};

}  // namespace platform::frontend
