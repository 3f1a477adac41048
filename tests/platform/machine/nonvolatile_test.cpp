// The CMOS image across a run: loaded at start, written back at the end only when a register
// changed, also when the program restarts the machine.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/exit.h"
#include "platform/machine/runner.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

const ProgramInfo kInfo = {"cmos-test", "TEST.EXE"};

// Runs the program on a machine whose CMOS image is cmos.bin in the given folder, since the
// profile's relative paths start there. The extra text follows the [cmos] table, so it must open
// with a table header of its own or its keys would belong to that table. The key script is empty,
// so nothing is typed. Returns the run's exit status.
int RunWithImage(const test_support::TempDir& dir, const DosProgram& program, const std::string& extra = "") {
  const std::string profile = dir.WriteFile(
      "m.toml", "[drives.C]\npath = \"c\"\ncreate = true\n[cmos]\nimage = \"cmos.bin\"\n" + extra);
  const std::string keys = dir.WriteFile("keys.txt", "");
  return RunDosProgram({"--profile", profile, "--keys", keys}, kInfo, program);
}

// Port 70h selects the register that port 71h then writes, so the two writes must stay in this
// order.
void WriteRegister(Machine& machine, std::uint8_t index, std::uint8_t value) {
  machine.hardware().OutPort(0x70, index);
  machine.hardware().OutPort(0x71, value);
}

// Identifies the file behind a path, or gives 0 when it cannot be examined. A file replaced by a
// new one has another number even if the bytes are equal, which a comparison of contents would
// miss.
ino_t Inode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(CmosImageRun, AChangedRegisterIsWrittenBack) {
  test_support::TempDir dir;
  // The image holds one byte for each of the 64 registers, so register 10h is the byte at offset
  // 10h.
  dir.WriteFile("cmos.bin", std::string(64, '\0'));
  const int status = RunWithImage(dir, [](Machine& machine, const std::vector<std::string>&) {
    WriteRegister(machine, 0x10, 0x40);
    return 0;
  });
  EXPECT_EQ(status, 0);
  std::string expected(64, '\0');
  expected[0x10] = 0x40;
  EXPECT_EQ(dir.ReadFile("cmos.bin"), expected);
}

TEST(CmosImageRun, AnImageNobodyChangedIsNotTouched) {
  test_support::TempDir dir;
  // The image is filled with 11h so that the program can write a register with the value it
  // already has.
  const std::string path = dir.WriteFile("cmos.bin", std::string(64, '\x11'));
  const ino_t before = Inode(path);
  const int status = RunWithImage(dir, [](Machine& machine, const std::vector<std::string>&) {
    WriteRegister(machine, 0x10, 0x11);  // the same value
    WriteRegister(machine, 0x00, 0x30);  // the clock: the machine's time, not the image's
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Inode(path), before);  // not replaced
  EXPECT_EQ(dir.ReadFile("cmos.bin"), std::string(64, '\x11'));
}

TEST(CmosImageRun, ARestartEndsTheRunWithItsStatusAndKeepsTheCmos) {
  test_support::TempDir dir;  // no image: a dead battery, written once a register changes
  // The return type is spelled out because the body has no return statement and would otherwise be
  // taken as returning nothing; control leaves through Restart.
  const int status = RunWithImage(dir, [](Machine& machine, const std::vector<std::string>&) -> int {
    // This write counts as a change although it stores zero, so without an image the register does
    // not start at zero. The file then holds 64 zero bytes.
    WriteRegister(machine, 0x0E, 0x00);
    machine.Restart();
  });
  EXPECT_EQ(status, platform::kMachineRestart);
  EXPECT_EQ(dir.ReadFile("cmos.bin"), std::string(64, '\0'));
}

TEST(CmosImageRun, TheLastFrameOfARestartShowsTheScreenAsItWas) {
  test_support::TempDir dir;
  const std::string profile = dir.WriteFile("m.toml", "[drives.C]\npath = \"c\"\ncreate = true\n");
  const std::string keys = dir.WriteFile("keys.txt", "");
  const std::string frames = dir.Join("frames.txt");
  const int status = RunDosProgram({"--profile", profile, "--keys", keys, "--screens", frames}, kInfo,
                                   [](Machine& machine, const std::vector<std::string>&) -> int {
                                     // Puts a mark in the top left cell, which a screen cleared by
                                     // the restart would have lost before the last frame was
                                     // recorded.
                                     machine.video().Put(0, 0, {'R', 0x07});
                                     machine.Restart();
                                   });
  EXPECT_EQ(status, platform::kMachineRestart);
  const std::string text = test_support::ReadHostFile(frames);
  // Finding the text at position 0 means that the file starts with it: the heading with the exit
  // status, then row 0 beginning with R.
  EXPECT_EQ(text.rfind("=== frame 1: exit 123 ===\nR", 0), 0u) << text;
}

TEST(CmosImageRun, TheRealTimeClockIsTheClockDosUses) {
  Machine machine(MachineConfig{}, time::TimeMode::kVirtual);
  cpu::Registers set;
  set.ax = 0x0300;  // 1Ah function 03h: 21:30:15
  // The registers hold BCD, so the hex digits read as the time: 2130h is 21:30 and 15h in DH is 15
  // seconds.
  set.cx = 0x2130;
  set.dx = 0x1500;
  machine.interrupts().Call(0x1A, set);
  EXPECT_FALSE(set.carry);
  const dos::Time time = machine.dos().GetTime();
  EXPECT_EQ(time.hour, 21);
  EXPECT_EQ(time.minute, 30);
  EXPECT_EQ(time.second, 15);
  machine.hardware().OutPort(0x70, 0x02);
  // Register 02h holds the minutes, again in BCD, so the time set through the interrupt is also
  // visible at the ports.
  EXPECT_EQ(machine.hardware().InPort(0x71), 0x30);
  cpu::Registers ticks;
  ticks.ax = 0x0000;  // function 00h still answers the tick count
  machine.interrupts().Call(0x1A, ticks);
  // 21:30:15 is 77415 seconds, or about 1409500 ticks at 18.2 a second. Divided by 65543 that is
  // about 21.5, which integer division cuts to 21.
  EXPECT_EQ((std::uint32_t{ticks.cx} << 16 | ticks.dx) / 65543, 21u);  // about 65543 ticks an hour
}

TEST(CmosImageRun, ImagesOfTheWrongSizeAreRefusedBeforeTheRun) {
  test_support::TempDir dir;
  dir.WriteFile("cmos.bin", std::string(100, '\0'));
  bool ran = false;
  const int status = RunWithImage(dir, [&ran](Machine&, const std::vector<std::string>&) {
    // The flag shows that the refusal came first; the status alone would not tell whether the
    // program had started.
    ran = true;
    return 0;
  });
  EXPECT_EQ(status, 2);
  EXPECT_FALSE(ran);
}

TEST(CmosImageRun, AnImageThatCannotBeWrittenIsAFailure) {
  test_support::TempDir dir;
  dir.MakeDir("cmos.bin");  // a folder: loading fails already
  EXPECT_EQ(RunWithImage(dir, [](Machine&, const std::vector<std::string>&) { return 0; }), 2);
  // An image whose folder does not exist: it starts as a dead battery, and writing it back fails.
  test_support::TempDir gone;
  const std::string profile =
      gone.WriteFile("m.toml", "[drives.C]\npath = \"c\"\ncreate = true\n[cmos]\nimage = \"sub/cmos.bin\"\n");
  const std::string keys = gone.WriteFile("keys.txt", "");
  const int failed = RunDosProgram({"--profile", profile, "--keys", keys}, kInfo,
                                   [](Machine& machine, const std::vector<std::string>&) {
                                     // The change is needed to make the run write the image at
                                     // all. The program itself returns 0, so the 70 comes from the
                                     // failed write.
                                     WriteRegister(machine, 0x10, 1);
                                     return 0;
                                   });
  EXPECT_EQ(failed, 70);
}

TEST(CmosImageRun, TheRomAndTheBiosDataOfTheProfile) {
  test_support::TempDir dir;
  // The image has one byte for each offset of segment F000h. Words are stored low byte first, so
  // 34h at FFFDh and 12h at FFFEh read back as 1234h.
  std::string rom(65536, '\xAB');
  rom[0xFFFD] = 0x34;
  rom[0xFFFE] = 0x12;
  dir.WriteFile("f000.bin", rom);
  std::uint16_t id = 0, override_id = 0;
  std::uint8_t version = 0, flags = 0;
  std::uint16_t equipment = 0;
  // The status is not looked at here; the variables filled inside the program start at zero and
  // would fail the checks if it never ran.
  RunWithImage(
      dir,
      [&](Machine& machine, const std::vector<std::string>&) {
        id = machine.memory().ReadWord(0xF000, 0xFFFD);
        version = machine.memory().ReadByte(0xF000, 0xC00B);
        flags = machine.memory().ReadByte(0x0040, 0x0012);
        equipment = machine.memory().ReadWord(0x0040, 0x0010);
        return 0;
      },
      "[rom]\nimage = \"f000.bin\"\n[video]\nadapter = \"hercules\"\n[cpu]\ncoprocessor = false\n");
  EXPECT_EQ(id, 0x1234);
  EXPECT_EQ(version, 0xAB);
  EXPECT_EQ(flags, 0x40);
  // The mask 32h keeps bits 4 and 5, the initial video mode, and bit 1, the coprocessor. 30h means
  // that both video bits are set and the coprocessor bit is clear.
  EXPECT_EQ(equipment & 0x32, 0x30);  // monochrome, no coprocessor
  // The same image again, now with two overrides: FC31h takes the place of the word 1234h, and the
  // version text starts at F000:C00B, where the image has ABh.
  RunWithImage(
      dir,
      [&](Machine& machine, const std::vector<std::string>&) {
        override_id = machine.memory().ReadWord(0xF000, 0xFFFD);
        version = machine.memory().ReadByte(0xF000, 0xC00B);
        return 0;
      },
      "[rom]\nimage = \"f000.bin\"\nid_word = 0xFC31\nversion = \"2.00\"\n");
  EXPECT_EQ(override_id, 0xFC31);
  EXPECT_EQ(version, '2');
  // Three bytes cannot fill the segment, so the run is refused with the same status as a CMOS
  // image of the wrong size.
  dir.WriteFile("short.bin", "rom");
  EXPECT_EQ(
      RunWithImage(
          dir, [](Machine&, const std::vector<std::string>&) { return 0; }, "[rom]\nimage = \"short.bin\"\n"),
      2);
}

}  // namespace
}  // namespace platform
