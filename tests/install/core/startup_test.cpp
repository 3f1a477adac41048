// The start-up: the command line, the source directory, the DEFAULTDIR default and the screen it
// prepares.

#include "install/startup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "install/installer.h"
#include "install/startup_arguments.h"
#include "platform/exit.h"
#include "platform/machine/machine.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdist/distribution_writer.h"

namespace {

// Each test gets a fresh machine with drives A: and C: in a temporary host directory. The usual
// case is a program on A: started while C:\TEMP is current, which lets the tests tell the source
// drive from the current drive.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    platform::MachineConfig config;
    // Drive A: is the host directory a and drive C: the host directory c, so a file written as
    // a/DIST/SETUP.CFG is A:\DIST\SETUP.CFG to the start-up.
    config.drives = {{'A', {{temp_.MakeDir("a"), ""}}, false}, {'C', {{temp_.MakeDir("c"), ""}}, false}};
    temp_.MakeDir("c/TEMP");
    // Scripts beside the programs the tests start.
    for (const char* script : {"a/SETUP.CFG", "a/DIST/SETUP.CFG", "c/DIST/SETUP.CFG"}) {
      // A start without a script ends with status 1, so tests about other things need one to find.
      // A single remark leaves the settings as they were.
      temp_.WriteFile(script, "REM nothing to do\r\n");
    }
    config.current_drive = 'C';
    machine_ = std::make_unique<platform::Machine>(config, platform::time::TimeMode::kVirtual);
    // What DOS programs and the start-up's error messages print is gathered in printed_, where the
    // tests compare it.
    machine_->dos().SetHostEcho([this](platform::dos::Handle, std::span<const std::uint8_t> bytes) {
      printed_.append(bytes.begin(), bytes.end());
    });
    // EXPECT and not ASSERT, because the ASSERT macros return from the function and cannot be used
    // in a constructor.
    EXPECT_EQ(machine_->dos().ChangeDirectory("C:\\TEMP"), platform::dos::Error::kNone);
    installer_ = std::make_unique<install::Installer>(*machine_);
  }

  // Runs the start-up; the exit status when it ended the run.
  std::optional<int> StartUp(const std::vector<std::string>& argv) {
    // The start-up ends a run by throwing ProgramExit. Caught here, it becomes a value a test can
    // compare, and std::nullopt then means that StartUp returned and the installation could go on.
    try {
      install::StartUp(*installer_, argv);
    } catch (const platform::ProgramExit& exit) {
      return exit.status;
    }
    return std::nullopt;
  }

  // Writes the distribution file a/<program> holding one script entry.
  void WriteDistribution(const std::string& program, const std::string& entry_name,
                         const std::string& script) {
    mkdist::PlannedEntry entry;
    entry.info.name = entry_name;
    entry.host_path = temp_.WriteFile("inputs/" + entry_name, script);
    mkdist::SilentProgress progress;
    // The image is just the two-byte signature of a DOS executable. The tests call the start-up
    // directly, so no code in the image has to run.
    const auto status = mkdist::WriteDistribution(temp_.Join("a/" + program),
                                                  temp_.WriteFile("inputs/image", "MZ"), {entry}, progress);
    // ASSERT needs a function that returns void, and a failure leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(status.ok()) << status.error;
  }

  // Members are destroyed in reverse order, so the installer goes before the machine it was built
  // on, and the machine before the host directories behind its drives.
  test_support::TempDir temp_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<install::Installer> installer_;
  std::string printed_;
};

TEST_F(StartupTest, DirectoryAndBaseNameOfAPath) {
  struct Case {
    const char* path;
    const char* directory;
    const char* base_name;
  };
  // The directory comes back in upper case while the base name keeps its case. A root is "A:"
  // without a backslash, so that joining adds exactly one. The dot in C:\A.B belongs to the
  // directory and must not be taken for the start of an extension.
  static const Case kCases[] = {
      {"a:\\dist\\setup.exe", "A:\\DIST", "setup"},
      {"A:\\SETUP.EXE", "A:", "SETUP"},
      {"SETUP.EXE", "", "SETUP"},
      {"A:SETUP", "", "SETUP"},
      {"C:\\A.B\\INSTALL", "C:\\A.B", "INSTALL"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(install::DirectoryOf(c.path), c.directory) << c.path;
    EXPECT_EQ(install::BaseNameOf(c.path), c.base_name) << c.path;
  }
}

TEST_F(StartupTest, CommandLineTable) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* script_path;
    const char* source_directory;
  };
  // A script path with a directory also moves the source directory, while a plain or relative name
  // leaves it alone. Arguments are handled in order: C:\X.CFG first makes the source directory C:,
  // and Y.CFG is then resolved against that, giving C:\Y.CFG and not A:\DIST\Y.CFG.
  static const Case kCases[] = {
      {"no argument", {}, "SETUP.cfg", "A:\\DIST"},
      {"a name", {"OTHER.CFG"}, "A:\\DIST\\OTHER.CFG", "A:\\DIST"},
      {"a relative path", {"SUB\\OTHER.CFG"}, "A:\\DIST\\SUB\\OTHER.CFG", "A:\\DIST"},
      {"a path from the root", {"\\SUB\\X.CFG"}, "A:\\SUB\\X.CFG", "A:\\SUB"},
      {"a full path", {"c:\\temp\\x.cfg"}, "c:\\temp\\x.cfg", "C:\\TEMP"},
      {"a full path at a root", {"C:\\X.CFG"}, "C:\\X.CFG", "C:"},
      {"a later one replaces an earlier one", {"C:\\X.CFG", "Y.CFG"}, "C:\\Y.CFG", "C:"},
      {"options are not scripts", {"-A", "\\SUB\\X.CFG", "-B"}, "A:\\SUB\\X.CFG", "A:\\SUB"},
  };
  for (const Case& c : kCases) {
    // HandleArguments changes both values, so they are set again for each row; otherwise a row
    // would start from the directory the previous one left.
    installer_->startup.source_directory = "A:\\DIST";
    std::string script_path = "SETUP.cfg";
    install::HandleArguments(*installer_, c.arguments, script_path);
    EXPECT_EQ(script_path, c.script_path) << c.what;
    EXPECT_EQ(installer_->startup.source_directory, c.source_directory) << c.what;
  }
}

TEST_F(StartupTest, ThreeSystemTextsAndTheFourthIgnored) {
  // A lone "-" still uses up the third place, so -D is already the fourth text here as well.
  ASSERT_EQ(StartUp({"A:\\SETUP.EXE", "-A", "-Bee", "-", "-D"}), std::nullopt);
  EXPECT_EQ(installer_->startup.system_texts[0], "A");
  EXPECT_EQ(installer_->startup.system_texts[1], "Bee");
  EXPECT_EQ(installer_->startup.system_texts[2], "");
  // The same installer is started again, so this also shows that the texts of the first start are
  // replaced and not added to.
  ASSERT_EQ(StartUp({"A:\\SETUP.EXE", "-A", "-B", "-C", "-D"}), std::nullopt);
  EXPECT_EQ(installer_->startup.system_texts[2], "C") << "-D is ignored";
}

TEST_F(StartupTest, ADriveRelativeScriptUsesThatDrivesCurrentDirectory) {
  // DOS keeps a current directory for each drive, and changing that of A: does not make A:
  // current. Drive C: with its TEMP directory therefore stays current for the checks below.
  ASSERT_EQ(machine_->dos().ChangeDirectory("A:\\DIST"), platform::dos::Error::kNone);
  installer_->startup.source_directory = "C:\\PROG";
  std::string script_path;
  install::HandleArguments(*installer_, {"a:x.cfg"}, script_path);
  // The drive letter and directory are in upper case as DOS reports them, while the file name
  // keeps the case it was typed in.
  EXPECT_EQ(script_path, "A:\\DIST\\x.cfg");
  EXPECT_EQ(installer_->startup.source_directory, "A:\\DIST");
  // Drives count from 0 here, so 2 is C:.
  EXPECT_EQ(machine_->dos().GetCurrentDrive(), 2) << "drive C: is current again";
  // In this call 0 stands for the current drive, and the directory comes without drive and leading
  // backslash.
  EXPECT_EQ(machine_->dos().GetCurrentDirectory(0).value, "TEMP");

  // At a root the current directory already ends in a backslash, so the join must not add another,
  // and the source directory must again be the bare "A:".
  ASSERT_EQ(machine_->dos().ChangeDirectory("A:\\"), platform::dos::Error::kNone);
  install::HandleArguments(*installer_, {"A:X.CFG"}, script_path);
  EXPECT_EQ(script_path, "A:\\X.CFG") << "no second backslash at the root";
  EXPECT_EQ(installer_->startup.source_directory, "A:");
}

TEST_F(StartupTest, ADriveRelativeScriptOnAMissingDriveEndsTheRun) {
  // The script argument comes after an option, and the message repeats it as typed, because no
  // directory could be found to complete it.
  EXPECT_EQ(StartUp({"A:\\SETUP.EXE", "-A", "Q:X.CFG"}), 1);
  EXPECT_EQ(printed_, "\nError: Could not find Q:X.CFG file.\n");
  // The failed change to Q: must leave C: current.
  EXPECT_EQ(machine_->dos().GetCurrentDrive(), 2);
}

TEST_F(StartupTest, SourceDirectoryDriveAndVersion) {
  machine_->dos().SetVersion({3, 30});
  ASSERT_EQ(StartUp({"a:\\dist\\setup.exe"}), std::nullopt);
  EXPECT_EQ(installer_->startup.source_directory, "A:\\DIST");
  EXPECT_EQ(installer_->startup.source_drive, 'A');
  // The minor version counts as hundredths: 3 + 30/100 = 3.3.
  EXPECT_DOUBLE_EQ(installer_->startup.dos_version, 3.3);
  EXPECT_TRUE(installer_->exits.interface_active());
}

TEST_F(StartupTest, DefaultDirDefaultsToTheCurrentDirectoryOrNewFiles) {
  ASSERT_EQ(StartUp({"A:\\SETUP.EXE"}), std::nullopt);
  // The program is on A: and the current drive is C:, so the directory the user started from is
  // taken as the destination.
  EXPECT_EQ(installer_->settings.default_dir.directory, "C:\\TEMP") << "program on another drive";

  // StartUp stores the default in the settings, where a second start would take it for a directory
  // given by a script. A new installer starts with none.
  installer_ = std::make_unique<install::Installer>(*machine_);
  ASSERT_EQ(StartUp({"C:\\DIST\\SETUP.EXE"}), std::nullopt);
  EXPECT_EQ(installer_->settings.default_dir.directory, "C:\\NEWFILES") << "program on the current drive";

  installer_ = std::make_unique<install::Installer>(*machine_);
  installer_->settings.default_dir.directory = "D:\\GIVEN";
  ASSERT_EQ(StartUp({"C:\\DIST\\SETUP.EXE"}), std::nullopt);
  EXPECT_EQ(installer_->settings.default_dir.directory, "D:\\GIVEN") << "a script's DEFAULTDIR stays";
}

TEST_F(StartupTest, PreparesAndDrawsTheScreen) {
  const std::uint16_t shape_at_start = machine_->text().CursorShape();
  ASSERT_EQ(StartUp({"A:\\SETUP.EXE"}), std::nullopt);
  // The shape must be saved before the cursor is hidden, because RestoreScreen puts this saved
  // value back.
  EXPECT_EQ(installer_->startup.saved_cursor_shape, shape_at_start);
  EXPECT_EQ(machine_->text().CursorShape(), 0x2000) << "cursor hidden";
  // With blinking off, the top bit of an attribute selects a bright background instead of blinking
  // text.
  EXPECT_FALSE(machine_->video().Blink()) << "bright backgrounds";
  EXPECT_EQ(machine_->video().At(0, 0).attribute, 0x70) << "title bar";
  EXPECT_EQ(machine_->video().At(40, 12).character, 0xB0) << "background pattern";
  EXPECT_EQ(machine_->video().At(40, 12).attribute, 0x71);
  EXPECT_EQ(machine_->video().At(79, 24).attribute, 0x70) << "bottom line";

  install::RestoreScreen(*installer_);
  EXPECT_EQ(machine_->text().CursorShape(), shape_at_start);
  EXPECT_TRUE(machine_->video().Blink());
}

TEST_F(StartupTest, TheScriptIsReadFromTheProgramsOwnPayload) {
  WriteDistribution("SETUP.EXE", "SETUP.CFG", "TITLE \"From the payload\"\r\n");
  // Replaces the script the fixture put beside the program. Both places now hold a SETUP.CFG, and
  // only the title tells which one was read.
  temp_.WriteFile("a/SETUP.CFG", "TITLE \"From the disk\"\r\n");
  ASSERT_EQ(StartUp({"A:\\SETUP.EXE"}), std::nullopt);
  EXPECT_EQ(installer_->settings.title, "From the payload");
  // The title is also looked for on the screen, since the script has to be read before the title
  // bar is drawn with its text.
  std::string title_bar;
  for (int column = 0; column < 80; ++column)
    title_bar.push_back(static_cast<char>(machine_->video().At(column, 0).character));
  EXPECT_NE(title_bar.find("From the payload"), std::string::npos) << title_bar;
}

TEST_F(StartupTest, TheScriptIsLookedForUnderTheProgramsOwnName) {
  // The payload holds SETUP.CFG, but a program named OTHER.EXE looks for OTHER.cfg: inside itself,
  // then beside it.
  WriteDistribution("OTHER.EXE", "SETUP.CFG", "TITLE \"Not this one\"\r\n");
  // The fixture puts SETUP.CFG beside the program too, so this failure also shows that there is no
  // fallback to that name on the disk.
  EXPECT_EQ(StartUp({"A:\\OTHER.EXE"}), 1);
  EXPECT_EQ(printed_, "\nError: Could not find OTHER.cfg file.\n");

  temp_.WriteFile("a/OTHER.CFG", "TITLE \"Beside it\"\r\n");
  // The failed start has already changed its installer, so the second attempt gets a new one. The
  // payload is still the same and still has no OTHER.CFG, which leaves the file on the disk.
  installer_ = std::make_unique<install::Installer>(*machine_);
  ASSERT_EQ(StartUp({"A:\\OTHER.EXE"}), std::nullopt);
  EXPECT_EQ(installer_->settings.title, "Beside it");
}

TEST_F(StartupTest, AMissingScriptIsReportedAndTheScreenRestored) {
  const std::uint16_t shape_at_start = machine_->text().CursorShape();
  // The program file itself does not exist either, but its path still supplies the drive, so the
  // rooted script name is reported as A:\SUB\X.CFG.
  EXPECT_EQ(StartUp({"A:\\NONE.EXE", "\\SUB\\X.CFG"}), 1);
  EXPECT_EQ(printed_, "\nError: Could not find A:\\SUB\\X.CFG file.\n");
  // The screen has to be given back before the run ends, or the user would return to DOS with a
  // hidden cursor and bright backgrounds.
  EXPECT_TRUE(machine_->video().Blink());
  EXPECT_EQ(machine_->text().CursorShape(), shape_at_start);
  EXPECT_FALSE(installer_->exits.interface_active());
}

TEST_F(StartupTest, RunAtStartRunsFromTheSourceDrive) {
  WriteDistribution("SETUP.EXE", "SETUP.CFG", "RUNATSTART \"echo started $SYSTEM$\"\r\n");
  ASSERT_EQ(StartUp({"A:\\SETUP.EXE", "-now"}), std::nullopt);
  // The option -now is the first system text and replaces $SYSTEM$ in the command. The output is
  // searched, not compared whole, so other text around it does no harm.
  EXPECT_NE(printed_.find("started now"), std::string::npos) << printed_;
  // The start was made from C:, so the switch to the source drive is visible afterwards.
  EXPECT_EQ(machine_->dos().GetCurrentDrive(), 0) << "A: is current";
}

TEST_F(StartupTest, RunAtStartWaitsWhenAnExitMessageIsPending) {
  WriteDistribution("SETUP.EXE", "SETUP.CFG",
                    "RUNATSTART \"echo started\"\r\nEXITMESSAGE\r\nNot on this machine.\r\nEXIT\r\n");
  // A pending exit message does not make the start-up throw. It returns normally, and only the
  // RUNATSTART command is held back.
  ASSERT_EQ(StartUp({"A:\\SETUP.EXE"}), std::nullopt);
  EXPECT_EQ(printed_.find("started"), std::string::npos) << printed_;
}

}  // namespace
