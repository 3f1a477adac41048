#pragma once

// The six colour pairs of the installer's screen, set by the script's colour keywords and adapted
// once to the monitor before the first drawing.

#include <cstdint>

namespace install {

// Colour numbers 0-15; a foreground may carry 16 (the attribute's blink bit, shown as a bright
// background in intensity mode) after PrepareColours.
struct ColorPair {
  std::uint16_t background = 0;
  std::uint16_t foreground = 7;
  friend bool operator==(const ColorPair&, const ColorPair&) = default;
};

struct ColorScheme {
  ColorPair title{7, 0};   // title bar
  ColorPair bottom{7, 0};  // bottom line
  ColorPair screen{7, 1};  // background pattern
  ColorPair window{1, 7};  // text windows, questions, input boxes, group list, progress, README
  ColorPair error{4, 7};   // message boxes, error popups, the disk error window
  ColorPair prompt{3, 0};  // quit question, empty-selection popup, disk prompt
};

enum class Monitor : std::uint8_t { kColour, kMonochrome };

// Called once after the script has been read and before the first drawing: on a monochrome
// monitor every pair using a colour other than 0, 7 or 15 becomes 7/0 (the window pair 0/7); then
// every pair with a background above 7 gets 16 added to its foreground.
void PrepareColours(ColorScheme& colours, Monitor monitor);

}  // namespace install
