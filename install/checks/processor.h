#pragma once

// The processor test of MINCPUTYPE.

#include <cstdint>

namespace platform::hardware {
class Hardware;
}

namespace install {

// The processor class: 88 (8086/8088), 286, 386 or 486 (80486 or later).
std::uint16_t DetectProcessor(const platform::hardware::Hardware& hardware);

}  // namespace install
