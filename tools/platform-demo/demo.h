#pragma once

// A small program of the platform: a framed window in colours that names each key pressed, until
// Esc. It shows the front ends at work (the terminal smoke test and the headless tests run it).

#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace platform_demo {

inline constexpr int kWindowLeft = 16, kWindowTop = 7, kWindowRight = 65, kWindowBottom = 17;  // 1-based
inline constexpr std::uint8_t kBackgroundAttribute = 0x17;                                     // grey on blue
inline constexpr std::uint8_t kWindowAttribute = 0x1F;  // white on blue
inline constexpr std::uint8_t kTitleAttribute = 0x4E;   // yellow on red
inline constexpr std::uint8_t kKeyAttribute = 0x1E;     // yellow on blue

// Draws the window, echoes key names, and on Esc clears the screen and prints how many keys it saw
// ("platform-demo: 3 keys") to standard output. Returns 0.
int RunDemo(platform::Machine& machine, const std::vector<std::string>& argv);

}  // namespace platform_demo
