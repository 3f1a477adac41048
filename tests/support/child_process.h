#pragma once

// Runs a host program as a child process, the way a user starts it from a shell: its own
// arguments, a working folder, standard input from /dev/null, and its output collected.

#include <chrono>
#include <string>
#include <vector>

namespace test_support {

struct ChildResult {
  // The exit status; 128 + the signal for a child that a signal ended; -1 when it could not be
  // started or was still running at the deadline (it is then killed).
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// argv[0] is the program's path (not looked up in PATH). An empty working_folder keeps the
// current one.
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& working_folder = "",
                     std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The same with the program looked up in PATH, for host tools such as tmux.
ChildResult RunTool(const std::vector<std::string>& argv, const std::string& working_folder = "",
                    std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Whether a host tool can be found in PATH.
bool ToolInstalled(const std::string& name);

}  // namespace test_support
