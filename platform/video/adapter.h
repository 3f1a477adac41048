#pragma once

#include <cstdint>

namespace platform::video {

// The display adapter of the machine (`video.adapter`).
enum class Adapter : std::uint8_t { kMda, kHercules, kCga, kEga, kVga, kMcga };

}  // namespace platform::video
