#pragma once

// A program in a real terminal: one tmux pane in a session of its own on a private tmux server (its
// socket in a folder of the test, so no other tmux server is touched), keys sent with send-keys and
// the screen read back with capture-pane. The session, and with it the server, ends with the object.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace test_support {

class TmuxPane {
 public:
  // Starts `command` (run by the shell) in a detached session of columns x rows. started() tells
  // whether tmux took it.
  TmuxPane(const std::string& socket_folder, const std::string& command, int columns = 80, int rows = 25);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool started() const { return started_; }
  // tmux key names ("Enter", "Escape", "n") or, with literal, text typed as it is.
  void SendKeys(const std::string& keys, bool literal = false);
  // The screen as text, trailing blanks cut; with colours, every cell of every row, the colours as
  // SGR sequences (capture-pane -e -N).
  std::string Capture(bool colours = false);
  // Gives the pane's window a new size, as a user dragging the terminal's edge.
  void Resize(int columns, int rows);
  // A tmux format about the pane, such as "#{alternate_on}".
  std::string Query(const std::string& format);
  // Polls the screen until ready accepts it, at most timeout; last gets the last screen seen.
  bool WaitFor(const std::function<bool(const std::string& screen)>& ready, std::string* last,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool WaitForText(const std::string& text, std::string* last);

 private:
  std::vector<std::string> Command(std::initializer_list<std::string> arguments) const;

  std::string socket_;
  bool started_ = false;
};

}  // namespace test_support
