/*
 * Adapts the six colour pairs to the monitor, first replacing what a monochrome screen cannot show
 * and then marking bright backgrounds.
 */
#include "install/ui/color_scheme.h"

#include <array>

namespace install {
namespace {

constexpr std::uint16_t kBrightBackgroundBit = 16;

bool IsMonochromeColour(std::uint16_t colour) {
  return colour == 0 || colour == 7 || colour == 15;
}

}  // namespace

void PrepareColours(ColorScheme& colours, Monitor monitor) {
  const std::array<ColorPair*, 6> pairs = {&colours.title,  &colours.bottom, &colours.screen,
                                           &colours.window, &colours.error,  &colours.prompt};
  if (monitor == Monitor::kMonochrome) {
    for (ColorPair* pair : pairs) {
      // A pair survives only if both of its colours are 0, 7 or 15.
      if (IsMonochromeColour(pair->background) && IsMonochromeColour(pair->foreground)) continue;
      *pair = pair == &colours.window ? ColorPair{0, 7} : ColorPair{7, 0};
    }
  }
  // Runs after the monochrome step so that it sees the final backgrounds; 12 with foreground 7
  // becomes foreground 23.
  for (ColorPair* pair : pairs) {
    if (pair->background > 7)
      pair->foreground = static_cast<std::uint16_t>(pair->foreground + kBrightBackgroundBit);
  }
}

}  // namespace install
