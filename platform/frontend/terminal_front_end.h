#pragma once

// The front end of interactive runs: the emulated screen in the terminal (redrawn as it changes,
// with a message instead while the terminal is smaller than 80 x 25), keys decoded into the BIOS
// keyboard, and real time (the timer tick keeps coming while the program waits). Ctrl-F4 changes the disk of
// every drive that has several (the next one, wrapping round) and says on the bottom row for a moment which
// disk is now in each.
//
// A program that works for long without waiting or looking at the keyboard still gets its screen
// drawn: at its changes of the screen, paced by RedrawPacer, on the program's own thread (the
// cells have no lock). What was typed meanwhile is decoded then, so that it keeps its timing (a
// lone Esc stays Esc), but the keys reach the keyboard only when the program next looks at it: a
// disk change or the end of the input must not come in the middle of its work.

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/frontend/front_end.h"
#include "platform/frontend/key_decoder.h"
#include "platform/frontend/redraw_pacer.h"
#include "platform/frontend/screen_renderer.h"
#include "platform/frontend/terminal_port.h"
#include "platform/machine/machine.h"

namespace platform::frontend {

class TerminalFrontEnd final : public FrontEnd {
 public:
  static constexpr std::uint16_t kDiskChangeKey = 0x6100;  // Ctrl-F4
  static constexpr std::uint32_t kMessageMs = 3000;
  // While a program only polls, the screen is drawn at most this often.
  static constexpr std::uint32_t kPollDrawIntervalMs = 30;

  // Milliseconds of a steady clock; tests pass their own.
  using MsClock = std::function<std::uint64_t()>;

  // clock: none takes the host's steady clock. The program's host diagnostics are written to
  // diagnostics once the terminal has been put back, when the front end goes.
  TerminalFrontEnd(Machine& machine, std::unique_ptr<TerminalPort> terminal, MsClock clock = {},
                   std::ostream& diagnostics = std::cerr);
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  void WaitForKey() override;
  void Poll() override;
  void Sleep(std::uint32_t ms) override;
  void ProgramEnded(int status) override;
  void Beep(std::uint32_t frequency_hz) override;
  void HostDiagnostic(std::string_view line) override;

  // The run ended because the terminal's input ended.
  bool input_ended() const { return terminal_->input_ended(); }

 private:
  // At a change of the screen, now and then: draws when it is time; returns how many changes
  // later to look again.
  std::uint32_t LookAtChange();
  void Draw();
  // A graphics mode: the picture in half blocks, sent only when it changed.
  void DrawPicture(TerminalPort::Size size);
  void DrawTooSmall(TerminalPort::Size size);
  // Takes what the terminal sent within timeout_ms into the keyboard.
  void TakeInput(int timeout_ms);
  // Decodes bytes read at now into typed_; a held lone ESC that timed out ends before them.
  void Decode(const std::string& bytes, std::uint64_t now);
  void HandleKey(keyboard::Key key);
  void ChangeDisks();

  Machine& machine_;
  std::unique_ptr<TerminalPort> terminal_;
  MsClock now_ms_;
  KeyDecoder decoder_;
  std::vector<keyboard::Key> typed_;  // decoded, not yet handled
  ScreenRenderer renderer_;
  RedrawPacer pacer_;
  std::string drawn_picture_;  // what DrawPicture sent last; empty while the text screen shows
  bool too_small_ = false;
  TerminalPort::Size too_small_size_;
  std::string message_;  // CP437, shown on the bottom row until message_until_ms_
  std::uint64_t message_until_ms_ = 0;
  std::uint64_t last_beep_ms_ = 0;
  std::ostream& diagnostics_;
  std::vector<std::string> held_diagnostics_;  // until the terminal is put back
};

}  // namespace platform::frontend
