#pragma once

// The host options in front of a DOS program's own arguments (docs/machine.md, docs/headless.md).
// They start with "--" and end at the first other argument or at a lone "--"; each takes its value
// as the next argument or after '=' ("--keys FILE", "--keys=FILE").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::machine {

// --drive X=DIR and --label X=TEXT, kept in command-line order: a label names the disk that the
// options before it added last.
struct DriveOption {
  enum class Kind : std::uint8_t { kDisk, kLabel };
  Kind kind = Kind::kDisk;
  char letter = 'C';  // upper case
  std::string text;   // the host folder or the label
  friend bool operator==(const DriveOption&, const DriveOption&) = default;
};

struct HostOptions {
  std::optional<std::string> profile;
  std::vector<std::pair<std::string, std::string>> sets;  // --set KEY=VALUE, in order
  std::vector<DriveOption> drive_options;
  std::vector<char> read_only;  // --read-only X
  std::optional<std::string> program;
  std::optional<std::string> keys;
  std::optional<std::string> screens;
  bool screens_attrs = false;
  bool help = false;
  std::vector<std::string> dos_arguments;
  friend bool operator==(const HostOptions&, const HostOptions&) = default;
};

struct HostOptionsResult {
  HostOptions options;
  std::string error;  // empty on success: "--drive needs X=DIR, not 'C'"
};

HostOptionsResult ParseHostOptions(const std::vector<std::string>& args);

// The --help text.
std::string HostOptionsUsage(std::string_view program_name);

}  // namespace platform::machine
