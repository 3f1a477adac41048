#pragma once

// The controlling terminal while the emulated screen is up: raw input (signal keys stay on, so
// Ctrl-C ends the run and Ctrl-Z suspends it), the alternate screen without line wrap, and
// standard output and error held back, when they are this terminal, until the screen goes.
// The terminal is restored on every way out: the end of the session, SIGINT, SIGTERM, SIGHUP and
// SIGQUIT (which then take their usual effect), SIGTSTP (the screen comes back on resume) and the
// crash signals. Only one session can be open at a time.

#include <memory>
#include <string>
#include <string_view>

#include "platform/frontend/terminal_port.h"

namespace platform::frontend {

class TerminalSession final : public TerminalPort {
 public:
  // None, with the reason in error, when there is no terminal to take.
  static std::unique_ptr<TerminalSession> Open(std::string& error);
  ~TerminalSession() override;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void Write(std::string_view bytes) override;
  std::string Read(int timeout_ms) override;
  Size size() const override;
  bool TakeRedrawRequest() override;
  bool input_ended() const override { return input_ended_; }

 private:
  TerminalSession() = default;
  bool input_ended_ = false;
};

}  // namespace platform::frontend
