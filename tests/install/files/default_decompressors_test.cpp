// The embedded default machine maps the decompressors that scripts name to host tools.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/machine/default_machine.h"
#include "platform/machine/profile.h"
#include "tests/install/files/install_scenario.h"
#include "tests/support/child_process.h"

namespace files_test {
namespace {

constexpr std::string_view kHeader = "DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\n";

// Parses the built-in profile text and returns its program table, so the tests below use the same
// mapping as the default machine. A parse error is reported here, but the caller still gets a
// table.
std::map<std::string, platform::shell::HostProgram> DefaultPrograms() {
  const platform::machine::ProfileResult result = platform::machine::ParseProfile(
      platform::machine::DefaultProfileText(), platform::machine::kDefaultProfileSource, "", {});
  EXPECT_EQ(result.error, "");
  return result.profile.config.programs;
}

TEST(DefaultDecompressors, TheDefaultMachineMapsPkunzipAndLha) {
  const auto programs = DefaultPrograms();
  EXPECT_EQ(programs.count("PKUNZIP"), 1u);
  EXPECT_EQ(programs.count("LHA"), 1u);
}

TEST(DefaultDecompressors, PkunzipExtractsAZipWithUnzip) {
  if (!test_support::ToolInstalled("zip") || !test_support::ToolInstalled("unzip"))
    GTEST_SKIP() << "zip and unzip are not installed";
  Scenario s;
  // Set before Start(), since the machine is made from this configuration.
  s.config.programs = DefaultPrograms();
  s.Start();
  s.temp.WriteFile("zipped/README.TXT", "read me\r\n");
  s.temp.WriteFile("zipped/SUB/DATA.DAT", "data");
  // The archive is written straight into the host folder behind the first drive's first disk, past
  // the DOS side.
  const std::string zip = s.config.drives.front().disks.front().host_directory + "/DATA.ZIP";
  // zip runs inside the folder with "." as its input, so the stored names are README.TXT and
  // SUB/DATA.DAT, without "zipped/" in front.
  const test_support::ChildResult zipped =
      test_support::RunTool({"zip", "-qr", zip, "."}, s.temp.Join("zipped"));
  ASSERT_EQ(zipped.status, 0) << zipped.err;
  // An older file in the way makes the two overwrite modes matter.
  s.PutFile('C', 0, {"APP\\README.TXT", "an older one"});
  s.MakeDistribution(std::string(kHeader) +
                         "FILE: DATA.ZIP COMPRESSED OVERWRITE=NO\nFILE: DATA.ZIP COMPRESSED OVERWRITE=YES\n",
                     {});
  const RunResult run = s.Install();
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  EXPECT_EQ(s.Read("C:\\APP\\README.TXT"), "read me\r\n") << "the second entry overwrites";
  EXPECT_EQ(s.Read("C:\\APP\\SUB\\DATA.DAT"), "data");
}

TEST(DefaultDecompressors, LhaGetsLhasasCommandLine) {
  // A stand-in lha that prints how it was called, found first on the host's PATH.
  Scenario s;
  const std::string bin = s.temp.MakeDir("bin");
  s.temp.WriteFile("bin/lha", "#!/bin/sh\necho \"lha $*\"\n");
  // The host can run the script only once it has the execute permission.
  std::filesystem::permissions(bin + "/lha", std::filesystem::perms::owner_all);
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + saved_path).c_str(), 1);
  s.config.programs = DefaultPrograms();
  s.Start();
  s.PutFile('A', 0, {"DATA.LZH", "lzh"});
  s.MakeDistribution(std::string(kHeader) + "COMPRESSION: LHA\nFILE: DATA.LZH COMPRESSED OVERWRITE=YES\n",
                     {});
  const HookedScreens screens(s);
  const RunResult run = s.Install();
  // PATH goes back before the first ASSERT, which would leave the test at once and keep the
  // changed value for later tests.
  setenv("PATH", saved_path.c_str(), 1);
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  const std::string destination = s.machine->dos().HostPath("C:\\APP\\").value_or("?");
  const std::string archive = s.machine->dos().HostPath("A:\\DATA.LZH").value_or("?");
  // The host tool gets host paths, with the folder joined to the command after "w=" and the
  // archive last; the "f" comes from OVERWRITE=YES.
  const std::string expected = "lha xfw=" + destination + " " + archive;
  EXPECT_TRUE(screens.AnyShows(expected)) << expected << "\n"
                                          << (screens.frames.empty() ? "" : Describe(screens.frames.back()));
}

}  // namespace
}  // namespace files_test
