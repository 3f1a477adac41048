#include "install/ui/color_scheme.h"

#include <array>
#include <string>

#include "install/installer.h"
#include "install/script/tokens.h"

namespace install {
namespace {

constexpr std::array<std::string_view, 8> kColourNames = {"Black", "Blue",    "Green",  "Cyan",
                                                          "Red",   "Magenta", "Yellow", "White"};
constexpr std::uint16_t kBright = 8;
constexpr std::uint16_t kBrightBackgroundBit = 16;

bool IsMonochromeColour(std::uint16_t colour) {
  return colour == 0 || colour == 7 || colour == 15;
}

}  // namespace

std::optional<std::uint16_t> ParseColour(std::string_view value) {
  std::string word;
  std::string_view rest = NextWord(word, value);
  std::uint16_t colour = 0;
  if (EqualsIgnoringCase(word, "Bright")) {
    colour = kBright;
    NextWord(word, rest);
  }
  for (std::uint16_t index = 0; index < kColourNames.size(); ++index) {
    if (EqualsIgnoringCase(word, kColourNames[index])) return static_cast<std::uint16_t>(colour + index);
  }
  return std::nullopt;
}

void PrepareColours(Installer& installer) {
  ColorScheme& colours = installer.settings.colors;
  const std::array<ColorPair*, 6> pairs = {&colours.title,  &colours.bottom, &colours.screen,
                                           &colours.window, &colours.error,  &colours.prompt};
  if (installer.machine.text().QueryVideoConfig().monochrome) {
    for (ColorPair* pair : pairs) {
      if (IsMonochromeColour(pair->background) && IsMonochromeColour(pair->foreground)) continue;
      *pair = pair == &colours.window ? ColorPair{0, 7} : ColorPair{7, 0};
    }
  }
  for (ColorPair* pair : pairs) {
    if (pair->background > 7)
      pair->foreground = static_cast<std::uint16_t>(pair->foreground + kBrightBackgroundBit);
  }
}

}  // namespace install
