// Whole runs of setup through the headless contract, on profiles with a CMOS image.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "setup/cmos_image.h"
#include "setup/settings.h"
#include "tests/setup/setup_fixture.h"
#include "tests/support/child_process.h"

namespace {

using test_support::HeadlessFrame;

const std::string kProfile = setup_test::CmosProfile();

std::string Bytes(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The key script is just "*", so the first frame is the screen as it stood before any key was
// read. CMOS problems must therefore be listed without any input.
TEST(SetupRun, ADeadBatteryShowsTheErrorListWithTheQuestion) {
  test_support::TempDir dir;  // no cmos.bin: the battery died
  const setup_test::SetupRun run = setup_test::RunSetupHeadless(dir, kProfile, "*");
  ASSERT_GE(run.frames.size(), 1u);
  const HeadlessFrame& list = run.frames[0];
  SCOPED_TRACE(list.Describe());
  EXPECT_EQ(list.Text(1, 1, 13), "SETUP Utility");
  EXPECT_EQ(list.Attribute(1, 1), 0x0F);
  EXPECT_EQ(list.At(1, 2), '\xDA');    // the outer frame
  // At, Text and Attribute count from 1, while the remarks beside the box's corners count from 0:
  // column 15, row 4 is At(16, 5), and column 63, row 19 is At(64, 20).
  EXPECT_EQ(list.At(16, 5), '\xC9');   // the box, double line, column 15, row 4
  EXPECT_EQ(list.At(64, 20), '\xBC');  // to column 63, row 19
  EXPECT_EQ(list.Text(19, 7, 34), "     !!!! Errore(i) rilevati !!!!!");
  // 8Fh is bright white 0Fh with the blink bit 80h. The two ends are checked, columns 19 and 63,
  // which are 45 columns apart counting both.
  EXPECT_EQ(list.Attribute(19, 7), 0x8F);
  EXPECT_EQ(list.Attribute(63, 7), 0x8F);  // over 45 columns
  EXPECT_EQ(list.Text(19, 8, 23), "\x04 Checksum non corretto");
  EXPECT_EQ(list.Attribute(19, 8), 0x0F);
  EXPECT_EQ(list.Text(19, 9, 26), "\x04 Real-time non alimentato");
  EXPECT_EQ(list.Text(19, 19, 41), "Configura i valori di default ? ( S / N )");
  // The question starts in column 19 and its S is the 35th character, hence column 53; the N is
  // the 39th, column 57.
  EXPECT_EQ(list.Attribute(53, 19), 0x70);  // " S " selected
  EXPECT_EQ(list.Attribute(57, 19), 0x0F);
  EXPECT_EQ(list.Text(1, 24, 75),
            "\x1A seleziona opzione, Invio configura valore di default, Esc uscita dal menu");
  EXPECT_FALSE(std::filesystem::exists(dir.Join("cmos.bin")));  // nothing was saved
}

// Two runs cover the two forms of the list: one with a time problem alone, where Enter must do
// nothing, and one with the question, where the arrows move the choice. Frame n is the screen
// after n keys.
TEST(SetupRun, TheQuestionsChoiceMovesAndOnlyTimeProblemsShowEsc) {
  test_support::TempDir dir;
  // Bit 04h of register 0Eh reports the invalid time. The checksum has to be valid here, since a
  // checksum problem would bring the question back.
  dir.WriteFile("cmos.bin", Bytes(setup_test::CmosContents({{0x0E, 0x04}}, true)));
  const setup_test::SetupRun time_only = setup_test::RunSetupHeadless(dir, kProfile, "<Enter><Esc>*");
  ASSERT_GE(time_only.frames.size(), 3u);
  const HeadlessFrame& list = time_only.frames[0];
  EXPECT_EQ(list.Text(19, 8, 18), "\x04 Ora non corretta") << list.Describe();
  EXPECT_EQ(list.Text(19, 19, 10), "          ");  // no question
  EXPECT_EQ(list.Text(1, 24, 20), "Esc uscita dal menu ");
  EXPECT_EQ(time_only.frames[1].Text(19, 8, 18), "\x04 Ora non corretta");  // Enter did not close it

  // This folder has no cmos.bin, so the list comes up with its question as in the dead-battery
  // test.
  test_support::TempDir dead;
  const setup_test::SetupRun no = setup_test::RunSetupHeadless(dead, kProfile, "<Right><Left>N*");
  ASSERT_GE(no.frames.size(), 3u);
  EXPECT_EQ(no.frames[1].Attribute(57, 19), 0x70);  // " N " selected
  EXPECT_EQ(no.frames[1].Attribute(53, 19), 0x0F);
  // The help line follows the choice: on " N " it shows the left arrow, and Enter leaves instead
  // of setting the defaults.
  EXPECT_EQ(no.frames[1].Text(1, 24, 40), "\x1B seleziona opzione, Invio uscita dal me");
  EXPECT_EQ(no.frames[2].Attribute(53, 19), 0x70);  // Left: " S " again
}

// Each frame is checked against the number of keys read before it. The keys move the selection
// through entries 1, 2, 1, 0 and 0 again, and entry n stands in row 4 + n, so after two keys row 6
// is highlighted.
TEST(SetupRun, TheMainMenuShowsItsEightEntriesAndMovesTheSelection) {
  test_support::TempDir dir;
  // Registers that are all zero sum to zero, which matches the stored sum, so the menu opens
  // without an error list.
  dir.WriteFile("cmos.bin", Bytes(setup_test::CmosContents({}, true)));
  const setup_test::SetupRun run = setup_test::RunSetupHeadless(dir, kProfile, "<Down>2<Up>8<Up>*");
  ASSERT_EQ(run.frames.size(), 7u);           // one before each key, and the end
  const HeadlessFrame& menu = run.frames[0];  // no error list: CMOS is sound
  SCOPED_TRACE(menu.Describe());
  static const char* const kLabels[] = {
      "      Uscita         ", "      Monitor        ", "     Fast boot       ", "    Shadow  RAM      ",
      "     Auto speed      ", "   Real-time clock   ", "    Disco fisso      ", "     Dischetti       "};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(menu.Text(30, 4 + i, 21), kLabels[i]);
    EXPECT_EQ(menu.Attribute(30, 4 + i), i == 0 ? 0x70 : 0x0F);
  }
  // The labels fill columns 30 to 50 and rows 4 to 11; the frame's corners lie one cell outside
  // them.
  EXPECT_EQ(menu.At(29, 3), '\xC9');
  EXPECT_EQ(menu.At(51, 12), '\xBC');
  EXPECT_EQ(menu.Text(1, 24, 49), "\x19  seleziona funzione, Invio uscita dal programma");
  EXPECT_EQ(run.frames[2].Attribute(30, 6), 0x70);  // Down, then "2"
  EXPECT_EQ(run.frames[2].Attribute(30, 4), 0x0F);
  // The first entry offered the down arrow alone; an entry with neighbours on both sides offers
  // both arrows.
  EXPECT_EQ(run.frames[2].Text(1, 24, 6), "\x18\x19 sel");
  EXPECT_EQ(run.frames[4].Attribute(30, 4), 0x70);  // Up, then "8"
  EXPECT_EQ(run.frames[5].Attribute(30, 4), 0x70);  // Up on entry 0 changes nothing
  EXPECT_TRUE(run.frames[6].is_exit);
  EXPECT_EQ(run.status, 0);
}

TEST(SetupRun, LeavingWithStarOrEscKeepsTheImageByteForByte) {
  // Enter takes the defaults and "*" leaves; Esc closes the list, Esc opens the exit page and its
  // second choice leaves without saving.
  for (const char* keys : {"<Enter>*", "<Down><Esc><Esc><Down><Enter>"}) {
    SCOPED_TRACE(keys);
    test_support::TempDir dir;
    // A checksum problem: the defaults are taken, but nothing is saved.
    std::vector<std::uint8_t> cmos =
        setup_test::CmosContents({{0x0E, 0x40}, {0x10, 0x40}, {0x1B, 0x83}}, false);
    // The compare at the end covers all 128 bytes, so a write that cut the file to 64 bytes or
    // changed the A5h filling would fail as well.
    cmos.resize(128, 0xA5);  // a 128-byte image keeps its upper half
    dir.WriteFile("cmos.bin", Bytes(cmos));
    const setup_test::SetupRun run = setup_test::RunSetupHeadless(dir, kProfile, keys);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir.ReadFile("cmos.bin"), Bytes(cmos));
  }
}

// Drive C is the folder c beside the profile, so c/SETUP.VER is the file setup finds in the root
// of C.
TEST(SetupRun, TheTitleFileTakesTheTitlesPlace) {
  static const struct {
    const char* file;
    const char* row;
  } kCases[] = {
      {"Versione 2.1 - Mirda Italia", "Versione 2.1 - Mirda Italia"},
      {"", ""},  // an empty file leaves the bright row empty
  };
  for (const auto& c : kCases) {
    test_support::TempDir dir;
    dir.WriteFile("cmos.bin", Bytes(setup_test::CmosContents({}, true)));
    dir.WriteFile("c/SETUP.VER", c.file);
    const setup_test::SetupRun run = setup_test::RunSetupHeadless(dir, kProfile, "*");
    ASSERT_FALSE(run.frames.empty());
    const HeadlessFrame& menu = run.frames[0];
    const std::string row = c.row;
    // All 80 columns are compared, padded with blanks, so a remnant of the built-in title behind a
    // shorter one would show. For the empty file the row must be 80 blanks.
    EXPECT_EQ(menu.Text(1, 1, 80), row + std::string(80 - row.size(), ' ')) << menu.Describe();
    EXPECT_EQ(menu.Attribute(1, 1), 0x0F);
    EXPECT_EQ(menu.Attribute(80, 1), 0x0F);
    EXPECT_EQ(menu.At(1, 2), '\xDA');  // the frame is not disturbed
  }
}

TEST(SetupRun, AnInformationSectorOfAnotherTypeIsListedAndTheDefaultsTakeIt) {
  test_support::TempDir dir;
  // The high half of register 12h is the type of the first hard disk, here 3, while the
  // information sector written below says 2. That mismatch is the one problem the list has to
  // show.
  dir.WriteFile("cmos.bin", Bytes(setup_test::CmosContents({{0x12, 0x30}}, true)));
  // 20 x 4 x 17 is 1360 sectors, or 696320 bytes; the geometry in the profile has to be the same.
  std::string disk = setup_test::DiskImageBytes(20, 4, 17);
  setup_test::PutSector(disk, 2, setup_test::InfoSector(2, std::string(16, '\x01')));
  dir.WriteFile("c.img", disk);
  const std::string profile =
      std::string(kProfile) + "[hard_disks.0]\nimage = \"c.img\"\ncylinders = 20\nheads = 4\nsectors = 17\n";
  const setup_test::SetupRun run = setup_test::RunSetupHeadless(dir, profile, "<Enter>*");
  ASSERT_GE(run.frames.size(), 2u);
  const HeadlessFrame& list = run.frames[0];
  EXPECT_EQ(list.Text(19, 8, 18), "\x04 HDD non corretto") << list.Describe();
  EXPECT_EQ(list.Text(19, 19, 31), "Configura i valori di default ?");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.ReadFile("c.img"), disk);  // leaving with "*" writes nothing
}

// With no cmos.bin the error list appears, Enter answers it, and the next read finds the script
// empty. The run still has to write its exit frame.
TEST(SetupRun, AKeyScriptThatRunsOutEndsWith125) {
  test_support::TempDir dir;
  const setup_test::SetupRun run = setup_test::RunSetupHeadless(dir, kProfile, "<Enter>");
  EXPECT_EQ(run.status, 125);
  ASSERT_FALSE(run.frames.empty());
  EXPECT_TRUE(run.frames.back().is_exit);
}

// Debian's nvramtool computes the sum of 10h-2Dh itself and compares it with the stored one.
TEST(SetupRun, NvramtoolAgreesWithTheSavedChecksum) {
  test_support::TempDir dir;
  // The contents start without a valid sum: register 10h holds 44h but the sum bytes are zero. A
  // sum that nvramtool accepts must therefore come from SaveSettings.
  platform::MachineConfig config =
      setup_test::ConfigWithCmos({{0x0E, 0xC0}, {0x10, 0x44}, {0x30, 0x00}, {0x31, 0x3C}}, false);
  config.cmos_image = dir.Join("cmos.bin");
  auto machine = setup_test::MakeMachine(config);
  setup::CmosImage image;
  // Answers 0 to every operation, as the test has no hard disks to ask about.
  const setup::HardDiskModuleCall no_disks = [](setup::HardDiskOperation) { return std::uint8_t{0}; };
  setup::LoadSettings(image, machine->hardware(), machine->interrupts(), no_disks);
  // Differs from the 44h loaded from CMOS, so the value read back proves that the save took place:
  // 1.44 MB is code 4 in the high half and 720 KB is code 3 in the low half, giving 43h.
  image.slots[setup::kDisketteEntry] = {setup::k1440K, setup::k720K};
  // The area's write flag is raised along with its slots before saving, as taking the defaults
  // does for every area.
  image.write[setup::kDisketteArea] = 1;
  setup::SaveSettings(image, machine->hardware(), no_disks);
  // SaveCmosImage returns a message, and an empty one means success.
  ASSERT_EQ(machine->SaveCmosImage(), "");
  const std::string saved = dir.ReadFile("cmos.bin");
  ASSERT_EQ(saved.size(), 64u);

  const std::optional<test_support::ChildResult> good = setup_test::NvramtoolReadDiskettes(dir, saved);
  // The skip comes after the assertions on the save itself, so those are still checked where the
  // tool is missing.
  if (!good) GTEST_SKIP() << "nvramtool (coreboot-utils) is not installed";
  EXPECT_EQ(good->status, 0) << good->err;
  EXPECT_EQ(good->out, "diskettes = 0x43\n");
  EXPECT_EQ(good->err.find("checksum is bad"), std::string::npos) << good->err;

  std::string broken = saved;
  // Changes the stored sum by one and leaves the summed registers as they were, so the tool's
  // complaint can come from the sum alone.
  broken[0x2F] = static_cast<char>(broken[0x2F] ^ 1);
  // The result is dereferenced directly because the call above has already found the tool.
  EXPECT_NE(setup_test::NvramtoolReadDiskettes(dir, broken)->err.find("checksum is bad"), std::string::npos);
}

}  // namespace
