#pragma once

// Writes a graphics screen as a PNG picture with a palette: the mode's resolution, one index per
// pixel, and the mode's colours as the palette (the DAC's 6 bits scaled to 8).

#include <string>

#include "platform/video/graphics.h"

namespace platform::frontend {

// False (with nothing left behind but what could be written) when the file cannot be written.
bool WritePng(const std::string& host_path, const video::GraphicsImage& image);

}  // namespace platform::frontend
