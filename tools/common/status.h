#pragma once

// The result of a tool's operation: empty error on success, otherwise a message for the user.

#include <string>
#include <utility>

namespace tools {

struct Status {
  std::string error;
  bool ok() const { return error.empty(); }
  static Status Fail(std::string message) { return Status{std::move(message)}; }
};

}  // namespace tools
