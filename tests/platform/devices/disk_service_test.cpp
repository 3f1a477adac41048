/*
 * Exercises the interrupt 13h disk calls of a DiskService against small hard disk images in a
 * temporary folder. A test builds a DiskConfig, constructs Disks from it, and sends requests
 * through Call, which returns the registers as the service left them. Results are checked twice
 * where it matters: in the registers and buffer, and in the image file read back from the host.
 * The service and the BIOS data bytes meet in one Memory object, so drive counts, media bytes and
 * equipment bits are inspected there. Faults and drive types have to be in the configuration
 * before Disks is built.
 */
#include "platform/disk/disk_service.h"

#include <gtest/gtest.h>

#include "platform/rom/rom.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::disk::DiskConfig;
using platform::disk::DisketteType;
using platform::disk::DiskService;

constexpr std::uint8_t kCylinders = 3;
constexpr std::uint8_t kHeads = 2;
constexpr std::uint8_t kSectors = 5;
// 3 * 2 * 5 = 30 sectors, or 15360 bytes. The first factor is widened to size_t so the whole
// product is computed in that type.
constexpr std::size_t kImageSize = std::size_t{kCylinders} * kHeads * kSectors * 512;

struct Disks {
  explicit Disks(const DiskConfig& config)
      : rom(platform::rom::MakeRom({})),
        memory(rom, platform::video::Adapter::kVga),
        service(config, memory) {}

  // Register packing: AH is the function and AL the sector count, CH the cylinder and CL the
  // sector counted from 1, DH the head and DL the drive, with 80h as the first hard disk. So
  // 0x0103 in CX is cylinder 1, sector 3.
  platform::cpu::Registers Call(std::uint16_t ax, std::uint16_t cx, std::uint16_t dx,
                                std::span<std::uint8_t> buffer = {}) {
    platform::cpu::Registers regs;
    regs.ax = ax;
    regs.cx = cx;
    regs.dx = dx;
    service.Int13(regs, buffer);
    return regs;
  }

  // Fields are constructed in declaration order, and memory is built from rom and service from
  // memory, so these three must stay in this order.
  platform::rom::RomBytes rom;
  platform::memory::Memory memory;
  DiskService service;
};

class DiskServiceTest : public ::testing::Test {
 protected:
  // Keeps the image's path in path_ so that a test can read the host file afterwards. A second
  // call in one test would write to the same disk.img.
  DiskConfig OneDisk(std::string contents, std::vector<platform::disk::HardDiskFault> faults = {}) {
    path_ = dir_.WriteFile("disk.img", contents);
    DiskConfig config;
    config.hard_disks[0] = platform::disk::HardDiskConfig{path_, kCylinders, kHeads, kSectors};
    config.faults = std::move(faults);
    return config;
  }
  static std::string Numbered() {
    std::string bytes(kImageSize, '\0');
    // Every byte holds its sector's number counted from 0: bytes 8704 to 9215 are all 17. The
    // highest is 29, so the value fits a char without wrapping.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i / 512);
    return bytes;
  }

  test_support::TempDir dir_;
  std::string path_;
};

TEST_F(DiskServiceTest, SectorsAreAddressedByCylinderHeadAndSector) {
  Disks disks(OneDisk(Numbered()));
  std::array<std::uint8_t, 1024> buffer{};
  // Cylinder 1, head 1, sector 3: sector number (1 * 2 + 1) * 5 + 2 = 17; two sectors.
  const auto read = disks.Call(0x0202, 0x0103, 0x0180, buffer);
  EXPECT_FALSE(read.carry);
  EXPECT_EQ(read.ah(), 0);
  EXPECT_EQ(buffer[0], 17);
  EXPECT_EQ(buffer[1023], 18);
  buffer.fill(0xEE);
  // Cylinder 0, head 0, sector 2 is the second sector, at byte 512. The buffer holds 1024 bytes
  // but the count is one, so byte 1024 must still show its original 2.
  EXPECT_FALSE(disks.Call(0x0301, 0x0002, 0x0080, buffer).carry);
  const std::string image = test_support::ReadHostFile(path_);
  EXPECT_EQ(image.size(), kImageSize);
  EXPECT_EQ(image.substr(512, 512), std::string(512, '\xEE'));
  EXPECT_EQ(image[1024], 2);
}

TEST_F(DiskServiceTest, StatusCodes) {
  DiskConfig config = OneDisk(Numbered());
  config.hard_disks[1] =
      platform::disk::HardDiskConfig{dir_.Join("missing.img"), kCylinders, kHeads, kSectors};
  Disks disks(config);
  std::array<std::uint8_t, 512> buffer{};
  // The address cases each go one step past a limit: sectors run 1 to 5, cylinders 0 to 2 and
  // heads 0 to 1. They give status 04h, while a malformed request gives 01h and a configured drive
  // whose image is absent gives 80h.
  static const struct {
    const char* name;
    std::uint16_t ax, cx, dx;
    std::uint8_t status;
  } kCases[] = {
      {"sector 0", 0x0201, 0x0000, 0x0080, 0x04},
      {"sector past the track", 0x0201, 0x0006, 0x0080, 0x04},
      {"cylinder past the disk", 0x0201, 0x0301, 0x0080, 0x04},
      {"head past the disk", 0x0201, 0x0001, 0x0280, 0x04},
      {"no sectors", 0x0200, 0x0001, 0x0080, 0x01},
      {"a buffer too small", 0x0202, 0x0001, 0x0080, 0x01},
      {"an unknown function", 0x4700, 0x0001, 0x0080, 0x01},
      {"a drive without its image", 0x0201, 0x0001, 0x0081, 0x80},
      {"a drive without its image, ready?", 0x1000, 0x0000, 0x0081, 0x80},
      {"the first drive is ready", 0x1000, 0x0000, 0x0080, 0x00},
  };
  for (const auto& c : kCases) {
    const auto regs = disks.Call(c.ax, c.cx, c.dx, buffer);
    EXPECT_EQ(regs.ah(), c.status) << c.name;
    EXPECT_EQ(regs.carry, c.status != 0) << c.name;
  }
}

TEST_F(DiskServiceTest, TheBiosCountHidesADrive) {
  DiskConfig config = OneDisk(Numbered());
  config.hard_disks[1] = platform::disk::HardDiskConfig{path_, kCylinders, kHeads, kSectors};
  // Two drives are configured but the BIOS count starts at 1, which makes drive 81h answer 01h.
  // The service consults the count in memory at each call, so raising that byte to 2 is enough to
  // bring the drive back.
  config.hard_disk_count = 1;
  Disks disks(config);
  EXPECT_EQ(disks.memory.BiosData(platform::memory::kHardDiskCount), 1);
  EXPECT_EQ(disks.Call(0x1000, 0, 0x0081).ah(), 0x01);
  disks.memory.SetBiosData(platform::memory::kHardDiskCount, 2);
  EXPECT_EQ(disks.Call(0x1000, 0, 0x0081).ah(), 0x00);
}

TEST_F(DiskServiceTest, ParametersAndType) {
  Disks disks(OneDisk(Numbered()));
  const auto parameters = disks.Call(0x0800, 0, 0x0080);
  EXPECT_FALSE(parameters.carry);
  // Cylinder and head come back as the highest valid number, 2 and 1, because they count from 0.
  // The sector value stays 5 because sectors count from 1.
  EXPECT_EQ(parameters.ch(), kCylinders - 1);
  EXPECT_EQ(parameters.cl(), kSectors);
  EXPECT_EQ(parameters.dh(), kHeads - 1);
  EXPECT_EQ(parameters.dl(), 1);  // drives counted
  const auto type = disks.Call(0x1500, 0, 0x0080);
  EXPECT_EQ(type.ah(), 3);
  EXPECT_EQ(type.dx, kCylinders * kHeads * kSectors);
  EXPECT_EQ(disks.Call(0x1500, 0, 0x0081).ah(), 0);  // no second drive
}

TEST_F(DiskServiceTest, AWriteFaultFailsTheFirstCallsOnly) {
  // The fault entry is for the disk at index 0 and makes two writes fail.
  Disks disks(OneDisk(Numbered(), {{0, 2}}));
  std::array<std::uint8_t, 512> buffer{};
  buffer.fill(0x77);
  EXPECT_EQ(disks.Call(0x0301, 0x0001, 0x0080, buffer).ah(), 0xCC);
  EXPECT_EQ(disks.Call(0x0301, 0x0001, 0x0080, buffer).ah(), 0xCC);
  EXPECT_FALSE(disks.Call(0x0201, 0x0001, 0x0080, buffer).carry);  // reads are not affected
  // Still 0, the original content, so the failed writes left the image alone. The read also
  // overwrote the buffer, which is why it is filled again before the third write.
  EXPECT_EQ(buffer[0], 0);
  buffer.fill(0x77);
  EXPECT_EQ(disks.Call(0x0301, 0x0001, 0x0080, buffer).ah(), 0x00);
  EXPECT_EQ(test_support::ReadHostFile(path_)[0], 0x77);
}

TEST_F(DiskServiceTest, FormatFillsTheListedSectorsAndAShortImageIsNotGrown) {
  Disks disks(OneDisk(Numbered().substr(0, 4 * 512)));  // shorter than its geometry
  std::array<std::uint8_t, 512> buffer{};
  buffer.fill(0x99);
  EXPECT_FALSE(disks.Call(0x0201, 0x0005, 0x0080, buffer).carry);  // beyond the file: zeros
  EXPECT_EQ(buffer[0], 0);
  // Two-byte entries with the sector number second, so this names sectors 2 and 3. They cover
  // bytes 512 to 1535, and the sectors on either side must keep their numbers.
  std::array<std::uint8_t, 4> list = {0, 2, 0, 3};
  EXPECT_FALSE(disks.Call(0x0502, 0x0000, 0x0080, list).carry);
  const std::string image = test_support::ReadHostFile(path_);
  EXPECT_EQ(image.size(), 4u * 512);
  EXPECT_EQ(image[0], 0);
  EXPECT_EQ(image.substr(512, 1024), std::string(1024, '\0'));
  EXPECT_EQ(image[3 * 512], 3);
  // Cylinder 2 exists, but sector 6 is one past the track.
  EXPECT_EQ(disks.Call(0x0301, 0x0206, 0x0080, buffer).ah(), 0x04);  // outside the geometry
  EXPECT_EQ(test_support::ReadHostFile(path_).size(), 4u * 512);
}

TEST_F(DiskServiceTest, DisketteTypesAndMediaBytes) {
  static const struct {
    DisketteType type;
    std::uint8_t bl, ah15, media;
  } kCases[] = {
      {DisketteType::kNone, 0, 0, 0x00},  {DisketteType::k360K, 1, 1, 0x93},
      {DisketteType::k1200K, 2, 2, 0x15}, {DisketteType::k720K, 3, 2, 0x97},
      {DisketteType::k1440K, 4, 2, 0x17},
  };
  for (const auto& c : kCases) {
    DiskConfig config;
    // With drive A absent, whatever the equipment byte shows must come from drive B.
    config.diskette_a = DisketteType::kNone;
    config.diskette_b = c.type;
    Disks disks(config);
    EXPECT_EQ(disks.Call(0x0800, 0, 0x0001).bl(), c.bl);
    EXPECT_EQ(disks.Call(0x1500, 0, 0x0001).ah(), c.ah15);
    EXPECT_EQ(disks.memory.BiosData(platform::memory::kDisketteMediaB), c.media);
    const std::uint8_t equipment = disks.memory.BiosData(platform::memory::kEquipmentWord);
    // The mask keeps bit 0, diskette drives present, and bits 6 and 7, the number of drives less
    // one. A lone drive B therefore gives 01h.
    EXPECT_EQ(equipment & 0xC1, c.type == DisketteType::kNone ? 0x00 : 0x01);
  }
}

}  // namespace
