/*
 * Keeps the state of two hard disks and carries out the numbered operations on it. Start takes the
 * types from CMOS and has ReadSector fetch each disk's information sector; the image, validation
 * and BIOS status left there are what Defaults and Save later decide by, so Start has to run
 * first. The page receives the same drive states to work on. Save writes the committed types to
 * CMOS, then brings the tables into line and writes the sectors.
 */
#include "setup/pages/hard_disk_module.h"

#include <algorithm>
#include <vector>

#include "setup/cmos_access.h"
#include "setup/keys.h"
#include "setup/pages/hard_disk_display.h"
#include "setup/pages/hard_disk_page.h"
#include "setup/pages/rom_drive_types.h"
#include "setup/rom_addresses.h"

namespace setup::pages {

namespace {

constexpr std::uint8_t kFirstDrive = 0x80;
constexpr std::uint8_t kInfoSector = 2;
constexpr std::uint8_t kPartitionSector = 1;
// BIOS statuses of a drive or controller that is absent or not ready: such a drive is not written.
constexpr std::array<std::uint8_t, 3> kAbsentStatuses = {platform::disk::kStatusBadCommand,
                                                         platform::disk::kStatusControllerFailure,
                                                         platform::disk::kStatusTimeout};

// The BIOS count of hard disks set to 2 for one access, so that a second drive the BIOS does not
// count is addressed too; the old count comes back however the access ends.
class BothDrivesCounted {
 public:
  explicit BothDrivesCounted(platform::memory::Memory& memory)
      : memory_(memory),
        saved_(memory.ReadByte(platform::memory::kBiosDataSegment, platform::memory::kHardDiskCount)) {
    memory_.WriteByte(platform::memory::kBiosDataSegment, platform::memory::kHardDiskCount, 2);
  }
  ~BothDrivesCounted() {
    memory_.WriteByte(platform::memory::kBiosDataSegment, platform::memory::kHardDiskCount, saved_);
  }
  // A copy would put the old count back at its own end, while the first object still needs the
  // count at 2.
  BothDrivesCounted(const BothDrivesCounted&) = delete;
  BothDrivesCounted& operator=(const BothDrivesCounted&) = delete;

 private:
  platform::memory::Memory& memory_;
  std::uint8_t saved_;
};

// The function goes in AH and the drive in DL; AL and DH stay 0. Function 10h on the first drive
// gives AX = 1000h and DX = 0080h.
platform::cpu::Registers DiskCall(std::uint8_t function, std::uint8_t drive) {
  platform::cpu::Registers regs;
  regs.ax = static_cast<std::uint16_t>(function << 8);
  regs.dx = drive;
  return regs;
}

// Cylinder 0, head 0: CH = 0, CL = sector, DH = 0.
platform::cpu::Registers SectorCall(std::uint8_t function, std::uint8_t drive, std::uint8_t sector) {
  platform::cpu::Registers regs = DiskCall(function, drive);
  // AL = 1 asks for a single sector: function 02h gives AX = 0201h.
  regs.ax = static_cast<std::uint16_t>(function << 8 | 1);
  regs.cx = sector;
  return regs;
}

}  // namespace

HardDiskModule::HardDiskModule(HardDiskServices services) : services_(std::move(services)) {}

// The two views differ in their source: the summary shows the working types, the information box
// the committed ones. Both end with result 0.
std::uint8_t HardDiskModule::Run(HardDiskOperation operation) {
  switch (operation) {
    case HardDiskOperation::kStart:
      return Start();
    case HardDiskOperation::kSave:
      return Save();
    case HardDiskOperation::kDefaults:
      return Defaults();
    case HardDiskOperation::kSummary:
      for (int index = 0; index < 2; ++index) {
        const std::uint8_t type = drives_[index].working_type;
        DrawDriveBox(services_.screen, index, type,
                     TableOfType(services_.memory, drives_[index].working_table, type), BoxLine::kSingle);
      }
      break;
    case HardDiskOperation::kInformation:
      DrawInformationBox(services_.screen, drives_[0].committed_type, drives_[1].committed_type);
      break;
    case HardDiskOperation::kPage:
      return HardDiskPage({services_.screen, services_.keyboard, services_.memory}, drives_);
  }
  return 0;
}

std::uint8_t HardDiskModule::Start() {
  model_ = FindModel(services_.memory.ReadWord(kRomSegment, kIdWordOffset));
  if (!model_) {
    services_.screen.Print("Comando non supportato da questa macchina.");
    services_.wait_one_second();
    return kHardDiskUnsupported;
  }
  const HddTypes types = HddTypesRead(services_.ports, model_->types_in_cmos);
  const std::array<std::uint8_t, 2> cmos_types = {types.drive1, types.drive2};
  // Both drives get their CMOS types before a disk is touched, so the types are set even when a
  // sector cannot be read.
  for (int index = 0; index < 2; ++index) {
    DriveState& drive = drives_[index];
    drive.working_type = drive.remembered_type = drive.committed_type = cmos_types[index];
    drive.mismatch = false;
  }
  for (int index = 0; index < 2; ++index) {
    DriveState& drive = drives_[index];
    ReadSector(index);
    // A usable sector supplies the working table, but its type is only compared: the CMOS type
    // stays in force until Defaults takes over the sector's.
    if (SectorUsable(drive.validation)) {
      drive.working_table = SectorParameterTable(drive.sector);
      drive.mismatch = SectorDriveType(drive.sector) != cmos_types[index];
    }
  }
  // A mismatch on either drive is reported ahead of an invalid sector on the other.
  if (drives_[0].mismatch || drives_[1].mismatch) return kHardDiskTypeMismatch;
  // kSectorUnreadable is FFh and so contains both tested bits; it has to be excluded first, or an
  // absent drive would count as invalid. A validation of 41h is reported, while 02h alone, the
  // defect-map header, is not.
  for (const DriveState& drive : drives_) {
    if (drive.validation != kSectorUnreadable && (drive.validation & (kSignatureDiffers | kSumNotZero)) != 0)
      return kHardDiskSectorInvalid;
  }
  return kHardDiskGood;
}

// Function 10h asks whether the drive is ready, and the read follows only if it is. Each path
// stores the BIOS status, which Save uses to tell an absent drive.
void HardDiskModule::ReadSector(int index) {
  DriveState& drive = drives_[index];
  const auto number = static_cast<std::uint8_t>(kFirstDrive + index);
  BothDrivesCounted counted(services_.memory);
  platform::cpu::Registers ready = DiskCall(0x10, number);
  services_.disks.Int13(ready, {});
  if (ready.carry) {
    drive.validation = kSectorUnreadable;
    drive.bios_status = ready.ah();
    return;
  }
  platform::cpu::Registers read = SectorCall(0x02, number, kInfoSector);
  services_.disks.Int13(read, drive.sector);
  drive.bios_status = read.ah();
  // The buffer is validated only after a successful read, since its contents mean nothing after a
  // failed one.
  drive.validation = read.carry ? kSectorUnreadable : ValidateDriveInfoSector(drive.sector);
}

DiskParameterTable HardDiskModule::RomTable(std::uint8_t type) const {
  return RomDriveType(services_.memory, type);
}

std::uint8_t HardDiskModule::Save() {
  // Without a recognised model the flag is false, and the empty model_ is not dereferenced.
  HddTypesWrite(services_.ports, model_ && model_->types_in_cmos, drives_[0].committed_type,
                drives_[1].committed_type);
  // WriteSector builds its sector from working_table, so the table has to match the committed type
  // first: zeros for type 0, the ROM's table for 1 to 254. Type 255 keeps the table it has.
  for (DriveState& drive : drives_) {
    if (drive.committed_type == 0) {
      drive.working_table = {};
    } else if (drive.committed_type != kUserDefinedType) {
      drive.working_table = RomTable(drive.committed_type);
    }
  }
  std::uint8_t result = 0;
  for (int index = 0; index < 2; ++index) {
    const DriveState& drive = drives_[index];
    // Only the three absent statuses and type 0 skip a drive. Another status, even one from a
    // failed read, still lets the sector be written.
    const bool absent =
        std::find(kAbsentStatuses.begin(), kAbsentStatuses.end(), drive.bios_status) != kAbsentStatuses.end();
    if (absent || drive.committed_type == 0) continue;
    // A failure on one drive does not stop the other; the result is 3 if either write failed.
    if (!WriteSector(index)) {
      ShowWriteError(index);
      result = kHardDiskWriteFailed;
    }
  }
  return result;
}

// Writes one sector at cylinder 0, head 0, so bytes has to hold 512 bytes.
bool HardDiskModule::WriteTrackSector(std::uint8_t drive, std::uint8_t sector,
                                      std::span<std::uint8_t> bytes) {
  platform::cpu::Registers write = SectorCall(0x03, drive, sector);
  services_.disks.Int13(write, bytes);
  return !write.carry;
}

// Tries a plain write first and formats the track only when that fails. The count stays at 2 for
// the whole sequence, through each early return.
bool HardDiskModule::WriteSector(int index) {
  DriveState& drive = drives_[index];
  const auto number = static_cast<std::uint8_t>(kFirstDrive + index);
  SectorImage sector = BuildDriveInfoSector(drive.sector, drive.committed_type, drive.working_table);
  BothDrivesCounted counted(services_.memory);
  platform::cpu::Registers ready = DiskCall(0x10, number);
  services_.disks.Int13(ready, {});
  if (ready.carry) return false;
  if (WriteTrackSector(number, kInfoSector, sector)) return true;

  // Re-format the track and write it again. The drive's other sectors of this track (the
  // partition sector first of all) are read before and written back after, so that only the
  // information sector changes.
  platform::cpu::Registers parameters = DiskCall(0x08, number);
  services_.disks.Int13(parameters, {});
  if (parameters.carry) return false;
  // The low six bits of CL are the highest sector number; the upper two belong to the cylinder. CL
  // = D1h gives 11h, 17 sectors.
  const int track_sectors = parameters.cl() & 0x3F;
  // Sector s is kept at index s - 1, as sectors count from 1. The information sector's place stays
  // unused.
  std::vector<SectorImage> kept(static_cast<std::size_t>(track_sectors));
  for (int s = 1; s <= track_sectors; ++s) {
    if (s == kInfoSector) continue;
    platform::cpu::Registers read = SectorCall(0x02, number, static_cast<std::uint8_t>(s));
    services_.disks.Int13(read, kept[static_cast<std::size_t>(s - 1)]);
    // This return comes before the format, so the track still holds its old contents.
    if (read.carry && s == kPartitionSector) return false;
  }
  // Two bytes for each sector, a flag and its number, in rising order: 17 sectors give 0, 1, 0, 2
  // and so on to 0, 17, 34 bytes in all.
  std::vector<std::uint8_t> layout;
  for (int s = 1; s <= drive.working_table.sectors; ++s) {
    layout.push_back(0);  // a good sector
    layout.push_back(static_cast<std::uint8_t>(s));
  }
  platform::cpu::Registers format = DiskCall(0x05, number);
  format.ax = static_cast<std::uint16_t>(0x0500 | drive.working_table.sectors);
  services_.disks.Int13(format, layout);
  if (format.carry) return false;
  for (int s = 1; s <= track_sectors; ++s) {
    if (s == kInfoSector) continue;
    if (!WriteTrackSector(number, static_cast<std::uint8_t>(s), kept[static_cast<std::size_t>(s - 1)]))
      return false;
  }
  // The information sector goes last, after the others are back in place, and its write decides
  // the result.
  return WriteTrackSector(number, kInfoSector, sector);
}

void HardDiskModule::ShowWriteError(int index) {
  Screen& screen = services_.screen;
  screen.DrawBox(22, 11, 56, 14, BoxLine::kDouble);
  screen.SetCursorPos(23, 12);
  screen.Print(index == 0 ? "  Unità 1: " : "  Unità 2: ");
  screen.Print("Errore scrittura HDD");
  screen.SetCursorPos(23, 13);
  // Print takes no attribute, so the cells are painted bright before the text goes over them.
  screen.PaintCells(TextWidth("  - Premere un tasto - "), kBright);
  screen.Print("  - Premere un tasto - ");
  GetKey(services_.keyboard);
}

// Works from the validation stored by ReadSector and does not touch the disk. An unreadable drive
// becomes type 0, with remembered_type set to 1; a usable sector's type goes into all three
// fields. A sector that was read but is not usable, such as one with validation 41h, leaves the
// types as they are.
std::uint8_t HardDiskModule::Defaults() {
  for (DriveState& drive : drives_) {
    if (drive.validation == kSectorUnreadable) {
      drive.working_type = drive.committed_type = 0;
      drive.remembered_type = 1;
    } else if (SectorUsable(drive.validation)) {
      drive.working_type = drive.remembered_type = drive.committed_type = SectorDriveType(drive.sector);
    }
  }
  return 0;
}

}  // namespace setup::pages
