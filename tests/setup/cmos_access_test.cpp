/*
 * Checks how the setup code reads and writes the CMOS registers of an emulated machine: the
 * checksum, the clock, the hard disk types, and the loading and saving of the settings. Tests seed
 * registers through ConfigWithCmos, build a machine, call the setup code on its hardware and
 * compare the raw registers or the decoded result. Settings travel in a CmosImage: LoadSettings
 * fills it, edits go into its slots and write flags, and SaveSettings writes the flagged areas.
 * Hard disk work goes through a callback, which the tests supply as a lambda.
 */
#include "setup/cmos_access.h"

#include <gtest/gtest.h>

#include <functional>

#include "setup/settings.h"
#include "tests/setup/setup_fixture.h"

namespace {

using setup::CmosImage;
using setup_test::ConfigWithCmos;
using setup_test::MakeMachine;
using setup_test::Registers;

// 2Eh holds the high byte, so 12h and 34h are read as 1234h.
std::uint16_t StoredChecksum(const std::vector<std::uint8_t>& cmos) {
  return static_cast<std::uint16_t>(cmos[0x2E] << 8 | cmos[0x2F]);
}

// Adds registers 10h to 2Dh. They are 30 bytes, at most 1DE2h together, so the sum fits 16 bits.
// 0Eh lies outside, so its status bits can change without a new checksum.
std::uint16_t SumOfChecksummed(const std::vector<std::uint8_t>& cmos) {
  unsigned sum = 0;
  for (int i = 0x10; i <= 0x2D; ++i) sum += cmos[i];
  return static_cast<std::uint16_t>(sum);
}

TEST(CmosAccess, ChecksumIsStoredHighByteFirstAndClearsTheChecksumBit) {
  Registers before = {{0x0E, 0xC0}, {0x10, 0x46}};
  for (std::uint8_t i = 0x11; i <= 0x22; ++i) before[i] = 0xFF;  // 18 x FFh + 46h = 1234h
  // The false seeds the registers without a matching checksum, so the one found below was stored
  // by CmosUpdateChecksum.
  auto machine = MakeMachine(ConfigWithCmos(before, false));
  EXPECT_EQ(setup::CmosUpdateChecksum(machine->hardware()), 0x80);  // status D
  const auto& cmos = machine->cmos().contents();
  EXPECT_EQ(cmos[0x2E], 0x12);
  EXPECT_EQ(cmos[0x2F], 0x34);
  EXPECT_EQ(cmos[0x0E], 0x80);
}

TEST(CmosAccess, ReadClockTakesTheMachineClockInBcd) {
  platform::MachineConfig config = ConfigWithCmos({});
  config.start_time = {1994, 6, 15, 23, 59, 7, 0};
  auto machine = MakeMachine(config);
  const setup::ClockSnapshot snapshot = setup::ReadClock(machine->hardware());
  // The order is seconds, minutes, hours, weekday, day, month and year. Wednesday is 4, so Sunday
  // counts as 1.
  EXPECT_EQ(snapshot, (setup::ClockSnapshot{0x07, 0x59, 0x23, 0x04, 0x15, 0x06, 0x94}));  // a Wednesday
}

// Each writer on its registers: only its bits change and the checksum stays valid.
TEST(CmosAccess, AreaWritersChangeOnlyTheirBits) {
  using Writer = void (*)(const CmosImage&, platform::hardware::Hardware&);
  // In each case before seeds the registers, prepare fills a new image, and after names the
  // registers with an expected value of their own; the others must keep what they had.
  static const struct {
    const char* name;
    Registers before;
    std::function<void(CmosImage&)> prepare;
    Writer writer;
    // Memory sizes go low byte first, unlike the checksum: 640 KB is 0280h, stored as 80h in 15h
    // and 02h in 16h.
    Registers after;
  } kCases[] = {
      {"diskettes 720 KB and 1.2 MB swap codes 2 and 3",
       {{0x14, 0xFF}},
       [](CmosImage& i) {
         // In 10h drive A has the high nibble; 3 there is 720 KB and 2 is 1.2 MB, so 32h. From
         // FFh, register 14h keeps bits 1, 4 and 5, which is 32h, and gains 41h for drives present
         // and two of them, so 73h.
         i.slots[setup::kDisketteEntry] = {setup::k720K, setup::k1200K};
       },
       setup::WriteDiskettes,
       {{0x10, 0x32}, {0x14, 0x73}}},
      {"diskette B 720 KB alone",
       {{0x14, 0x00}},
       [](CmosImage& i) {
         // Drive B alone still counts as two drives, so 14h gets 41h.
         i.slots[setup::kDisketteEntry] = {setup::kNoDiskette, setup::k720K};
       },
       setup::WriteDiskettes,
       {{0x10, 0x03}, {0x14, 0x41}}},
      {"both diskettes none clear bits 0, 6 and 7",
       {{0x10, 0x44}, {0x14, 0xFF}},
       [](CmosImage& i) {
         i.slots[setup::kDisketteEntry] = {setup::kNoDiskette, setup::kNoDiskette};
       },
       setup::WriteDiskettes,
       {{0x10, 0x00}, {0x14, 0x32}}},
      {"a code above 1.44 MB is written as none",
       {},
       [](CmosImage& i) {
         i.slots[setup::kDisketteEntry] = {9, setup::k1440K};
       },
       setup::WriteDiskettes,
       {{0x10, 0x04}, {0x14, 0x41}}},
      {"display of its own BIOS is code 00",
       {{0x14, 0xFF}},
       [](CmosImage& i) { i.slots[setup::kMonitorEntry][0] = setup::kOwnBios; },
       setup::WriteDisplay,
       {{0x14, 0xC3}}},
      {"display CGA 40 is code 01",
       {},
       [](CmosImage& i) { i.slots[setup::kMonitorEntry][0] = setup::kCga40; },
       setup::WriteDisplay,
       {{0x14, 0x10}}},
      {"display monochrome is code 11",
       {},
       [](CmosImage& i) { i.slots[setup::kMonitorEntry][0] = setup::kMono80; },
       setup::WriteDisplay,
       {{0x14, 0x30}}},
      {"fast boot on clears bits 3-6",
       {{0x1B, 0x78}},
       [](CmosImage& i) { i.slots[setup::kFastBootEntry][0] = 1; },
       setup::WriteFastBoot,
       {{0x1B, 0x04}}},
      {"both shadows on",
       {{0x1B, 0xFC}},
       [](CmosImage& i) {
         // Bits 0 and 1 are the two shadows. Bits 3 to 6 are cleared as with fast boot, while bits
         // 2 and 7, fast boot and automatic speed, stay: FCh becomes 87h.
         i.slots[setup::kShadowEntry] = {1, 1};
       },
       setup::WriteShadow,
       {{0x1B, 0x87}}},
      {"automatic speed on",
       {{0x1B, 0x05}},
       [](CmosImage& i) { i.slots[setup::kAutoSpeedEntry][0] = 1; },
       setup::WriteAutoSpeed,
       {{0x1B, 0x85}}},
      {"no coprocessor clears bits 1-3",
       {{0x14, 0xFF}},
       [](CmosImage& i) { i.coprocessor_present = 0; },
       setup::WriteCoprocessor,
       {{0x14, 0xF1}}},
      {"a coprocessor sets bit 1",
       {},
       [](CmosImage& i) { i.coprocessor_present = 1; },
       setup::WriteCoprocessor,
       {{0x14, 0x02}}},
      {"memory: 640 KB base, the extended size found, option nibble 3",
       {{0x1C, 0xA5}},
       [](CmosImage& i) { i.extended_memory_kb = 0x0C00; },
       setup::WriteMemory,
       {{0x1C, 0xA3}, {0x15, 0x80}, {0x16, 0x02}, {0x17, 0x00}, {0x18, 0x0C}}},
      {"tail: alarm bytes that are not BCD cleared, reserved registers cleared",
       {{0x01, 0x5A}, {0x03, 0x23}, {0x05, 0xC0}, {0x11, 0x55}, {0x1E, 0xAA}, {0x2B, 0xAA}, {0x2C, 0x11}},
       [](CmosImage&) {},
       setup::WriteCommonTail,
       {{0x01, 0x00}, {0x03, 0x23}, {0x05, 0x00}, {0x11, 0x00}, {0x1E, 0x00}, {0x2B, 0x00}, {0x2C, 0x11}}},
      {"tail after a bad checksum clears 2Ch and 2Dh too",
       {{0x2C, 0x11}, {0x2D, 0x22}},
       [](CmosImage& i) { i.checksum_bad_overall = -1; },
       setup::WriteCommonTail,
       {{0x2C, 0x00}, {0x2D, 0x00}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto machine = MakeMachine(ConfigWithCmos(c.before));
    CmosImage image;
    c.prepare(image);
    c.writer(image, machine->hardware());
    // The same seeds again, so a register that a writer changes without being named in after fails
    // the comparison.
    const std::vector<std::uint8_t> expected_base = setup_test::CmosContents(c.before, false);
    const auto& cmos = machine->cmos().contents();
    for (int index = 0; index < 0x2E; ++index) {
      const auto reg = static_cast<std::uint8_t>(index);
      const std::uint8_t expected = c.after.count(reg) != 0 ? c.after.at(reg) : expected_base[reg];
      EXPECT_EQ(cmos[reg], expected) << "register " << std::hex << index;
    }
    EXPECT_EQ(StoredChecksum(cmos), SumOfChecksummed(cmos));
  }
}

TEST(CmosAccess, HardDiskTypesAboveFourteenGoToTheirOwnRegisters) {
  // Register 12h has one nibble per drive. Types up to 14 fit there; a higher one is written as
  // Fh, and 19h and 1Ah hold the full numbers in either case. So 47 and 14 give FEh in 12h, with
  // 47 in 19h and 14 in 1Ah.
  static const struct {
    std::uint8_t drive1, drive2;
    std::uint8_t types, reg19, reg1a;
  } kCases[] = {
      {47, 14, 0xFE, 47, 14},
      {14, 47, 0xEF, 14, 47},
      {2, 0, 0x20, 2, 0},
      {255, 15, 0xFF, 255, 15},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << int{c.drive1} << " and " << int{c.drive2});
    auto machine = MakeMachine(ConfigWithCmos({{0x0E, 0x40}, {0x10, 0x40}}));
    EXPECT_EQ(setup::HddTypesWrite(machine->hardware(), true, c.drive1, c.drive2), setup::kHddTypesGood);
    const auto& cmos = machine->cmos().contents();
    EXPECT_EQ(cmos[0x12], c.types);
    EXPECT_EQ(cmos[0x19], c.reg19);
    EXPECT_EQ(cmos[0x1A], c.reg1a);
    EXPECT_EQ(cmos[0x0E], 0x40);  // not touched
    EXPECT_EQ(StoredChecksum(cmos), SumOfChecksummed(cmos));
    const setup::HddTypes read = setup::HddTypesRead(machine->hardware(), true);
    EXPECT_EQ(read.drive1, c.drive1);
    EXPECT_EQ(read.drive2, c.drive2);
    EXPECT_EQ(read.status, setup::kHddTypesGood);
  }
}

TEST(CmosAccess, HardDiskTypesWithABadChecksumAreStillReturned) {
  auto machine = MakeMachine(ConfigWithCmos({{0x12, 0x30}}, false));
  // 30h in 12h reads as type 3 for drive 1; the bad checksum shows only in the status.
  const setup::HddTypes read = setup::HddTypesRead(machine->hardware(), true);
  EXPECT_EQ(read.drive1, 3);
  EXPECT_EQ(read.status, setup::kHddTypesChecksumMismatch);
  // With false the read reports no types in CMOS, and the write below leaves register 12h as it
  // was.
  EXPECT_EQ(setup::HddTypesRead(machine->hardware(), false).status, setup::kHddTypesNotInCmos);
  EXPECT_EQ(setup::HddTypesWrite(machine->hardware(), false, 1, 1), setup::kHddTypesNotInCmos);
  EXPECT_EQ(machine->cmos().contents()[0x12], 0x30);
}

TEST(CmosAccess, LoadSettingsDecodesTheRegisters) {
  static const struct {
    // Bits 4 and 5 of 14h give the display. The nibbles of 10h give the drives: 23h is 1.2 MB and
    // 720 KB, 14h is 360 KB and 1.44 MB, and 5Fh holds two codes above 4, which are read as none.
    Registers registers;
    std::uint16_t display, diskette_a, diskette_b;
  } kCases[] = {
      {{{0x14, 0x00}, {0x10, 0x23}}, setup::kOwnBios, setup::k1200K, setup::k720K},
      {{{0x14, 0x10}, {0x10, 0x14}}, setup::kCga40, setup::k360K, setup::k1440K},
      {{{0x14, 0x30}, {0x10, 0x5F}}, setup::kMono80, setup::kNoDiskette, setup::kNoDiskette},
  };
  for (const auto& c : kCases) {
    auto machine = MakeMachine(ConfigWithCmos(c.registers));
    CmosImage image;
    setup::LoadSettings(image, machine->hardware(), machine->interrupts(),
                        [](setup::HardDiskOperation) { return 0; });
    EXPECT_EQ(image.slots[setup::kMonitorEntry][0], c.display);
    EXPECT_EQ(image.slots[setup::kDisketteEntry][0], c.diskette_a);
    EXPECT_EQ(image.slots[setup::kDisketteEntry][1], c.diskette_b);
    // Loading flags these two areas itself, so the next save writes the memory and coprocessor
    // found in the machine without any edit.
    EXPECT_EQ(image.write[setup::kMemoryArea], 1);
    EXPECT_EQ(image.write[setup::kCoprocessorArea], 1);
  }
}

TEST(CmosAccess, LoadSettingsTurnsTheDiagnosticBitsIntoFlags) {
  // 85h in 1Bh has bit 0 for the first shadow, bit 2 for fast boot and bit 7 for automatic speed;
  // 30h and 31h give 1C00h, low byte first.
  auto machine = MakeMachine(ConfigWithCmos({{0x0E, 0xFF}, {0x1B, 0x85}, {0x30, 0x00}, {0x31, 0x1C}}));
  CmosImage image;
  setup::LoadSettings(
      image, machine->hardware(), machine->interrupts(), [](setup::HardDiskOperation operation) {
        return operation == setup::HardDiskOperation::kStart ? setup::kHardDiskTypeMismatch : 0;
      });
  EXPECT_EQ(image.time_invalid_time, -1);
  EXPECT_EQ(image.time_invalid_date, -1);
  EXPECT_EQ(image.hard_disk_init_failed, -1);
  EXPECT_EQ(image.memory_size_wrong, -1);
  EXPECT_EQ(image.clock_lost_power, -1);
  for (const std::int8_t flag : image.checksum_bad) EXPECT_EQ(flag, -1);
  EXPECT_EQ(image.configuration_invalid[setup::kDisketteArea], -1);
  EXPECT_EQ(image.hard_disk_status, setup::kHardDiskTypeMismatch);
  EXPECT_EQ(image.extended_memory_kb, 0x1C00);
  EXPECT_EQ(image.slots[setup::kFastBootEntry][0], 1);
  EXPECT_EQ(image.slots[setup::kAutoSpeedEntry][0], 1);
  EXPECT_EQ(image.slots[setup::kShadowEntry][0], 1);
  EXPECT_EQ(image.slots[setup::kShadowEntry][1], 0);
  EXPECT_EQ(image.coprocessor_present, 1);  // the default machine has one, whatever CMOS says
}

TEST(CmosAccess, SaveWritesOnlyFlaggedAreasAndClearsTheLostPowerBit) {
  auto machine =
      MakeMachine(ConfigWithCmos({{0x0E, 0x80}, {0x1B, 0x00}, {0x14, 0x30}, {0x30, 0x00}, {0x31, 0x0C}}));
  CmosImage image;
  setup::LoadSettings(image, machine->hardware(), machine->interrupts(),
                      [](setup::HardDiskOperation) { return 0; });
  image.slots[setup::kFastBootEntry][0] = 1;  // edited but not committed: stays
  image.slots[setup::kMonitorEntry][0] = setup::kOwnBios;
  // A changed slot reaches CMOS only when its area is flagged, which is why fast boot above stays
  // off.
  image.write[setup::kDisplayArea] = 1;
  int saves = 0;
  setup::SaveSettings(image, machine->hardware(), [&saves](setup::HardDiskOperation operation) {
    saves += operation == setup::HardDiskOperation::kSave;
    return 0;
  });
  // A reference to the live registers, so the callback of the second save reads the current bytes
  // through it.
  const auto& cmos = machine->cmos().contents();
  EXPECT_EQ(cmos[0x0E], 0x00);
  EXPECT_EQ(cmos[0x1B], 0x00);
  EXPECT_EQ(cmos[0x14] & 0x30, 0x00);
  EXPECT_EQ(cmos[0x14] & 0x02, 0x02);  // the coprocessor found
  // LoadSettings flagged the memory area, so the 0C00h it found in 30h and 31h is written to 17h
  // and 18h.
  EXPECT_EQ(cmos[0x17], 0x00);
  EXPECT_EQ(cmos[0x18], 0x0C);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(StoredChecksum(cmos), SumOfChecksummed(cmos));

  // A flagged hard disk is saved last, after the common tail has left a valid checksum.
  image.write[setup::kHardDiskArea] = 1;
  // Set inside the callback, so it tells the state at the moment of the call and not after
  // SaveSettings has returned.
  bool checksum_valid_at_hard_disk_save = false;
  setup::SaveSettings(image, machine->hardware(), [&](setup::HardDiskOperation operation) {
    saves += operation == setup::HardDiskOperation::kSave;
    checksum_valid_at_hard_disk_save = StoredChecksum(cmos) == SumOfChecksummed(cmos);
    return 0;
  });
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(checksum_valid_at_hard_disk_save);
}

}  // namespace
