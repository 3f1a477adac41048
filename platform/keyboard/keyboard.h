#pragma once

// The BIOS keyboard buffer (interrupt 16h) and the DOS console input over it. A key is an ASCII
// byte and a scan code; an extended key has ASCII 00h (or E0h) and its scan code. When a program
// waits for a key and the buffer is empty, the front end is asked for input.

#include <cstdint>
#include <deque>
#include <optional>

namespace platform {
class FrontEnd;
}

namespace platform::keyboard {

struct Key {
  std::uint8_t ascii = 0;
  std::uint8_t scan = 0;
  std::uint16_t code() const { return static_cast<std::uint16_t>(scan << 8 | ascii); }
  friend bool operator==(const Key&, const Key&) = default;
};

class Keyboard {
 public:
  void SetFrontEnd(FrontEnd* front_end);

  // Front ends put typed keys here.
  void Push(Key key);
  bool Empty() const;
  void Clear();

  // Interrupt 16h function 00h: waits for a key and takes it.
  Key ReadKey();
  // Function 01h: the next key without taking it, or none; does not wait.
  std::optional<Key> PeekKey();

  // DOS console input without echo (functions 07h/08h, getch): an extended key reads as 00h and
  // then, on the next call, its scan code.
  std::uint8_t ReadChar();
  // Function 0Bh (kbhit): a character is ready, including the pending scan code of an extended key.
  bool CharAvailable();

 private:
  FrontEnd* front_end_ = nullptr;
  std::deque<Key> buffer_;
  std::optional<std::uint8_t> pending_scan_;
};

}  // namespace platform::keyboard
