#pragma once

// The hard-disk module: the two AT hard disks' types (0 none, 1-254 a ROM table type, 255
// user-defined) and the information sector on each disk. Reached only through its numbered
// operations with a one-byte result (Run); this holds its data, the operations that need no
// screen: start (0), save (3) and defaults (5), and the two views: both drive boxes with the
// working types (2) and the information box with the committed ones (4). The page (1) is
// hard_disk_page.h.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "platform/disk/disk_service.h"
#include "platform/hardware/hardware.h"
#include "platform/keyboard/keyboard.h"
#include "platform/memory/memory.h"
#include "setup/cmos_image.h"
#include "setup/pages/drive_info_sector.h"
#include "setup/pages/model_table.h"
#include "setup/screen.h"

namespace setup::pages {

// Result of the save operation when a sector write failed.
inline constexpr std::uint8_t kHardDiskWriteFailed = 3;

struct DriveState {
  std::uint8_t working_type = 0;
  std::uint8_t remembered_type = 0;
  std::uint8_t committed_type = 0;
  DiskParameterTable working_table;
  SectorImage sector{};
  std::uint8_t validation = kSectorUnreadable;
  std::uint8_t bios_status = 0;
  bool mismatch = false;
};

// What the module uses of the machine.
struct HardDiskServices {
  platform::disk::DiskService& disks;
  platform::memory::Memory& memory;
  platform::hardware::Hardware& ports;
  Screen screen;
  platform::keyboard::Keyboard& keyboard;
  // Waits about one second (the pause after the unsupported-machine message).
  std::function<void()> wait_one_second;
};

class HardDiskModule {
 public:
  explicit HardDiskModule(HardDiskServices services);

  std::uint8_t Run(HardDiskOperation operation);

  const DriveState& drive(int index) const { return drives_[index]; }

 private:
  std::uint8_t Start();
  std::uint8_t Save();
  std::uint8_t Defaults();
  // Reads the drive's information sector with the BIOS count set to 2 for the access.
  void ReadSector(int index);
  // false when the write (and its re-format retry) failed.
  bool WriteSector(int index);
  bool WriteTrackSector(std::uint8_t drive, std::uint8_t sector, std::span<std::uint8_t> bytes);
  DiskParameterTable RomTable(std::uint8_t type) const;
  void ShowWriteError(int index);

  HardDiskServices services_;
  std::optional<Model> model_;
  std::array<DriveState, 2> drives_{};
};

}  // namespace setup::pages
