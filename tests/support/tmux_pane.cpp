/*
 * Drives a terminal program through the tmux command line, running one tmux process per call. The
 * constructor starts a detached session on its own socket and records whether that worked. Later
 * calls go through Command, which puts that socket in front of the arguments, so they reach the
 * same server. WaitFor builds on Capture, and WaitForText on WaitFor. A test should look at
 * started() first, because SendKeys and Resize drop the exit status of their tmux call.
 */
#include "tests/support/tmux_pane.h"

#include <unistd.h>

#include <atomic>
#include <thread>

#include "tests/support/child_process.h"

namespace test_support {

TmuxPane::TmuxPane(const std::string& socket_folder, const std::string& command, int columns, int rows)
    : socket_(socket_folder + "/tmux.sock") {
  // No configuration file: the user's settings must not change what the pane shows.
  std::vector<std::string> start = {"tmux",
                                    "-S",
                                    socket_,
                                    "-f",
                                    "/dev/null",
                                    "new-session",
                                    "-d",
                                    "-x",
                                    std::to_string(columns),
                                    "-y",
                                    std::to_string(rows),
                                    command};
  started_ = RunTool(start).status == 0;
}

TmuxPane::~TmuxPane() {
  // Without a started session there is no server of this object's to stop.
  if (started_) RunTool(Command({"kill-server"}));
}

std::vector<std::string> TmuxPane::Command(std::initializer_list<std::string> arguments) const {
  std::vector<std::string> command = {"tmux", "-S", socket_};
  command.insert(command.end(), arguments);
  return command;
}

void TmuxPane::SendKeys(const std::string& keys, bool literal) {
  RunTool(literal ? Command({"send-keys", "-l", keys}) : Command({"send-keys", keys}));
}

std::string TmuxPane::Capture(bool colours) {
  return RunTool(colours ? Command({"capture-pane", "-p", "-N", "-e"}) : Command({"capture-pane", "-p"})).out;
}

void TmuxPane::Resize(int columns, int rows) {
  RunTool(Command({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)}));
}

std::string TmuxPane::Query(const std::string& format) {
  // Trailing newlines go, so that the answer can be compared with a plain value such as "1".
  std::string answer = RunTool(Command({"display-message", "-p", format})).out;
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

// Writes to last only on a timeout; after a success it keeps what it held.
bool TmuxPane::WaitFor(const std::function<bool(const std::string&)>& ready, std::string* last,
                       std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string screen;
  for (;;) {
    screen = Capture();
    if (ready(screen)) return true;
    // Checked after the capture, so even a zero timeout looks at the screen once.
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (last != nullptr) *last = screen;
  return false;
}

bool TmuxPane::WaitForText(const std::string& text, std::string* last) {
  return WaitFor([&text](const std::string& screen) { return screen.find(text) != std::string::npos; }, last);
}

}  // namespace test_support
