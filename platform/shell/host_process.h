#pragma once

// Starts a host program without a shell and streams its output back as it arrives: the command
// interpreter's way to run a mapped DOS command. Standard input is the null device, so a child
// never waits for input.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::shell {

enum class OutputStream : std::uint8_t { kStdOut, kStdErr };

struct HostCommand {
  std::vector<std::string> argv;  // argv[0] is looked up in the host's PATH unless it has a slash
  std::string working_directory;  // empty: the caller's
};

using OutputSink = std::function<void(OutputStream stream, std::span<const std::uint8_t> bytes)>;

// Runs the command to its end, handing each chunk of its standard output and standard error to
// sink in the order they are read. Returns the exit status (128 + the signal number when a signal
// ended it), or none when the program could not be started.
std::optional<int> RunHostCommand(const HostCommand& command, const OutputSink& sink);

}  // namespace platform::shell
