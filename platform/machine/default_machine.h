#pragma once

// The machine that serves when no profile is given (docs/machine.md shows it): drive C: is the
// folder machine/C below the current folder, made when missing, and nothing else is writable.

#include <string_view>

namespace platform::machine {

inline constexpr std::string_view kDefaultProfileSource = "the default machine";
std::string_view DefaultProfileText();

}  // namespace platform::machine
