#pragma once

// The two ways the installer ends from the screen, reachable from anywhere (a fatal error, a
// confirmed quit, Abort after a disk error). Both first run the clean-ups registered with the
// exits (most recent first: whatever the program put in place that must not outlive it), then put
// the screen back as the program found it and end the program with status 1 by throwing
// platform::ProgramExit{1}.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace install {

class Screen;

class Exits {
 public:
  using Cleanup = std::function<void()>;

  // restore_screen puts the screen back as the program found it; print writes a message to the
  // program's standard output. Both run once the clean-ups have.
  Exits(Cleanup restore_screen, std::function<void(std::string_view)> print)
      : restore_screen_(std::move(restore_screen)), print_(std::move(print)) {}

  // A clean-up stays registered until it has run or is removed with the number returned here.
  std::size_t Register(Cleanup cleanup);
  void Unregister(std::size_t id);

  // False until the script has been read: a fatal message is then printed, not shown in a window.
  bool interface_active() const { return interface_active_; }
  void set_interface_active(bool active) { interface_active_ = active; }

  // Runs and forgets every registered clean-up, most recent first.
  void RunCleanups();
  void RestoreScreen() { restore_screen_(); }
  void Print(std::string_view text) { print_(text); }

 private:
  struct Entry {
    std::size_t id;
    Cleanup cleanup;
  };
  Cleanup restore_screen_;
  std::function<void(std::string_view)> print_;
  std::vector<Entry> cleanups_;
  std::size_t next_id_ = 0;
  bool interface_active_ = false;
};

// Once the interface is active the message is shown in a message box that waits for a key
// ("Press any key to quit."); before that it is printed as "\n<message>\n" on standard output
// after the screen has been cleared.
[[noreturn]] void FatalExit(Screen& screen, std::string_view message);
[[noreturn]] void PlainExit(Screen& screen);

}  // namespace install
