#pragma once

// The six colour pairs of the installer's screen.

namespace install {

struct ColorScheme {};

}  // namespace install
