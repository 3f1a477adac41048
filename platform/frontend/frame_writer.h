#pragma once

// The screen frames of headless runs (docs/headless.md): a line "=== frame N: EVENT ===" (EVENT
// is "key" or "exit S"), the rows as UTF-8 (one glyph per cell), and with attributes one line of
// two upper-case hex digits per cell for each row, then "cursor C R SHAPE" (1-based column and
// row, the shape as four hex digits, 2000 when the cursor is hidden).

#include <ostream>
#include <string_view>

#include "platform/frontend/screen_image.h"

namespace platform::frontend {

enum class FrameAttributes : std::uint8_t { kWithout, kWith };

void WriteFrame(std::ostream& out, int number, std::string_view event, const ScreenImage& image,
                FrameAttributes attributes);

}  // namespace platform::frontend
