#pragma once

// The processor test of MINCPUTYPE.

#include <cstdint>

namespace install {

struct Installer;

// The processor class: 88 (8086/8088), 286, 386 or 486 (80486 or later).
std::uint16_t DetectProcessor(Installer& installer);

}  // namespace install
