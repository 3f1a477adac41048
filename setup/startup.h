#pragma once

// The entry of setup: the machine checks, the settings, the hooks, the screen, the main menu and
// the way back to DOS.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/machine/machine.h"
#include "setup/cmos_image.h"
#include "setup/error_list.h"
#include "setup/screen.h"

namespace setup {

// The identification word of the machine family at F000:FFFD and the oldest ROM BIOS version
// text accepted at F000:C00B.
inline constexpr std::uint16_t kMachineIdWord = 0xFC31;
inline constexpr std::array<char, 4> kReferenceVersion = {'1', '.', '1', '0'};

// The version test: the ROM's four characters, compared in order as unsigned bytes, are the
// reference or a later version. (An ordering that accepts as soon as one character is greater
// would take "0.20" over "1.10" and refuse the reference itself.)
bool RomVersionAccepted(const std::array<std::uint8_t, 4>& rom_version);

// Which start-up check refused the machine.
enum class MachineCheck : std::uint8_t { kPassed, kWrongMachine, kWrongRomVersion, kProtectedMode };

MachineCheck CheckMachine(const platform::memory::Memory& memory,
                          const platform::hardware::Hardware& hardware);

// What the main menu needs from the run: the settings, the screen, the keys and the defaults; for
// the clock, the interrupts (time of day, timer tick), DOS (its clock and national formats) and
// the video mode found at start (the entry cursor's shape); and the restart that follows a save.
struct MenuContext {
  CmosImage& image;
  Screen& screen;
  platform::keyboard::Keyboard& keyboard;
  const DefaultSources& defaults;
  platform::cpu::InterruptTable& interrupts;
  platform::dos::Dos& dos;
  std::uint8_t start_video_mode;
  // The jump to the processor's reset entry after a save; does not return.
  std::function<void()> restart;
};
using MainMenuRun = std::function<void(MenuContext& context)>;
// Builds the hard-disk module for the run, over the machine's disks, memory, ports and screen.
using HardDiskModuleFactory = std::function<HardDiskModuleCall(platform::Machine& machine)>;

// The whole program; returns when the user leaves without saving (the save path restarts the
// machine from inside the main menu). A refused machine shows its message, waits for a key and
// returns without any CMOS access.
void RunSetup(platform::Machine& machine, const HardDiskModuleFactory& hard_disk_module,
              const MainMenuRun& main_menu);

}  // namespace setup
