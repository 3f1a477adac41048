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

namespace platform::frontend {

class TerminalSession {
 public:
  struct Size {
    int columns = 0;
    int rows = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };

  // None, with the reason in error, when there is no terminal to take.
  static std::unique_ptr<TerminalSession> Open(std::string& error);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void Write(std::string_view bytes);
  // What the terminal sent, waiting at most timeout_ms (negative: without limit) for it; empty
  // after the time or when a signal came first.
  std::string Read(int timeout_ms);
  Size size() const;
  // True once after the terminal was resized or the program resumed: everything must be drawn.
  bool TakeRedrawRequest();
  // The terminal hung up or its input ended.
  bool input_ended() const { return input_ended_; }

 private:
  TerminalSession() = default;
  bool input_ended_ = false;
};

}  // namespace platform::frontend
