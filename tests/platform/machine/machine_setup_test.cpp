/*
 * Turns command-line arguments, with or without a profile, into a finished machine setup and
 * checks the drives, disks, labels and folders that come out, or the error text. The tests go
 * through MachineFor, which parses the arguments and then builds the setup, and read the outcome
 * through Drive and Disks. The option parser has to accept the arguments even in the fault cases,
 * because the errors compared there are those of the build step.
 */
#include "platform/machine/machine_setup.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace platform::machine {
namespace {

MachineSetupResult MachineFor(const std::vector<std::string>& args,
                              const std::string& program_folder = "/bin") {
  const HostOptionsResult options = ParseHostOptions(args);
  // This expectation does not stop the helper: a parse error is reported as a failure and the
  // build still runs with the options that came back.
  EXPECT_EQ(options.error, "");
  return BuildMachineSetup(options.options, program_folder);
}

// Finds the drive by exact, upper-case letter. The pointer leads into the result's own list, so
// the result must outlive it; a temporary is enough only within one full expression.
const dos::DriveConfig* Drive(const MachineSetupResult& result, char letter) {
  for (const dos::DriveConfig& drive : result.setup.config.drives) {
    if (drive.letter == letter) return &drive;
  }
  return nullptr;
}

// Copies folder and label of each disk into pairs that compare and print easily. A null drive
// gives an empty list, so a missing drive shows up as a failed comparison and not as a crash.
std::vector<std::pair<std::string, std::string>> Disks(const dos::DriveConfig* drive) {
  std::vector<std::pair<std::string, std::string>> disks;
  if (drive != nullptr) {
    for (const dos::DiskConfig& disk : drive->disks) disks.emplace_back(disk.host_directory, disk.label);
  }
  return disks;
}

using DiskList = std::vector<std::pair<std::string, std::string>>;

TEST(MachineSetup, TheDefaultMachine) {
  const MachineSetupResult result = MachineFor({}, "/opt/dist");
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(Disks(Drive(result, 'C')), (DiskList{{"machine/C", ""}}));
  EXPECT_FALSE(Drive(result, 'C')->read_only);
  EXPECT_EQ(result.setup.folders_to_create, std::vector<std::string>{"machine/C"});
  // The program's own folder, so that it finds its file, and nothing can be written there.
  EXPECT_EQ(Disks(Drive(result, 'A')), (DiskList{{"/opt/dist", ""}}));
  EXPECT_TRUE(Drive(result, 'A')->read_only);
  EXPECT_EQ(result.setup.config.current_drive, 'C');
  EXPECT_EQ(result.setup.config.drives.size(), 2u);
}

TEST(MachineSetup, RepeatedDrivesAddDisksAndLabelsNameTheLastOne) {
  // A label goes to the disk added last for its letter: ONE follows d1, Disk Two follows d2, and
  // d3 stays without one. The letter's case does not matter, so a= and A= fill the same drive.
  const MachineSetupResult result =
      MachineFor({"--drive", "a=d1", "--label", "A=ONE", "--drive", "A=d2", "--label", "a=Disk Two",
                  "--drive", "A=d3", "--drive", "C=c"});
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(Disks(Drive(result, 'A')), (DiskList{{"d1", "ONE"}, {"d2", "Disk Two"}, {"d3", ""}}));
  // A drive given by hand is writable, unlike the A: that the default machine adds for the
  // program's folder.
  EXPECT_FALSE(Drive(result, 'A')->read_only);
  EXPECT_EQ(Disks(Drive(result, 'C')), (DiskList{{"c", ""}}));
  EXPECT_TRUE(result.setup.folders_to_create.empty());
  // Labels are UTF-8 on the command line and CP437 on DOS.
  EXPECT_EQ(Disks(Drive(MachineFor({"--drive", "B=b", "--label", "B=DISQU\xC3\x89"}), 'B')),
            (DiskList{{"b", "DISQU\x90"}}));  // C: is no longer the default folder
}

TEST(MachineSetup, DrivesOfTheCommandLineReplaceThoseOfTheProfile) {
  test_support::TempDir temp;
  const std::string profile = temp.WriteFile("m.toml",
                                             "[drives.A]\n"
                                             "disks = [{path = \"p1\", label = \"P1\"}, {path = \"p2\"}]\n"
                                             "read_only = true\n"
                                             "[drives.C]\npath = \"c\"\ncreate = true\n"
                                             "[drives.D]\npath = \"d\"\n");
  // The first --drive for A: drops both p1 and p2 of the profile, and the second adds x2 to x1. D:
  // is not given again, so it keeps its folder and only gains the label and the write protection.
  const MachineSetupResult result = MachineFor(
      {"--profile", profile, "--label", "D=DATA", "--drive", "A=x1", "--drive", "A=x2", "--read-only", "D"});
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(Disks(Drive(result, 'A')), (DiskList{{"x1", ""}, {"x2", ""}}));
  EXPECT_TRUE(Drive(result, 'A')->read_only);  // the profile's setting stays
  EXPECT_EQ(Disks(Drive(result, 'C')), (DiskList{{temp.Join("c"), ""}}));
  EXPECT_EQ(Disks(Drive(result, 'D')), (DiskList{{temp.Join("d"), "DATA"}}));
  EXPECT_TRUE(Drive(result, 'D')->read_only);
  EXPECT_EQ(result.setup.folders_to_create, std::vector<std::string>{temp.Join("c")});
}

TEST(MachineSetup, AnExplicitProgramGetsNoAutomaticDriveA) {
  const MachineSetupResult result = MachineFor({"--program", "C:\\SETUP.EXE", "--drive", "C=c"});
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(Drive(result, 'A'), nullptr);
}

TEST(MachineSetup, FaultsOfTheMachineOptions) {
  // The option parser accepts these arguments, and the faults appear only when the machine is put
  // together. TWELVE CHARS is 12 characters long, one over the limit, and E2 82 AC is the euro
  // sign in UTF-8.
  static const struct {
    std::vector<std::string> args;
    const char* error;
  } kCases[] = {
      {{"--label", "B=X"}, "--label B: comes before any --drive B=DIR"},
      {{"--drive", "B=b", "--label", "B=TWELVE CHARS"}, "--label B: has more than 11 characters"},
      {{"--drive", "B=b", "--label", "B=\xE2\x82\xAC"},
       "--label B: has a character that code page 437 lacks"},
      {{"--read-only", "E"}, "--read-only E: has no drive E:"},
      {{"--set", "current_drive=E"}, "the current drive E: has no folder"},
      {{"--set", "video.adapter=xga"},
       "--set: video.adapter: must be one of mda, hercules, cga, ega, vga, mcga"},
      {{"--profile", "/nonexistent/m.toml"},
       "cannot read the profile /nonexistent/m.toml: No such file or directory"},
  };
  for (const auto& c : kCases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    EXPECT_EQ(MachineFor(c.args).error, c.error) << joined;
  }
}

}  // namespace
}  // namespace platform::machine
