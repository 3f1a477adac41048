#pragma once

// Draws a graphics screen on a 24-bit colour terminal: each cell is an upper half block, its
// foreground the upper pixel and its background the lower one, so a cell holds two rows of
// pixels. The picture keeps the 4:3 shape of a PC display, is scaled down (each cell's half the
// average of the pixels it covers) to fit the terminal and never up, and sits in the middle of a
// black screen.

#include <string>

#include "platform/video/graphics.h"

namespace platform::frontend {

// The bytes that draw the whole picture on a terminal of columns x rows from a cleared screen,
// the cursor hidden.
std::string RenderPicture(const video::GraphicsImage& image, int columns, int rows);

}  // namespace platform::frontend
