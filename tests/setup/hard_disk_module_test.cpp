/*
 * Exercises the hard-disk module directly, with image files in a temporary directory standing for
 * the drives. Start builds a machine from CMOS register 12h and the given images, runs the start
 * operation and keeps its result. The tests then look at the drive state the module holds, run
 * further operations on the same module, and read the image file again to see what reached the
 * disk. The unsupported-machine test builds its own machine and module, because it needs a changed
 * ROM word and a wait callback that counts.
 */
#include "setup/pages/hard_disk_module.h"

#include <gtest/gtest.h>

#include "tests/setup/setup_fixture.h"

namespace {

using setup::HardDiskOperation;
using setup::pages::HardDiskModule;
using setup_test::InfoSector;
using setup_test::PutSector;
using setup_test::SectorOf;

// The images are far smaller than the drive types the tests name (type 2 has 615 cylinders).
// Sector 2 of the first track is the one that matters, so 20 x 4 x 17 sectors of 512 bytes, 696320
// bytes, are enough.
constexpr int kCylinders = 20;
constexpr int kHeads = 4;
constexpr int kSectors = 17;

// Type 2 of the AT table: 615 cylinders, 4 heads, precompensation 300, landing zone 615, 17 sectors.
const std::string kType2Table("\x67\x02\x04\xFF\xFF\x2C\x01\x00\x00\x00\x00\x00\x67\x02\x11\x00", 16);

struct Drive {
  std::string image;  // empty: no image file (the drive does not answer)
  bool given = true;
};

class HardDiskModuleTest : public ::testing::Test {
 protected:
  // cmos_types: register 12h; drives: the images of 80h and 81h.
  void Start(std::uint8_t cmos_types, const std::vector<Drive>& drives,
             std::optional<std::uint8_t> count = {}, std::vector<platform::disk::HardDiskFault> faults = {}) {
    // The high half of register 12h is the type of drive 1 and the low half that of drive 2: 0x20
    // is type 2 and no second drive, 0x22 is type 2 for both.
    platform::MachineConfig config = setup_test::ConfigWithCmos({{0x12, cmos_types}});
    for (std::size_t i = 0; i < drives.size(); ++i) {
      if (!drives[i].given) continue;
      paths_[i] = dir_.Join("disk" + std::to_string(i) + ".img");
      if (!drives[i].image.empty()) dir_.WriteFile("disk" + std::to_string(i) + ".img", drives[i].image);
      config.disks.hard_disks[i] = platform::disk::HardDiskConfig{paths_[i], kCylinders, kHeads, kSectors};
    }
    config.disks.hard_disk_count = count;
    config.disks.faults = std::move(faults);
    machine_ = setup_test::MakeMachine(config);
    // Machine and module are both made anew here, so a test may call Start again, for instance
    // with the image that an earlier save produced.
    module_ = std::make_unique<HardDiskModule>(
        setup::pages::HardDiskServices{machine_->disks(), machine_->memory(), machine_->hardware(),
                                       setup::Screen(machine_->interrupts()), machine_->keyboard(), [] {}});
    start_result_ = module_->Run(HardDiskOperation::kStart);
  }

  std::string Image(int drive) const { return test_support::ReadHostFile(paths_[drive]); }

  // Members are destroyed in reverse order: the module goes before the machine whose services it
  // was given, and the directory with the images goes last.
  test_support::TempDir dir_;
  std::array<std::string, 2> paths_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<HardDiskModule> module_;
  std::uint8_t start_result_ = 0;
};

// Sectors count from 1, so the drive information lands in bytes 512 to 1023 of the image.
std::string DiskWithSector(const std::string& sector) {
  std::string image = setup_test::DiskImageBytes(kCylinders, kHeads, kSectors);
  PutSector(image, 2, sector);
  return image;
}

TEST_F(HardDiskModuleTest, AValidSectorOfTheCmosTypeIsGood) {
  Start(0x20, {{DiskWithSector(InfoSector(2, kType2Table))}});
  EXPECT_EQ(start_result_, setup::kHardDiskGood);
  EXPECT_EQ(module_->drive(0).validation, 0);
  EXPECT_EQ(module_->drive(0).committed_type, 2);
  EXPECT_EQ(module_->drive(0).working_table.cylinders, 615);
  EXPECT_EQ(module_->drive(0).working_table.precompensation, 300);
}

TEST_F(HardDiskModuleTest, ATypeThatDiffersFromCmosIsAMismatchThatTheDefaultsTake) {
  // CMOS says type 3 and the sector says type 2. Start reports the difference but keeps 3; the
  // defaults operation then puts the sector's 2 into the committed, working and remembered types
  // alike.
  Start(0x30, {{DiskWithSector(InfoSector(2, kType2Table))}});
  EXPECT_EQ(start_result_, setup::kHardDiskTypeMismatch);
  EXPECT_EQ(module_->drive(0).committed_type, 3);
  module_->Run(HardDiskOperation::kDefaults);
  EXPECT_EQ(module_->drive(0).committed_type, 2);
  EXPECT_EQ(module_->drive(0).working_type, 2);
  EXPECT_EQ(module_->drive(0).remembered_type, 2);
}

TEST_F(HardDiskModuleTest, ADamagedCheckByteOrSignatureMakesTheSectorInvalid) {
  static const struct {
    const char* name;
    std::size_t offset;
    std::uint8_t validation;
  } kCases[] = {
      {"a byte of the defect map", 0x100, 0x40},
      {"a letter of the signature", 3, 0x41},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string sector = InfoSector(2, kType2Table);
    // Flipping bit 5 moves the byte sum by 32, so it is no longer 0 modulo 256 and bit 40h is
    // reported in both cases. The second case also breaks the signature, which adds bit 01h.
    sector[c.offset] = static_cast<char>(sector[c.offset] ^ 0x20);
    Start(0x20, {{DiskWithSector(sector)}});
    EXPECT_EQ(start_result_, setup::kHardDiskSectorInvalid);
    EXPECT_EQ(module_->drive(0).validation, c.validation);
  }
}

TEST_F(HardDiskModuleTest, OnlyADefectHeaderThatDiffersStillCounts) {
  std::string sector = InfoSector(2, kType2Table);
  sector[0x2B] = 'X';
  // 'X' is 11 above 'M', so the last byte gives up 11. Without this the checksum bit would be set
  // too and hide what the header alone does.
  sector[0x1FF] = static_cast<char>(sector[0x1FF] - ('X' - 'M'));  // the sum stays 0
  Start(0x30, {{DiskWithSector(sector)}});
  EXPECT_EQ(module_->drive(0).validation, 0x02);
  EXPECT_EQ(start_result_, setup::kHardDiskTypeMismatch);  // its type was taken and compared
}

TEST_F(HardDiskModuleTest, TheWrittenSectorHasItsFixedFieldsAndTheRomTable) {
  // Type 9 has 15 heads: the control byte gets bit 3 as well as bit 5.
  const std::string before = DiskWithSector(std::string(512, '\x5A'));
  // The old sector is nothing but 5Ah, so the type can come only from CMOS and the geometry only
  // from the ROM's table for type 9.
  Start(0x90, {{before}});
  EXPECT_EQ(start_result_, setup::kHardDiskSectorInvalid);
  EXPECT_EQ(module_->Run(HardDiskOperation::kSave), 0);
  const std::string image = Image(0);
  const std::string sector = SectorOf(image, 2);
  EXPECT_EQ(sector.substr(0, 2), std::string("\x29\x00", 2));
  EXPECT_EQ(sector.substr(2, 22), "MIRDA DRIVE TYPE 009  ");
  EXPECT_EQ(sector[0x18], 9);
  // The 16-byte table starts at offset 19h with its low byte first: 900 is 0384h, stored as 84h
  // 03h. Heads follow at 1Bh, the control byte at 21h and the sectors per track at 27h.
  EXPECT_EQ(static_cast<std::uint8_t>(sector[0x19]) | static_cast<std::uint8_t>(sector[0x1A]) << 8, 900);
  EXPECT_EQ(sector[0x1B], 15);
  EXPECT_EQ(static_cast<std::uint8_t>(sector[0x21]), 0x28);  // control: defect map, more than 8 heads
  EXPECT_EQ(sector[0x27], 17);
  EXPECT_EQ(sector.substr(0x2B, 16), std::string(16, '\x5A'));  // the rest as found
  EXPECT_EQ(static_cast<std::uint8_t>(sector[0x1FE]), 0xFF);
  unsigned sum = 0;
  for (const char c : sector) sum += static_cast<std::uint8_t>(c);
  EXPECT_EQ(sum % 256, 0u);
  // Nothing else of the disk changed.
  EXPECT_EQ(image.substr(0, 512), before.substr(0, 512));
  EXPECT_EQ(image.substr(1024), before.substr(1024));
  // And the sector now reads back as valid.
  Start(0x90, {{image}});
  EXPECT_EQ(start_result_, setup::kHardDiskGood);
}

TEST_F(HardDiskModuleTest, TypeZeroAndAbsentDrivesAreNotWritten) {
  const std::string before = DiskWithSector(std::string(512, '\x11'));
  // Drive 1 has a readable but invalid sector and type 0; drive 2 has a path with no file behind
  // it. Neither makes the save fail, and neither is written.
  Start(0x00, {{before}, {"", true}});
  EXPECT_EQ(module_->drive(1).validation, setup::pages::kSectorUnreadable);
  EXPECT_EQ(module_->drive(1).bios_status, platform::disk::kStatusTimeout);
  EXPECT_EQ(module_->Run(HardDiskOperation::kSave), 0);
  EXPECT_EQ(Image(0), before);
}

TEST_F(HardDiskModuleTest, ASecondDriveTheBiosDoesNotCountIsReadAndWritten) {
  const std::string second = DiskWithSector(InfoSector(2, kType2Table));
  // The last argument makes the BIOS count one drive though two are attached. The count is checked
  // after the start and again after the save, since reading and writing both have to reach past
  // it.
  Start(0x22, {{DiskWithSector(InfoSector(2, kType2Table))}, {second}}, 1);
  EXPECT_EQ(start_result_, setup::kHardDiskGood);
  EXPECT_EQ(module_->drive(1).validation, 0);
  EXPECT_EQ(machine_->memory().BiosData(platform::memory::kHardDiskCount), 1);  // given back
  EXPECT_EQ(module_->Run(HardDiskOperation::kSave), 0);
  EXPECT_EQ(SectorOf(Image(1), 2).substr(2, 22), "MIRDA DRIVE TYPE 002  ");
  EXPECT_EQ(machine_->memory().BiosData(platform::memory::kHardDiskCount), 1);
}

TEST_F(HardDiskModuleTest, AFailedWriteReformatsTheTrackAndKeepsItsOtherSectors) {
  const std::string before = DiskWithSector(std::string(512, '\x33'));
  // The fault makes one write on the first drive fail, so the save succeeds only after the track
  // was formatted again.
  Start(0x20, {{before}}, {}, {{0, 1}});
  EXPECT_EQ(module_->Run(HardDiskOperation::kSave), 0);
  const std::string image = Image(0);
  EXPECT_EQ(SectorOf(image, 2).substr(2, 22), "MIRDA DRIVE TYPE 002  ");
  // Formatting a track loses its data, so the other 16 sectors must have been put back. Sector 2
  // is left out because it holds the new information.
  for (int sector = 1; sector <= kSectors; ++sector) {
    if (sector == 2) continue;
    EXPECT_EQ(SectorOf(image, sector), SectorOf(before, sector)) << "sector " << sector;
  }
  EXPECT_EQ(image.substr(kSectors * 512), before.substr(kSectors * 512));
}

TEST_F(HardDiskModuleTest, AWriteThatKeepsFailingShowsTheErrorBox) {
  Start(0x20, {{DiskWithSector(std::string(512, '\x33'))}}, {}, {{0, -1}});
  // The key has to be waiting before the save runs, because the error box takes one before Run
  // returns. The empty keyboard at the end shows that it was used.
  machine_->keyboard().Push({' ', 0x39});
  EXPECT_EQ(module_->Run(HardDiskOperation::kSave), setup::pages::kHardDiskWriteFailed);
  std::string row;
  for (int column = 23; column < 23 + 31; ++column)
    row += static_cast<char>(machine_->video().At(column, 12).character);
  EXPECT_EQ(row, std::string("  Unit\x85 1: Errore scrittura HDD"));
  EXPECT_TRUE(machine_->keyboard().Empty());
}

TEST_F(HardDiskModuleTest, AnUnsupportedMachineIsReported) {
  platform::MachineConfig config = setup_test::ConfigWithCmos({});
  config.rom.id_word = 0x1234;
  // The fixture's Start is bypassed, and the local module is destroyed at the end of the test,
  // before the machine it uses.
  machine_ = setup_test::MakeMachine(config);
  int waits = 0;
  HardDiskModule module({machine_->disks(), machine_->memory(), machine_->hardware(),
                         setup::Screen(machine_->interrupts()), machine_->keyboard(), [&waits] { ++waits; }});
  EXPECT_EQ(module.Run(HardDiskOperation::kStart), setup::kHardDiskUnsupported);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(machine_->video().At(0, 0).character, 'C');
}

}  // namespace
