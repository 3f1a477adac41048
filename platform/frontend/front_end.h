#pragma once

// What the machine needs from whoever shows its screen and types its keys: a real terminal or a
// headless key script with screen frames. The program's code never sees it; the keyboard, the
// clock and the machine's idle call reach it at the moments a DOS program would wait.

#include <cstdint>
#include <string_view>

namespace platform {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // The program waits for a key and the keyboard buffer is empty: show the screen, then put at
  // least one key into the keyboard, or end the run by throwing ProgramExit (an exhausted key
  // script ends it with kKeyScriptExhausted).
  virtual void WaitForKey() = 0;
  // The program looks for a key without waiting: move typed input into the keyboard.
  virtual void Poll() = 0;
  // The program idles for about ms milliseconds (a timed wait, a busy loop): let that much time
  // pass, taking input meanwhile.
  virtual void Sleep(std::uint32_t ms) = 0;
  // The program has ended with status (after the last frame, before the terminal is restored).
  virtual void ProgramEnded(int status) = 0;
  // A line for the user on the host's standard error (UTF-8, without its line end), never on the
  // emulated screen. A front end that shows the screen in the terminal holds it until the screen
  // has been put back, so that it neither tears the screen nor vanishes with it.
  virtual void HostDiagnostic(std::string_view line) = 0;
  // The PC speaker sounds a tone; a terminal rings its bell, a headless run hears nothing.
  virtual void Beep(std::uint32_t frequency_hz) { static_cast<void>(frequency_hz); }
};

}  // namespace platform
