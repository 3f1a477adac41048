/*
 * Answers interrupt 13h from host image files and a table of diskette types, leaving status and
 * results in the registers. The constructor opens the images and publishes the drive count, media
 * states and equipment bits in the BIOS data area. Int13 then splits by DL: diskette calls only
 * describe the configured types, while hard-disk calls check the published count, then whether the
 * image is open, before they reach Transfer or Format. Those two return a BIOS status, which Fail
 * turns into AH and the carry flag.
 */
#include "platform/disk/disk_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::disk {

namespace {

constexpr std::uint8_t kFirstHardDisk = 0x80;
// Function 15h answers.
constexpr std::uint8_t kNoDrive = 0x00;
constexpr std::uint8_t kDisketteWithoutChangeLine = 0x01;
constexpr std::uint8_t kDisketteWithChangeLine = 0x02;
constexpr std::uint8_t kFixedDisk = 0x03;

// Media state bytes 0040:0090/0091 as the BIOS leaves them after a disk was read: bits 0-2 the
// state (3 = 360 KB medium in a 360 KB drive, 5 = 1.2 MB in a 1.2 MB drive, 7 = another drive),
// bit 4 established, bits 6-7 the data rate.
std::uint8_t MediaState(DisketteType type) {
  // For example, 93h is state 3, the established bit 10h and rate bits 80h; 17h is state 7 and the
  // established bit with rate bits 0.
  switch (type) {
    case DisketteType::kNone:
      return 0x00;
    case DisketteType::k360K:
      return 0x93;
    case DisketteType::k1200K:
      return 0x15;
    case DisketteType::k720K:
      return 0x97;
    case DisketteType::k1440K:
      return 0x17;
  }
  return 0x00;
}

// The drive type function 08h reports in BL.
std::uint8_t CmosDriveType(DisketteType type) {
  // These numbers do not follow the order of DisketteType (1.2 MB is 2 here and 720 KB is 3), so a
  // cast would not do.
  switch (type) {
    case DisketteType::kNone:
      return 0;
    case DisketteType::k360K:
      return 1;
    case DisketteType::k1200K:
      return 2;
    case DisketteType::k720K:
      return 3;
    case DisketteType::k1440K:
      return 4;
  }
  return 0;
}

// Maximum cylinder, head and sector numbers of a drive type, for function 08h.
struct DisketteGeometry {
  // Cylinders and heads count from 0 and sectors from 1, so {39, 1, 9} stands for 40 cylinders, 2
  // heads and 9 sectors.
  std::uint8_t cylinders, heads, sectors;
};
DisketteGeometry GeometryOf(DisketteType type) {
  switch (type) {
    case DisketteType::k360K:
      return {39, 1, 9};
    case DisketteType::k720K:
      return {79, 1, 9};
    case DisketteType::k1200K:
      return {79, 1, 15};
    case DisketteType::k1440K:
      return {79, 1, 18};
    case DisketteType::kNone:
      break;
  }
  return {0, 0, 0};
}

// Serves success too: kStatusOk puts 0 in AH, clears the carry and returns false.
bool Fail(cpu::Registers& regs, std::uint8_t status) {
  regs.set_ah(status);
  regs.carry = status != kStatusOk;
  return regs.carry;
}

}  // namespace

// The descriptor is closed by DiskService's destructor and not by this struct, so a copy would
// share it without owning it.
struct DiskService::HardDisk {
  HardDiskConfig config;
  int fd = -1;  // -1: the drive does not answer
  bool writable = false;
  int failing_writes = 0;  // -1: every one

  std::uint32_t SectorCount() const {
    // Widened to unsigned 32 bits first: the largest geometry, 65535 * 255 * 255 = 4261413375,
    // fits there but would overflow a signed int.
    return std::uint32_t{config.cylinders} * config.heads * config.sectors;
  }
};

DiskService::DiskService(const DiskConfig& config, memory::Memory& memory)
    : memory_(memory), diskettes_{config.diskette_a, config.diskette_b}, hard_disks_(2) {
  std::uint8_t given = 0;
  for (std::size_t i = 0; i < hard_disks_.size(); ++i) {
    if (!config.hard_disks[i]) continue;
    ++given;
    HardDisk& disk = hard_disks_[i];
    disk.config = *config.hard_disks[i];
    disk.fd = ::open(disk.config.image.c_str(), O_RDWR | O_CLOEXEC);
    disk.writable = disk.fd >= 0;
    // An image the host denies for writing is opened again for reading. The writable flag was set
    // from the first attempt and stays false, so the drive answers and reads, but its writes end
    // in a write fault.
    if (disk.fd < 0 && errno == EACCES) disk.fd = ::open(disk.config.image.c_str(), O_RDONLY | O_CLOEXEC);
  }
  for (const HardDiskFault& fault : config.faults) {
    // Faults for other disk numbers are ignored, and a later entry for the same disk replaces an
    // earlier one.
    if (fault.hard_disk >= 0 && fault.hard_disk < 2)
      hard_disks_[fault.hard_disk].failing_writes = fault.calls;
  }
  // A configured count wins over the number of images, so a drive can be counted and still time
  // out because it has no image.
  memory_.SetBiosData(memory::kHardDiskCount, config.hard_disk_count.value_or(given));
  memory_.SetBiosData(memory::kDisketteMediaA, MediaState(diskettes_[0]));
  memory_.SetBiosData(memory::kDisketteMediaB, MediaState(diskettes_[1]));
  const int diskette_count = (diskettes_[0] != DisketteType::kNone) + (diskettes_[1] != DisketteType::kNone);
  // The mask clears bits 0, 6 and 7 before they are rebuilt: two diskette drives give 01h | 40h =
  // 41h, one gives 01h and none leaves them 0.
  std::uint8_t equipment = memory_.BiosData(memory::kEquipmentWord) & 0x3E;
  if (diskette_count > 0) equipment = static_cast<std::uint8_t>(equipment | 0x01 | (diskette_count - 1) << 6);
  memory_.SetBiosData(memory::kEquipmentWord, equipment);
}

DiskService::~DiskService() {
  for (const HardDisk& disk : hard_disks_) {
    if (disk.fd >= 0) ::close(disk.fd);
  }
}

void DiskService::Int13(cpu::Registers& regs, std::span<std::uint8_t> buffer) {
  if (regs.dl() >= kFirstHardDisk) {
    HardDiskCall(regs, buffer);
  } else {
    DisketteCall(regs);
  }
}

void DiskService::DisketteCall(cpu::Registers& regs) const {
  // A drive number past the second is treated as no drive, so function 08h answers it with zero
  // geometry instead of an error.
  const DisketteType type = regs.dl() < diskettes_.size() ? diskettes_[regs.dl()] : DisketteType::kNone;
  switch (regs.ah()) {
    case 0x08: {
      const DisketteGeometry g = GeometryOf(type);
      regs.bx = static_cast<std::uint16_t>((regs.bx & 0xFF00) | CmosDriveType(type));
      // The highest cylinder is 79, so CH holds it whole and CL needs no high bits: a 1.44 MB
      // drive gives 4F12h.
      regs.cx = static_cast<std::uint16_t>(g.cylinders << 8 | g.sectors);
      const int count = (diskettes_[0] != DisketteType::kNone) + (diskettes_[1] != DisketteType::kNone);
      regs.dx = static_cast<std::uint16_t>(g.heads << 8 | count);
      Fail(regs, kStatusOk);
      break;
    }
    case 0x15:
      // AH carries a drive type here and not a status; going through Fail would set the carry for
      // types 01h and 02h.
      regs.carry = false;
      regs.set_ah(type == DisketteType::kNone   ? kNoDrive
                  : type == DisketteType::k360K ? kDisketteWithoutChangeLine
                                                : kDisketteWithChangeLine);
      break;
    default:
      Fail(regs, kStatusBadCommand);
      break;
  }
}

void DiskService::HardDiskCall(cpu::Registers& regs, std::span<std::uint8_t> buffer) {
  const std::size_t index = regs.dl() - kFirstHardDisk;
  // Read from the data area on each call, so a change to that byte decides which drives exist from
  // the next call on.
  const std::uint8_t counted = memory_.BiosData(memory::kHardDiskCount);
  if (index >= hard_disks_.size() || index >= counted) {
    if (regs.ah() == 0x15) {  // asking is allowed for any number
      regs.set_ah(kNoDrive);
      regs.carry = false;
      return;
    }
    Fail(regs, kStatusBadCommand);
    return;
  }
  HardDisk& disk = hard_disks_[index];
  const bool answers = disk.fd >= 0;
  switch (regs.ah()) {
    case 0x02:
    case 0x03:
      // A drive without an open image is turned away here, so Transfer and Format can use the
      // descriptor without checking it.
      Fail(regs, answers ? Transfer(disk, regs, buffer, regs.ah() == 0x03) : kStatusTimeout);
      break;
    case 0x05:
      Fail(regs, answers ? Format(disk, regs, buffer) : kStatusTimeout);
      break;
    case 0x08: {
      if (!answers) {
        Fail(regs, kStatusTimeout);
        break;
      }
      const std::uint16_t max_cylinder = static_cast<std::uint16_t>(disk.config.cylinders - 1);
      // The cylinder has 10 bits: the low eight go to CH and the top two to bits 6-7 of CL. With
      // 1024 cylinders and 17 sectors the maximum is 3FFh, which gives CH = FFh, CL = C0h | 11h =
      // D1h.
      regs.cx = static_cast<std::uint16_t>((max_cylinder & 0xFF) << 8 | (max_cylinder >> 8 & 0x03) << 6 |
                                           (disk.config.sectors & 0x3F));
      regs.dx = static_cast<std::uint16_t>((disk.config.heads - 1) << 8 | counted);
      Fail(regs, kStatusOk);
      break;
    }
    case 0x10:
      Fail(regs, answers ? kStatusOk : kStatusTimeout);
      break;
    case 0x15:
      regs.carry = false;
      if (!answers) {
        regs.set_ah(kNoDrive);
        break;
      }
      regs.set_ah(kFixedDisk);
      // The 32-bit sector count is split with its high word in CX: 615 * 4 * 17 = 41820 gives CX =
      // 0 and DX = A35Ch.
      regs.cx = static_cast<std::uint16_t>(disk.SectorCount() >> 16);
      regs.dx = static_cast<std::uint16_t>(disk.SectorCount() & 0xFFFF);
      break;
    default:
      Fail(regs, kStatusBadCommand);
      break;
  }
}

std::uint8_t DiskService::Transfer(HardDisk& disk, cpu::Registers& regs, std::span<std::uint8_t> buffer,
                                   bool write) {
  const std::uint32_t count = regs.al();
  // This check is what keeps the transfer and the zero fill below inside the buffer.
  if (count == 0 || buffer.size() < count * kSectorSize) return kStatusBadCommand;
  // Bits 6-7 of CL become bits 8-9 of the cylinder: CH = 2Ch and CL = 41h give 256 + 44 = 300,
  // with sector 1.
  const std::uint32_t cylinder = regs.ch() | (regs.cl() & 0xC0u) << 2;
  const std::uint32_t head = regs.dh();
  const std::uint32_t sector = regs.cl() & 0x3Fu;
  const HardDiskConfig& g = disk.config;
  if (cylinder >= g.cylinders || head >= g.heads || sector == 0 || sector > g.sectors) {
    return kStatusSectorNotFound;
  }
  // Sectors count from 1, hence the subtraction. With 4 heads and 17 sectors, cylinder 2, head 1,
  // sector 5 is (2 * 4 + 1) * 17 + 5 - 1 = 157.
  const std::uint32_t first = (cylinder * g.heads + head) * g.sectors + sector - 1;
  // A run may cross into the next head or cylinder, but it must end within the disk.
  if (first + count > disk.SectorCount()) return kStatusSectorNotFound;
  if (write) {
    // Comes after the address checks, so a call refused for its address does not use up a fault. A
    // negative count is not decremented and so never runs out.
    if (disk.failing_writes != 0) {
      if (disk.failing_writes > 0) --disk.failing_writes;
      return kStatusWriteFault;
    }
    if (!disk.writable) return kStatusWriteFault;
  }
  const off_t offset = static_cast<off_t>(first) * kSectorSize;
  const std::size_t size = count * kSectorSize;
  const ssize_t done =
      write ? ::pwrite(disk.fd, buffer.data(), size, offset) : ::pread(disk.fd, buffer.data(), size, offset);
  if (done < 0) return write ? kStatusWriteFault : kStatusControllerFailure;
  // A short read means that the image ends early; the rest of the requested bytes become zeros,
  // and any buffer space past them is left alone.
  if (!write) std::fill(buffer.begin() + done, buffer.begin() + static_cast<std::ptrdiff_t>(size), 0);
  if (write && static_cast<std::size_t>(done) != size) return kStatusWriteFault;
  regs.set_al(static_cast<std::uint8_t>(count));
  return kStatusOk;
}

std::uint8_t DiskService::Format(HardDisk& disk, const cpu::Registers& regs,
                                 std::span<const std::uint8_t> list) {
  const std::uint32_t cylinder = regs.ch() | (regs.cl() & 0xC0u) << 2;
  const std::uint32_t head = regs.dh();
  const HardDiskConfig& g = disk.config;
  if (cylinder >= g.cylinders || head >= g.heads) return kStatusSectorNotFound;
  if (!disk.writable) return kStatusWriteFault;
  const std::array<std::uint8_t, kSectorSize> zeros{};
  // The list holds a (flag, number) pair per sector of the new track layout.
  for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
    // The number alone decides the place, so the pairs may come in any interleaved order; the flag
    // byte is not used.
    const std::uint32_t sector = list[i + 1];
    if (sector == 0 || sector > g.sectors) continue;  // an identifier the image has no place for
    const off_t offset =
        static_cast<off_t>((cylinder * g.heads + head) * g.sectors + sector - 1) * kSectorSize;
    // A failure ends the call at once, and sectors zeroed before it stay zeroed.
    if (::pwrite(disk.fd, zeros.data(), zeros.size(), offset) != static_cast<ssize_t>(zeros.size()))
      return kStatusWriteFault;
  }
  return kStatusOk;
}

}  // namespace platform::disk
