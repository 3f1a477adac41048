#pragma once

// The end of the program for a fault in the script.

#include <cstdint>

namespace install {

struct ScriptRun;

// "Script error, line N:" and the current line's text, through the fatal-message exit (printed
// while the interface is not active yet, in a window afterwards); status 1. Never returns.
[[noreturn]] void ScriptError(ScriptRun& run);
// The same for another line than the current one (a group's item line).
[[noreturn]] void ScriptErrorAtLine(ScriptRun& run, std::uint32_t line_number);

}  // namespace install
