/*
 * Checks what setup does before its menu: which ROM versions and machines it accepts, and how the
 * error list turns flagged CMOS problems into defaults. Refusals are tested through whole headless
 * runs. The error list is tested one level lower: Load fills a CmosImage from a machine's
 * registers, Show queues keys and runs ErrorList on that same machine, and the tests then look at
 * the image's flags and slots, the screen and the keys left over. Load has to come before Show,
 * which uses the machine Load creates.
 */
#include "setup/startup.h"

#include <gtest/gtest.h>

#include "setup/error_list.h"
#include "setup/settings.h"
#include "tests/setup/setup_fixture.h"

namespace {

using setup::CmosImage;

// The cases fit a comparison character by character with "1.10": "2.00" passes on its first digit,
// and "1.1 " fails because a blank, 20h, sorts below the digit 0, 30h.
TEST(SetupStartup, TheRomVersionIsTheReferenceOrLater) {
  static const struct {
    const char* version;
    bool accepted;
  } kCases[] = {
      {"1.10", true}, {"1.11", true}, {"2.00", true}, {"1.09", false}, {"0.20", false}, {"1.1 ", false},
  };
  for (const auto& c : kCases) {
    // Holds the four characters without a terminator, which is why they are copied one by one.
    std::array<std::uint8_t, 4> version{};
    for (int i = 0; i < 4; ++i) version[i] = static_cast<std::uint8_t>(c.version[i]);
    EXPECT_EQ(setup::RomVersionAccepted(version), c.accepted) << c.version;
  }
}

// Each refusal must come before the CMOS contents are judged: the first frame is the message, not
// the error list, and one key then ends the program.
TEST(SetupStartup, RefusedMachinesShowTheirMessageAndLeaveCmosAlone) {
  static const struct {
    const char* setting;
    const char* row_11;  // from column 8 (1-based)
    const char* row_12;  // from column 18
  } kCases[] = {
      {"rom.id_word = 4660", "IL PROGRAMMA NON E' DESIGNATO PER QUESTO SISTEMA",
       "PREMERE UN TASTO PER USCIRE"},
      {"rom.version = \"1.09\"", "VERRSIONE ROM BIOS NON CORRETTA, PREMERE UN TASTO PER USCIRE", ""},
      {"cpu.mode = \"v86\"", "ESECUZIONE IMPOSSIBILE IN MODO PROTETTO/VIRTUALE 8086",
       "PREMERE UN TASTO PER USCIRE"},
      {"cpu.mode = \"protected\"", "ESECUZIONE IMPOSSIBILE IN MODO PROTETTO/VIRTUALE 8086",
       "PREMERE UN TASTO PER USCIRE"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.setting);
    test_support::TempDir dir;
    // These contents would be reported if setup got as far as checking them: the 30 bytes 10h-2Dh
    // sum to 0A8Ch, while the stored sum reads 5A5Ah.
    const std::string cmos(64, '\x5A');
    dir.WriteFile("cmos.bin", cmos);
    // The setting goes first because a TOML key after a table header belongs to that table.
    // Appended through CmosProfile, it would land under [cmos].
    const std::string profile =
        std::string(c.setting) + "\n[drives.C]\npath = \"c\"\ncreate = true\n[cmos]\nimage = \"cmos.bin\"\n";
    const setup_test::SetupRun run = setup_test::RunSetupHeadless(dir, profile, "x");
    // One frame before the key and one at the exit, so a single key is enough to leave.
    ASSERT_EQ(run.frames.size(), 2u);
    const test_support::HeadlessFrame& message = run.frames[0];
    const std::string row_11 = c.row_11;
    EXPECT_EQ(message.Text(8, 11, static_cast<int>(row_11.size())), row_11) << message.Describe();
    const std::string row_12 = c.row_12;
    // The ROM version message carries the prompt in row 11 itself, so its case has no text to
    // compare in row 12.
    if (!row_12.empty()) {
      EXPECT_EQ(message.Text(18, 12, static_cast<int>(row_12.size())), row_12);
    }
    // A refusal still counts as a normal end.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir.ReadFile("cmos.bin"), cmos);
  }
}

class ErrorListTest : public ::testing::Test {
 protected:
  void Load(const setup_test::Registers& registers, bool valid_checksum = true) {
    machine_ = setup_test::MakeMachine(setup_test::ConfigWithCmos(registers, valid_checksum));
    setup::LoadSettings(image_, machine_->hardware(), machine_->interrupts(), hard_disk_);
  }
  // The keys are queued before ErrorList starts, since the call does not return while the list is
  // open. When something is flagged, the keys must include one that closes the list.
  void Show(std::initializer_list<platform::keyboard::Key> keys) {
    for (const auto& key : keys) machine_->keyboard().Push(key);
    setup::Screen screen(machine_->interrupts());
    const setup::DefaultSources sources{machine_->hardware(), machine_->memory(), machine_->disks(),
                                        hard_disk_};
    setup::ErrorList(image_, screen, machine_->keyboard(), sources);
  }
  std::string Text(int column, int row, int length) const {
    std::string text;
    for (int i = 0; i < length; ++i)
      text += static_cast<char>(machine_->video().At(column + i, row).character);
    return text;
  }

  int defaults_ = 0;
  // Takes the place of the hard-disk module: it answers 0 to every operation and counts the
  // requests for defaults, so a test can tell whether the defaults were applied.
  setup::HardDiskModuleCall hard_disk_ = [this](setup::HardDiskOperation operation) -> std::uint8_t {
    if (operation == setup::HardDiskOperation::kDefaults) ++defaults_;
    return 0;
  };
  std::unique_ptr<platform::Machine> machine_;
  CmosImage image_;
};

// Each key is its ASCII character and its PC scan code.
const platform::keyboard::Key kEnter{13, 0x1C};
const platform::keyboard::Key kEsc{27, 0x01};
const platform::keyboard::Key kNo{'N', 0x31};
const platform::keyboard::Key kOther{'x', 0x2D};

TEST_F(ErrorListTest, NothingFlaggedShowsNothing) {
  Load({});
  // This key is bait: if ErrorList waited for input it would be consumed, and the queue would be
  // empty afterwards.
  machine_->keyboard().Push(kOther);
  Show({});
  EXPECT_FALSE(machine_->keyboard().Empty());  // no key was read
  // The box's corner would stand here; the machine's video counts columns and rows from 0.
  EXPECT_EQ(machine_->video().At(15, 4).character, ' ');
}

TEST_F(ErrorListTest, OnlyTimeProblemsWaitForEscWithoutAQuestion) {
  Load({{0x0E, 0x04}});
  Show({kOther, kEnter, kNo, kEsc});
  EXPECT_TRUE(machine_->keyboard().Empty());  // every key up to Esc was read and ignored
  // A raised flag in the image is -1, not 1. It stays raised because leaving the list repairs
  // nothing.
  EXPECT_EQ(image_.time_invalid_time, -1);
  EXPECT_EQ(defaults_, 0);
}

TEST_F(ErrorListTest, EscOnTheQuestionAppliesNothing) {
  // With every register in 10h-2Dh zero, the stored zero sum matches in fact. The checksum problem
  // comes from bit 40h of register 0Eh alone.
  Load({{0x0E, 0x40}}, false);
  Show({kEsc});
  EXPECT_EQ(defaults_, 0);
  EXPECT_EQ(image_.checksum_bad[setup::kFastBootArea], -1);
  EXPECT_EQ(image_.write[setup::kFastBootArea], 0);
}

TEST_F(ErrorListTest, AnsweringNoLeavesEveryFlag) {
  // 60h raises two problems at once, 40h for the checksum and 20h for the configuration.
  Load({{0x0E, 0x60}}, false);
  Show({kNo, kEnter});
  EXPECT_EQ(defaults_, 0);
  for (const std::int8_t flag : image_.checksum_bad) EXPECT_EQ(flag, -1);
  EXPECT_EQ(image_.configuration_invalid[setup::kDisplayArea], -1);
  for (const std::uint8_t write : {image_.write[setup::kFastBootArea], image_.write[setup::kDisplayArea]})
    EXPECT_EQ(write, 0);
}

TEST_F(ErrorListTest, AnsweringYesAppliesTheDefaults) {
  // Register 10h starts with no diskettes and 1Bh with 83h, both different from what the defaults
  // give, so the values read after the save show that it replaced them.
  Load({{0x0E, 0x60}, {0x1B, 0x83}, {0x14, 0x30}, {0x10, 0x00}, {0x30, 0x00}, {0x31, 0x0C}}, false);
  // Enter alone is enough because " S " is selected when the list opens.
  Show({kEnter});
  EXPECT_EQ(defaults_, 1);
  EXPECT_EQ(image_.slots[setup::kFastBootEntry][0], 1);
  EXPECT_EQ(image_.slots[setup::kShadowEntry][0], 0);
  EXPECT_EQ(image_.slots[setup::kShadowEntry][1], 0);
  EXPECT_EQ(image_.slots[setup::kAutoSpeedEntry][0], 0);
  EXPECT_EQ(image_.slots[setup::kMonitorEntry][0], setup::kOwnBios);  // a VGA has its option ROM
  EXPECT_EQ(image_.slots[setup::kDisketteEntry][0], setup::k1440K);   // drive 0's type, function 08h
  EXPECT_EQ(image_.slots[setup::kDisketteEntry][1], setup::kNoDiskette);
  EXPECT_EQ(image_.coprocessor_present, 1);
  for (const std::int8_t flag : image_.checksum_bad) EXPECT_EQ(flag, 0);
  for (const std::int8_t flag : image_.configuration_invalid) EXPECT_EQ(flag, 0);
  // Taking the defaults marks every area for writing, not just those whose values changed.
  for (const std::uint8_t write : image_.write) EXPECT_EQ(write, 1);

  // Saved, the defaults reach CMOS with a valid checksum.
  setup::SaveSettings(image_, machine_->hardware(), hard_disk_);
  const auto& cmos = machine_->cmos().contents();
  EXPECT_EQ(cmos[0x1B], 0x04);
  // 1.44 MB is code 4 in the high half for drive A, and the low half is 0 for no drive B.
  EXPECT_EQ(cmos[0x10], 0x40);
  // Of the 60h loaded, the save drops the checksum bit 40h and keeps 20h.
  EXPECT_EQ(cmos[0x0E], 0x20);  // the configuration bit is the BIOS's to clear
}

// Calls ApplyDefaults directly, without the list or any keys, so that the cases differ in nothing
// but the machine's equipment.
TEST_F(ErrorListTest, TheDefaultsFollowTheMachine) {
  static const struct {
    const char* name;
    // Edits the standard configuration, which the empty first case shows to be a VGA, one 1.44 MB
    // drive and a coprocessor.
    std::function<void(platform::MachineConfig&)> machine;
    std::uint16_t display, diskette_a, diskette_b, coprocessor;
  } kCases[] = {
      {"VGA, 1.44 MB", [](platform::MachineConfig&) {}, setup::kOwnBios, setup::k1440K, setup::kNoDiskette,
       1},
      {"Hercules without coprocessor, 360 KB and 720 KB",
       [](platform::MachineConfig& c) {
         c.adapter = platform::video::Adapter::kHercules;
         c.coprocessor = false;
         c.disks.diskette_a = platform::disk::DisketteType::k360K;
         c.disks.diskette_b = platform::disk::DisketteType::k720K;
       },
       setup::kMono80, setup::k360K, setup::k720K, 0},
      {"CGA, 1.2 MB",
       [](platform::MachineConfig& c) {
         c.adapter = platform::video::Adapter::kCga;
         c.disks.diskette_a = platform::disk::DisketteType::k1200K;
       },
       setup::kCga80, setup::k1200K, setup::kNoDiskette, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new configuration, and the machine is built after the edits because
    // it takes its equipment from there.
    platform::MachineConfig config = setup_test::ConfigWithCmos({{0x0E, 0x40}}, false);
    c.machine(config);
    machine_ = setup_test::MakeMachine(config);
    // The fixture's image outlives the loop's turns, so it is cleared to keep the previous case's
    // slots and flags out of this one.
    image_ = {};
    setup::LoadSettings(image_, machine_->hardware(), machine_->interrupts(), hard_disk_);
    const setup::DefaultSources sources{machine_->hardware(), machine_->memory(), machine_->disks(),
                                        hard_disk_};
    setup::ApplyDefaults(image_, sources);
    EXPECT_EQ(image_.slots[setup::kMonitorEntry][0], c.display);
    EXPECT_EQ(image_.slots[setup::kDisketteEntry][0], c.diskette_a);
    EXPECT_EQ(image_.slots[setup::kDisketteEntry][1], c.diskette_b);
    EXPECT_EQ(image_.coprocessor_present, c.coprocessor);
  }
}

}  // namespace
