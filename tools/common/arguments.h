#pragma once

// A small reader of the tools' command lines: options ("--name value", "--name=value",
// "-x value") and the other arguments, in order.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tools {

class Arguments {
 public:
  explicit Arguments(std::span<const std::string> arguments) : arguments_(arguments) {}
  bool done() const { return next_ >= arguments_.size(); }
  // The next argument, left in place; only when not done().
  const std::string& Peek() const { return arguments_[next_]; }
  std::string Take() { return arguments_[next_++]; }
  // The value of the option just taken: what follows its "=", else the next argument; none when
  // it is missing.
  std::optional<std::string> Value(const std::string& option);

 private:
  std::span<const std::string> arguments_;
  std::size_t next_ = 0;
};

// Whether argument is the option: its short name (when it has one), its long name, or
// "long=value".
bool IsOption(std::string_view argument, std::string_view short_name, std::string_view long_name);

}  // namespace tools
