#pragma once

// A small program of the platform: a framed window in colours that names each key pressed, until
// Esc; F9 makes it count on the screen for a second without waiting. It shows the front ends at
// work (the terminal smoke test and the headless tests run it).

#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace platform_demo {

inline constexpr int kWindowLeft = 16, kWindowTop = 7, kWindowRight = 65, kWindowBottom = 17;  // 1-based
inline constexpr std::uint8_t kBackgroundAttribute = 0x17;                                     // grey on blue
inline constexpr std::uint8_t kWindowAttribute = 0x1F;  // white on blue
inline constexpr std::uint8_t kTitleAttribute = 0x4E;   // yellow on red
inline constexpr std::uint8_t kKeyAttribute = 0x1E;     // yellow on blue

inline constexpr platform::keyboard::Key kCountKey{0x00, 0x43};  // F9
inline constexpr std::uint64_t kCountingMs = 1000;
// Machine time stands still while a headless run works: there the count ends here instead.
inline constexpr std::uint32_t kHeadlessCount = 1000;

// Draws the window, echoes key names (after F9, counts: "Counting: 12" while it works, then
// "Counted to 12345 without waiting."), and on Esc clears the screen and prints how many keys it saw
// ("platform-demo: 3 keys") to standard output. Returns 0.
int RunDemo(platform::Machine& machine, const std::vector<std::string>& argv);

}  // namespace platform_demo
