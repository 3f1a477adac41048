// The display, diskette and option pages: reached from the main menu in headless runs (frames with
// attributes; positions 1-based), and their commits written to CMOS by a save.

#include "setup/pages/option_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "setup/cmos_image.h"
#include "setup/settings.h"
#include "tests/setup/setup_fixture.h"
#include "tests/support/recording_front_end.h"

namespace {

using test_support::HeadlessFrame;

setup_test::SetupRun RunOnMachine(const setup_test::Registers& registers, const std::string& adapter,
                                  const std::string& keys) {
  return setup_test::RunOnCmos(registers, keys, "[video]\nadapter = \"" + adapter + "\"\n").run;
}

TEST(OptionPages, TheMonitorPageOffersTheDetectedAdapterAsItsFourthChoice) {
  static const struct {
    const char* adapter;
    const char* value_text;  // display value 3 in the page and its preview
    const char* choice;
    const char* help;
  } kCases[] = {
      {"vga", "        VGA", "       VGA    ", "seleziona VGA"},
      {"ega", "        EGA", "       EGA    ", "seleziona EGA"},
      {"mcga", "        MCGA", "       MCGA   ", "seleziona MCGA"},
      {"cga", " Display speciale", " Display speciale", "seleziona adattatori speciali"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.adapter);
    // Display bits 00: value 3, the detected adapter. Monitor, its list, up to monochrome, commit.
    const setup_test::SetupRun run =
        RunOnMachine({{0x14, 0x00}}, c.adapter, "<Down><Enter><Enter>8<Enter><Down><Enter>*");
    ASSERT_EQ(run.frames.size(), 9u);

    const HeadlessFrame& preview = run.frames[1];
    SCOPED_TRACE(preview.Describe());
    EXPECT_EQ(preview.At(28, 15), '\xDA');  // column 27, row 14, single line, without the save row
    EXPECT_EQ(preview.At(52, 17), '\xD9');
    EXPECT_EQ(preview.Text(29, 16, 23),
              std::string(c.value_text).append(23 - std::string(c.value_text).size(), ' '));
    EXPECT_EQ(preview.Attribute(29, 16), 0x0F);

    const HeadlessFrame& page = run.frames[2];
    EXPECT_EQ(page.At(29, 3), '\xDA');  // the menu box single
    EXPECT_EQ(page.At(30, 5), '\x1A');  // its entry marked
    EXPECT_EQ(page.Attribute(30, 5), 0x0F);
    EXPECT_EQ(page.Text(31, 5, 20), "     Monitor        ");
    EXPECT_EQ(page.At(28, 15), '\xC9');  // the page double, with its save row
    EXPECT_EQ(page.Attribute(29, 16), 0x70);
    EXPECT_EQ(page.Text(29, 17, 23), " ** SALVA MODIFICHE ** ");
    EXPECT_EQ(page.At(28, 18), '\xC8');
    EXPECT_EQ(page.At(54, 15), '\xDA');  // the display list beside it, four choices
    EXPECT_EQ(page.Text(55, 16, 21), "       CGA     40 col");
    EXPECT_EQ(page.Text(55, 18, 21), " Monocromatico 80 col");
    EXPECT_EQ(page.Text(55, 19, std::string(c.choice).size()), c.choice);
    EXPECT_EQ(page.At(54, 20), '\xC0');
    EXPECT_EQ(setup_test::HelpRow(page),
              "\x18 menu precedente, \x19 seleziona opzione, Invio cambia tipo di display");

    const HeadlessFrame& list = run.frames[3];
    EXPECT_EQ(list.At(54, 15), '\xC9');
    EXPECT_EQ(list.At(28, 15), '\xDA');
    EXPECT_EQ(list.Attribute(55, 19), 0x70);  // starts on the current value
    EXPECT_EQ(setup_test::HelpRow(list),
              "\x18  seleziona opzione, Invio " + std::string(c.help));  // the last: no down arrow

    const HeadlessFrame& chosen = run.frames[5];
    EXPECT_EQ(chosen.Text(29, 16, 21), " Monocromatico 80 col");
    EXPECT_EQ(chosen.At(54, 15), ' ');  // the list cleared

    const HeadlessFrame& after = run.frames[7];  // committed: the preview shows the new value
    EXPECT_EQ(after.Text(29, 16, 21), " Monocromatico 80 col");
    EXPECT_EQ(after.At(28, 15), '\xDA');
    EXPECT_EQ(after.Text(29, 18, 23), std::string(23, ' '));  // the page's save row is gone
    EXPECT_EQ(after.At(29, 3), '\xC9');
    EXPECT_EQ(after.Text(30, 5, 21), "      Monitor        ");
    EXPECT_EQ(after.Attribute(30, 5), 0x70);
  }
}

// Each page reached from the main menu, its first value changed, then left (Esc) or committed;
// the preview afterwards shows the committed value only.
TEST(OptionPages, APreviewShowsTheCommittedValuesOnly) {
  static const struct {
    const char* name;
    setup_test::Registers registers;
    int entry;
    const char* change;  // in the page
    int change_keys;
    int box_column, value_column;  // 1-based
    const char* before;
    const char* changed;
  } kCases[] = {
      {"fast boot", {{0x1B, 0x04}}, 2, "<Enter>", 1, 27, 41, "abilitato   ", "disabilitato"},
      {"shadow", {{0x1B, 0x00}}, 3, "<Enter>", 1, 27, 39, "disabilitato", "abilitato   "},
      {"auto speed", {{0x1B, 0x80}}, 4, "<Enter>", 1, 27, 41, "abilitata   ", "disabilitata"},
      {"diskette A", {{0x10, 0x40}}, 7, "<Enter><Up><Up><Enter>", 4, 29, 43, "1.44 MB", "720  KB"},
  };
  constexpr int kValueRow = 16;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto value = [&](const HeadlessFrame& frame) {
      return frame.Text(c.value_column, kValueRow, static_cast<int>(std::string(c.before).size()));
    };
    std::string to_entry;
    for (int i = 0; i < c.entry; ++i) to_entry += "<Down>";
    for (const bool commit : {false, true}) {
      SCOPED_TRACE(commit ? "committed" : "left");
      const std::string keys =
          to_entry + "<Enter>" + c.change + (commit ? "<Down><Down><Down><Enter>" : "<Esc>") + "*";
      const setup_test::SetupRun run = RunOnMachine(c.registers, "vga", keys);
      ASSERT_GE(run.frames.size(), static_cast<std::size_t>(c.entry + c.change_keys + 3));
      const HeadlessFrame& preview = run.frames[c.entry];
      SCOPED_TRACE(preview.Describe());
      EXPECT_EQ(value(preview), c.before);
      EXPECT_EQ(preview.Attribute(c.value_column, kValueRow), 0x0F);
      EXPECT_EQ(preview.At(c.box_column, 15), '\xDA');
      const HeadlessFrame& edited = run.frames[c.entry + 1 + c.change_keys];
      EXPECT_EQ(value(edited), c.changed) << edited.Describe();
      EXPECT_EQ(edited.At(c.box_column, 15), '\xC9');
      const HeadlessFrame& after = run.frames[run.frames.size() - 2];
      EXPECT_EQ(value(after), commit ? c.changed : c.before) << after.Describe();
      EXPECT_EQ(after.At(c.box_column, 15), '\xDA');
      EXPECT_EQ(after.Attribute(30, 4 + c.entry), 0x70);
    }
  }
}

// Pages run over the settings of a machine, then saved: the registers a commit changes.
class OptionPagesSave : public ::testing::Test {
 protected:
  void Start(const setup_test::Registers& registers, platform::video::Adapter adapter) {
    platform::MachineConfig config = setup_test::ConfigWithCmos(registers);
    config.adapter = adapter;
    machine_ = setup_test::MakeMachine(config);
    front_end_ = std::make_unique<test_support::RecordingFrontEnd>(*machine_);
    machine_->SetFrontEnd(front_end_.get());
    screen_ = std::make_unique<setup::Screen>(machine_->interrupts());
    setup::LoadSettings(image_, machine_->hardware(), machine_->interrupts(), NoDisk);
  }
  ~OptionPagesSave() override {
    if (machine_) machine_->SetFrontEnd(nullptr);
  }
  void RunPage(std::size_t entry, const std::string& keys) {
    front_end_->SetKeys(keys);
    setup::pages::RunOptionPage({*screen_, machine_->keyboard()}, entry, image_);
    EXPECT_EQ(front_end_->pending(), 0u);
  }
  const std::vector<std::uint8_t>& Save() {
    setup::SaveSettings(image_, machine_->hardware(), NoDisk);
    return machine_->cmos().contents();
  }
  static std::uint8_t NoDisk(setup::HardDiskOperation) { return 0; }

  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<test_support::RecordingFrontEnd> front_end_;
  std::unique_ptr<setup::Screen> screen_;
  setup::CmosImage image_;
};

TEST_F(OptionPagesSave, TheVgaChoiceWritesDisplayCodeZero) {
  Start({{0x14, 0x30}}, platform::video::Adapter::kVga);  // monochrome 80 columns
  EXPECT_EQ(image_.slots[setup::kMonitorEntry][0], setup::kMono80);
  RunPage(setup::kMonitorEntry, "<Enter><Down><Enter><Down><Enter>");
  EXPECT_EQ(image_.slots[setup::kMonitorEntry][0], setup::kOwnBios);
  EXPECT_EQ(Save()[0x14] & 0x30, 0x00);
}

TEST_F(OptionPagesSave, A720KDriveBWritesItsNibbleAndTwoDrives) {
  Start({{0x10, 0x40}, {0x14, 0x01}}, platform::video::Adapter::kVga);
  RunPage(setup::kDisketteEntry, "<Down><Enter><Down><Down><Enter><Down><Enter>");
  const auto& cmos = Save();
  EXPECT_EQ(cmos[0x10], 0x43);
  EXPECT_EQ(cmos[0x14] & 0xC1, 0x41);
}

TEST_F(OptionPagesSave, BothShadowEntriesEnabledSetBitsZeroAndOne) {
  Start({{0x1B, 0x78}}, platform::video::Adapter::kVga);  // bits 3-6 set: cleared by the write
  RunPage(setup::kShadowEntry, "<Enter><Down><Enter><Down><Enter>");
  EXPECT_EQ(Save()[0x1B], 0x03);
}

TEST_F(OptionPagesSave, ACommitFlagsTheAreaAndClearsItsErrorsALeftPageChangesNothing) {
  // Checksum bad and configuration invalid: every area's flags set at start.
  Start({{0x0E, 0x60}, {0x10, 0x40}, {0x1B, 0x04}}, platform::video::Adapter::kVga);
  RunPage(setup::kFastBootEntry, "<Enter><Esc>");
  RunPage(setup::kDisketteEntry, "<Enter><Enter><Esc>");
  EXPECT_EQ(image_.write[setup::kFastBootArea], 0);
  EXPECT_EQ(image_.checksum_bad[setup::kFastBootArea], -1);
  EXPECT_EQ(image_.write[setup::kDisketteArea], 0);
  EXPECT_EQ(image_.configuration_invalid[setup::kDisketteArea], -1);
  const std::uint8_t diskettes = machine_->cmos().contents()[0x10];
  EXPECT_EQ(Save()[0x1B] & 0x04, 0x04);  // fast boot left as it was
  EXPECT_EQ(machine_->cmos().contents()[0x10], diskettes);

  RunPage(setup::kDisketteEntry, "<Down><Down><Enter>");
  EXPECT_EQ(image_.write[setup::kDisketteArea], 1);
  EXPECT_EQ(image_.configuration_invalid[setup::kDisketteArea], 0);
  EXPECT_EQ(image_.checksum_bad[setup::kDisketteArea], 0);
  EXPECT_EQ(image_.checksum_bad[setup::kDisplayArea], -1);  // other areas keep theirs
  RunPage(setup::kAutoSpeedEntry, "<Enter><Down><Enter>");
  EXPECT_EQ(image_.write[setup::kAutoSpeedArea], 1);
  EXPECT_EQ(image_.checksum_bad[setup::kAutoSpeedArea], 0);
  EXPECT_EQ(Save()[0x1B] & 0x80, 0x80);
}

}  // namespace
