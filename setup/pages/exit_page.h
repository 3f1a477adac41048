#pragma once

// The exit page: back to the menu, leave without saving, or save and restart; above it the three
// read-only summary pages of the settings, turned with PgDn and PgUp.

#include <cstdint>
#include <functional>

#include "platform/hardware/hardware.h"
#include "platform/keyboard/keyboard.h"
#include "setup/cmos_image.h"
#include "setup/pages/live_clock.h"
#include "setup/screen.h"

namespace setup::pages {

struct ExitServices {
  Screen& screen;
  platform::keyboard::Keyboard& keyboard;
  platform::hardware::Hardware& ports;
  const HardDiskModuleCall& hard_disk;
  const std::function<void()>& restart;
};

inline constexpr std::uint8_t kBackToMenu = 0;
inline constexpr std::uint8_t kLeaveWithoutSaving = 1;

// kBackToMenu or kLeaveWithoutSaving; the save choice writes the settings (SaveSettings) and
// restarts the machine, and does not return. The live clock shows at column 52, row 3 on the
// second summary page and is off and back in its place when the page returns.
std::uint8_t ExitPage(const ExitServices& services, const CmosImage& image, LiveClock& clock);

}  // namespace setup::pages
