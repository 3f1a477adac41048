#pragma once

// The removal's DOS arguments: uninstall [/N] [DIRECTORY | LOGFILE]. Options may come before or
// after the path and ignore case.

#include <optional>
#include <string>
#include <vector>

namespace uninstall {

struct Arguments {
  std::string target = ".";  // a folder holding INSTALL.LOG, or the log file itself
  bool list_only = false;    // /N
};

// None for an unknown option or a second path.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& arguments);

inline constexpr const char* kUsage = "Usage: uninstall [/N] [DIRECTORY | LOGFILE]";

}  // namespace uninstall
