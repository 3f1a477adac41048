/*
 * Builds whole machines from a configuration, in virtual time, and checks that devices, DOS,
 * interrupts and front end are connected to each other. The fixture provides a writable C: and a
 * read-only D: in temporary folders; a test changes config_ first and then constructs the Machine
 * from it. RecordingFrontEnd needs an existing machine, so it is created second and attached with
 * SetFrontEnd. From then on the machine's waits, polls, sleeps, beeps and diagnostics land in its
 * counters and lists, which the tests compare.
 */
#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exit.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

// Types Enter whenever the program waits, and records what the machine asked of it.
class RecordingFrontEnd final : public FrontEnd {
 public:
  explicit RecordingFrontEnd(Machine& machine) : machine_(machine) {}
  void WaitForKey() override {
    ++waits;
    // The wait has to leave a key behind, or the read that caused it would still have nothing to
    // return. The pair is the character 0Dh and the scan code 1Ch of Enter.
    machine_.keyboard().Push({0x0D, 0x1C});
  }
  void Poll() override { ++polls; }
  void Sleep(std::uint32_t ms) override { slept_ms += ms; }
  void ProgramEnded(int) override {}
  void Beep(std::uint32_t frequency_hz) override { beeps.push_back(frequency_hz); }
  // The view is copied into a string, because the text behind it need not outlive the call.
  void HostDiagnostic(std::string_view line) override { diagnostics.emplace_back(line); }

  int waits = 0;
  int polls = 0;
  std::uint32_t slept_ms = 0;
  std::vector<std::uint32_t> beeps;
  std::vector<std::string> diagnostics;

 private:
  Machine& machine_;
};

class MachineTest : public ::testing::Test {
 protected:
  MachineTest() {
    config_.drives = {{'C', {{temp_.MakeDir("c"), "SYSTEM"}}, false},
                      {'D', {{temp_.MakeDir("d"), ""}}, true}};
  }

  test_support::TempDir temp_;
  MachineConfig config_;
};

TEST_F(MachineTest, TheConfigurationReachesEveryDevice) {
  config_.current_drive = 'D';
  config_.adapter = video::Adapter::kEga;
  config_.processor = hardware::Processor::k386;
  config_.coprocessor = false;
  config_.memory.extended_kb = 1024;
  config_.dos_version = {5, 0};
  config_.country.date_format = 1;
  config_.environment.emplace_back("TEMP", "C:\\TMP");
  config_.start_time = {2001, 2, 3, 4, 5, 6, 0};
  Machine machine(config_, time::TimeMode::kVirtual);
  EXPECT_EQ(machine.video().adapter(), video::Adapter::kEga);
  EXPECT_EQ(machine.hardware().processor(), hardware::Processor::k386);
  EXPECT_FALSE(machine.hardware().coprocessor());
  EXPECT_EQ(machine.hardware().memory().extended_kb, 1024);
  EXPECT_EQ(machine.dos().GetVersion().major, 5);
  EXPECT_EQ(machine.dos().GetCountryInfo().date_format, 1);
  // TEMP was appended to the default environment, so COMSPEC is still there, and the lookup
  // ignores the case of the name.
  EXPECT_EQ(machine.dos().GetEnvironment("comspec"), "C:\\COMMAND.COM");
  EXPECT_EQ(machine.dos().GetEnvironment("TEMP"), "C:\\TMP");
  // Virtual time does not run by itself, so the clock still shows exactly the start time.
  EXPECT_EQ(machine.clock().Now(), config_.start_time);
  EXPECT_TRUE(machine.dos().IsMounted('C'));
  // Drives count from 0 for A:, so D: is 3.
  EXPECT_EQ(machine.dos().GetCurrentDrive(), 3);
  EXPECT_EQ(machine.dos().DiskLabel('C'), "SYSTEM");
  const auto created = machine.dos().Create("D:\\NEW.TXT");
  EXPECT_EQ(created.error, dos::Error::kWriteProtected);
}

TEST_F(MachineTest, FaultsAndHostProgramsOfTheProfileAreInPlace) {
  config_.faults.push_back({'C', dos::FaultKind::kNotReady, -1});
  config_.programs["TRUTH"] = shell::HostProgram{"true", {}, {}};
  Machine machine(config_, time::TimeMode::kVirtual);
  EXPECT_EQ(machine.dos().Create("C:\\X.TXT").error, dos::Error::kDriveNotReady);
  // The command finds the entry TRUTH whatever its case and returns the status of the host
  // program, 0 for true. An unknown name gives 1.
  EXPECT_EQ(machine.System("truth"), 0);
  EXPECT_EQ(machine.System("nosuchprogram"), 1);
}

TEST_F(MachineTest, VideoAndTimeInterruptsAreInstalled) {
  Machine machine(config_, time::TimeMode::kVirtual);
  cpu::Registers teletype;
  // AH = 0Eh writes the character in AL, here 41h, and moves the cursor on. The B printed further
  // down therefore lands in column 1.
  teletype.ax = 0x0E41;
  machine.interrupts().Call(0x10, teletype);
  EXPECT_EQ(machine.video().At(0, 0).character, 'A');

  machine.clock().Advance(1000);
  cpu::Registers ticks;
  machine.interrupts().Call(0x1A, ticks);
  // The tick count comes back with its high word in CX and its low word in DX. The check for
  // nonzero after it keeps the comparison from passing with zero on both sides.
  EXPECT_EQ(ticks.dx | ticks.cx << 16, machine.clock().Ticks());
  EXPECT_NE(ticks.dx, 0);

  // DOS's console output reaches the screen through interrupt 10h.
  cpu::Registers print;
  // AH = 02h prints the character in DL. It goes to the host's standard output as well as to the
  // screen, so the output is captured and both places are checked.
  print.ax = 0x0200;
  print.dx = 'B';
  testing::internal::CaptureStdout();
  machine.interrupts().Call(0x21, print);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "B");
  EXPECT_EQ(machine.video().At(1, 0).character, 'B');
}

TEST_F(MachineTest, KeyboardIdleAndSpeakerGoToTheFrontEnd) {
  Machine machine(config_, time::TimeMode::kVirtual);
  RecordingFrontEnd front_end(machine);
  machine.SetFrontEnd(&front_end);
  EXPECT_EQ(&machine.front_end(), &front_end);
  // The keyboard is empty, so the read asks the front end to wait once and then takes the Enter
  // which that wait pushed.
  EXPECT_EQ(machine.keyboard().ReadKey().ascii, 0x0D);
  EXPECT_EQ(front_end.waits, 1);
  // Looking for a key must not block: it polls the front end once and leaves the count of waits
  // alone.
  machine.keyboard().PeekKey();
  EXPECT_EQ(front_end.polls, 1);
  machine.Idle();
  EXPECT_EQ(front_end.slept_ms, 55u);
  // B6h sets timer channel 2 to take its divisor as low byte, then high byte, so the order of the
  // next two writes matters: A9h and 04h make 04A9h = 1193.
  machine.hardware().OutPort(0x43, 0xB6);
  machine.hardware().OutPort(0x42, 0xA9);  // 1193182 / 1193 = 1000 Hz
  machine.hardware().OutPort(0x42, 0x04);
  // Bits 0 and 1 start the timer channel and connect it to the speaker, and only with both is
  // there a tone to report.
  machine.hardware().OutPort(0x61, 0x03);
  EXPECT_EQ(front_end.beeps, std::vector<std::uint32_t>{1000});
}

TEST_F(MachineTest, HostDiagnosticsGoToTheFrontEndEscapedAndNeverToTheScreen) {
  Machine machine(config_, time::TimeMode::kVirtual);
  RecordingFrontEnd front_end(machine);
  machine.SetFrontEnd(&front_end);
  // Reads the character of each cell, so that a message written anywhere on the screen would
  // change the string. The cursor column is compared separately below.
  const auto screen = [&machine] {
    std::string cells;
    for (int row = 0; row < video::kRows; ++row)
      for (int column = 0; column < video::kColumns; ++column)
        cells += static_cast<char>(machine.video().At(column, row).character);
    return cells;
  };
  const std::string before = screen();
  const int column = machine.text().WhereX();
  machine.WriteHostDiagnostic("not installed: \x1B[2J\x9A.TXT\nNEXT\x7F");
  EXPECT_EQ(front_end.diagnostics,
            std::vector<std::string>{"not installed: \\x1B[2J\xC3\x9C.TXT\\x0ANEXT\\x7F"})
      << "one line; controls escaped, CP437 9Ah as U+00DC";
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(machine.text().WhereX(), column);
}

TEST_F(MachineTest, AMissingDriveFolderIsToldThroughTheHostDiagnostics) {
  // Join only makes the name and the folder is not created. The machine is still constructed; the
  // message comes once, when the drive is first used.
  const std::string missing = temp_.Join("no-such-folder");
  config_.drives.push_back({'E', {{missing, ""}}, false});
  Machine machine(config_, time::TimeMode::kVirtual);
  RecordingFrontEnd front_end(machine);
  machine.SetFrontEnd(&front_end);
  EXPECT_FALSE(machine.dos().Open("E:\\X.TXT", dos::OpenMode::kRead).ok());
  EXPECT_EQ(front_end.diagnostics,
            std::vector<std::string>{"drive E: folder " + missing + " does not exist"});
}

TEST_F(MachineTest, WithoutAFrontEndWaitingEndsTheRunAndIdlingPassesTime) {
  Machine machine(config_, time::TimeMode::kVirtual);
  RecordingFrontEnd front_end(machine);
  // Attaching and then detaching shows that a null front end brings back the machine's own
  // behaviour: the recorder sees no wait, and a read that can get no key ends the program with an
  // exception.
  machine.SetFrontEnd(&front_end);
  machine.SetFrontEnd(nullptr);
  try {
    machine.keyboard().ReadKey();
    FAIL() << "nobody can type";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, kKeyScriptExhausted);
  }
  EXPECT_EQ(front_end.waits, 0);
  machine.Idle();
  // With nobody to sleep for it, idling moves the virtual clock by 55 ms, about one timer tick, so
  // a program that waits in a loop still sees time pass.
  EXPECT_EQ(machine.clock().ElapsedMs(), 55u);
}

}  // namespace
}  // namespace platform
