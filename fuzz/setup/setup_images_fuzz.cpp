// CMOS images and drive information sectors from outside: the first 64 bytes (or 128, when the
// input has 128 + 512 bytes or more) are the CMOS, the next 512 an information sector. Loading,
// defaults and saving must keep the checksum valid; a sector written back must validate.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/machine/machine.h"
#include "setup/cmos_access.h"
#include "setup/error_list.h"
#include "setup/pages/drive_info_sector.h"
#include "setup/settings.h"

namespace {

// Aborts in every build, where a plain assert would vanish under NDEBUG.
void Require(bool condition) {
  if (!condition) std::abort();
}

// Loads, defaults and saves in that order on one machine, then checks the CMOS bytes the machine
// really holds. The size check comes first because the checks after it index up to 2Fh.
void FuzzCmos(const std::vector<std::uint8_t>& contents) {
  platform::MachineConfig config;
  config.cmos_contents = contents;
  platform::Machine machine(config, platform::time::TimeMode::kVirtual);
  const setup::HardDiskModuleCall no_disks = [](setup::HardDiskOperation) { return std::uint8_t{0}; };
  setup::CmosImage image;
  setup::LoadSettings(image, machine.hardware(), machine.interrupts(), no_disks);
  const setup::DefaultSources sources{machine.hardware(), machine.memory(), machine.disks(), no_disks};
  setup::ApplyDefaults(image, sources);
  setup::SaveSettings(image, machine.hardware(), no_disks);
  const std::vector<std::uint8_t>& saved = machine.cmos().contents();
  Require(saved.size() == contents.size());
  unsigned sum = 0;
  // The sum of the 30 bytes is stored high byte first: thirty bytes of FFh give 7650 (1DE2h), so
  // 2Eh holds 1Dh and 2Fh holds E2h.
  for (int i = 0x10; i <= 0x2D; ++i) sum += saved[i];
  Require(saved[0x2E] == ((sum >> 8) & 0xFF) && saved[0x2F] == (sum & 0xFF));
  Require((saved[0x0E] & 0xC0) == 0);
  Require(setup::HddTypesRead(machine.hardware(), true).status == setup::kHddTypesGood);
}

void FuzzSector(const setup::pages::SectorImage& sector) {
  const std::uint8_t validation = setup::pages::ValidateDriveInfoSector(sector);
  // Only bits 0, 1 and 6 may be reported, whatever the sector holds.
  Require((validation & ~0x43) == 0);
  const setup::pages::DiskParameterTable table = setup::pages::SectorParameterTable(sector);
  const std::uint8_t type = setup::pages::SectorDriveType(sector);
  // Rebuilt from its own type and table, so both must read back unchanged.
  const setup::pages::SectorImage written = setup::pages::BuildDriveInfoSector(sector, type, table);
  Require((setup::pages::ValidateDriveInfoSector(written) & ~setup::pages::kDefectHeaderDiffers) == 0);
  Require(setup::pages::SectorDriveType(written) == type);
  Require(setup::pages::SectorParameterTable(written).cylinders == table.cylinders);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // With 512-byte sectors, 640 bytes of input give a 128-byte CMOS and a full sector; 639 give 64
  // and a full sector, and the last 63 bytes go unused.
  const std::size_t cmos_size = size >= 128 + setup::pages::kSectorSize ? 128 : 64;
  std::vector<std::uint8_t> cmos(data, data + std::min(size, cmos_size));
  cmos.resize(cmos_size, 0);
  FuzzCmos(cmos);
  setup::pages::SectorImage sector{};
  // Without this test the unsigned difference would wrap on a short input; the sector then stays
  // all zero.
  if (size > cmos_size)
    std::copy_n(data + cmos_size, std::min(size - cmos_size, sector.size()), sector.begin());
  FuzzSector(sector);
  return 0;
}
