#pragma once

// The help line on row 23: arrows, key names bright, texts normal.

#include <array>
#include <string_view>

#include "setup/screen.h"

namespace setup {

inline constexpr int kHelpRow = 23;

// For entry i of n of a page or choice list, with its three help texts.
void PageHelpLine(Screen& screen, int i, int n, const std::array<std::string_view, 3>& help);
// For entry i of n of the main menu.
void MainMenuHelpLine(Screen& screen, int i, int n, const std::array<std::string_view, 3>& help);
// A bright key name with one blank each side.
void PrintKeyName(Screen& screen, std::string_view name);
// Text at the cursor in attribute, the cursor then after it.
void PrintAttributed(Screen& screen, std::string_view text, std::uint8_t attribute);

}  // namespace setup
