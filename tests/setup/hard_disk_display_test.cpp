// What the hard-disk module shows of a drive: names, numbers in their fields, the capacity line, the
// drive box, and the information box in the main menu's preview (positions 1-based there).

#include "setup/pages/hard_disk_display.h"

#include <gtest/gtest.h>

#include "tests/setup/setup_fixture.h"
#include "tests/support/recording_front_end.h"

namespace {

using setup::pages::CapacityText;
using setup::pages::DiskParameterTable;

TEST(HardDiskDisplay, TheCapacityInTenthsOfAMegabyte) {
  static const struct {
    std::uint16_t cylinders;
    std::uint8_t heads, sectors;
    const char* shown;
  } kCases[] = {
      {615, 4, 17, "20.4"},     // 418200 / 2048 = 204.2
      {0, 0, 0, ".0"},          // type 0
      {10, 1, 11, ".1"},        // 1100 / 2048 rounds up: the last bit shifted out is set
      {1, 1, 10, ".0"},         // 100 / 2048: it is not
      {1024, 16, 63, "504.0"},  // the largest AT geometry
      {65535, 16, 63, "****.*"}, {100, 255, 255, "****.*"},  // sectors x heads x 10 passes 65535
  };
  for (const auto& c : kCases) {
    DiskParameterTable table;
    table.cylinders = c.cylinders;
    table.heads = c.heads;
    table.sectors = c.sectors;
    EXPECT_EQ(CapacityText(table), c.shown) << c.cylinders << "/" << int{c.heads} << "/" << int{c.sectors};
  }
}

TEST(HardDiskDisplay, NamesAndFields) {
  EXPECT_EQ(setup::pages::HardDiskTypeName(0), "  Nessuna         ");
  EXPECT_EQ(setup::pages::HardDiskTypeName(255), "  HDD non standard");
  EXPECT_EQ(setup::pages::HardDiskTypeName(7), "  Tipo  7         ");
  EXPECT_EQ(setup::pages::HardDiskTypeName(254), "  Tipo  254       ");
  EXPECT_EQ(setup::pages::LeftAligned(42, 5), "42   ");
  EXPECT_EQ(setup::pages::LeftAligned(1000, 3), "***");
}

TEST(HardDiskDisplay, ADriveBoxShowsTheGeometryAndTheCapacity) {
  auto machine = setup_test::MakeMachine(setup_test::ConfigWithCmos({}));
  test_support::RecordingFrontEnd front_end(*machine);
  machine->SetFrontEnd(&front_end);
  setup::Screen screen(machine->interrupts());
  DiskParameterTable table;
  table.cylinders = 615;
  table.heads = 4;
  table.sectors = 17;
  table.precompensation = 0xFFFF;
  table.landing_zone = 615;
  setup::pages::DrawDriveBox(screen, 1, 255, table, setup::BoxLine::kSingle);
  const test_support::Frame frame = front_end.Screen();
  machine->SetFrontEnd(nullptr);
  EXPECT_EQ(frame.Row(6).substr(41, 1), "\xDA");
  EXPECT_EQ(frame.Row(15).substr(76, 1), "\xD9");
  EXPECT_EQ(frame.Row(7).substr(42, 29), "  Unit\x85 2:   HDD non standard");
  EXPECT_EQ(frame.Row(8).substr(42, 34), std::string(34, '\xCD'));
  static const char* const kLines[] = {
      "  Numero dei cilindri     615     ", "  Numero delle testine    4       ",
      "  Numero dei settori      17      ", "  Cilindro di precomp.    Nullo   ",
      "  Zona di atterraggio     615     ", "  Capacit\x85 totale (MB)    20.4    ",
  };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(frame.Row(9 + i).substr(42, 34), kLines[i]);
}

TEST(HardDiskDisplay, TheMainMenuPreviewShowsTheCommittedTypes) {
  // Drive 1 type 2, drive 2 type 47 (in 1Ah); both sectors unreadable, the CMOS types stand.
  const setup_test::SetupRun run =
      setup_test::RunOnCmos({{0x12, 0x2F}, {0x1A, 47}}, "<Down><Down><Down><Down><Down><Down><Down>*").run;
  ASSERT_EQ(run.frames.size(), 9u);
  const test_support::HeadlessFrame& preview = run.frames[6];
  SCOPED_TRACE(preview.Describe());
  EXPECT_EQ(preview.At(25, 15), '\xC9');  // rows 14-17, columns 24-54, double line
  EXPECT_EQ(preview.At(55, 18), '\xBC');
  EXPECT_EQ(preview.Text(26, 16, 29), "  Unit\x85 1:   Tipo  2         ");
  EXPECT_EQ(preview.Text(26, 17, 29), "  Unit\x85 2:   Tipo  47        ");
  EXPECT_EQ(run.frames[7].At(25, 15), ' ') << run.frames[7].Describe();  // moved on: the box is gone
  EXPECT_EQ(run.frames[7].At(55, 18), ' ');
}

}  // namespace
