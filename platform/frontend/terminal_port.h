#pragma once

// What the terminal front end needs of a terminal: the real one (TerminalSession) or, in tests, one
// that records what is drawn and types what the test wants.

#include <string>
#include <string_view>

namespace platform::frontend {

class TerminalPort {
 public:
  struct Size {
    int columns = 0;
    int rows = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };

  virtual ~TerminalPort() = default;
  virtual void Write(std::string_view bytes) = 0;
  // What the terminal sent, waiting at most timeout_ms (negative: without limit) for it; empty
  // after the time or when a signal came first.
  virtual std::string Read(int timeout_ms) = 0;
  virtual Size size() const = 0;
  // True once after the terminal was resized or the program resumed: everything must be drawn.
  virtual bool TakeRedrawRequest() = 0;
  // The terminal hung up or its input ended.
  virtual bool input_ended() const = 0;
};

}  // namespace platform::frontend
