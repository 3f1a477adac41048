// The install log: order of records, appending, pending records, the hidden attribute, and the
// file kept open between records looking at every moment as if closed after each.

#include "install/edits/install_log.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "install/destinations.h"
#include "tests/install/ui/ui_fixture.h"

namespace install_test {
namespace {

// The tests drive the log functions directly or through AskDestinations, and then read the file
// back through DOS, as the removal program would find it.
class InstallLogTest : public UiTest {
 protected:
  // Set before the test body runs, because without it records are dropped instead of written or
  // kept.
  InstallLogTest() { installer_->settings.uninstall_enabled = true; }

  // The destination C:\APP (created, not asked), then the three records of the main sequence.
  void InstallInto(install::Installer& installer, const std::string& destination) {
    installer.settings.default_dir = {destination, "", 3};
    // This has to come before the prompts: it creates the directory and settles the log's path,
    // and writes the DIRECTORY and DEFAULTDIR records that must open the log.
    install::AskDestinations(installer);
    install::AppendLogRecord(installer.log,
                             "UNINSTALLBEGINPROMPT: \"" + installer.settings.uninstall_begin_text + "\"");
    install::AppendLogRecord(installer.log,
                             "UNINSTALLENDPROMPT: \"" + installer.settings.uninstall_end_text + "\"");
    install::AppendLogRecord(installer.log,
                             "UNINSTALLTITLEPROMPT: \"" + installer.settings.uninstall_title_text + "\"");
  }

  // A DOS file written and closed now: the stamp a close of the log now would give it.
  platform::dos::PackedDateTime StampOfAWriteNow() {
    platform::dos::Dos& dos = machine_->dos();
    // A separate file is used so that taking the stamp does not touch the log itself. Creating it
    // again in a later call truncates it and gives it a new time.
    const auto probe = dos.Create("C:\\PROBE.TMP");
    EXPECT_TRUE(probe.ok());
    dos.Write(probe.value, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("x"), 1));
    dos.Close(probe.value);
    // Read only after the close, because DOS sets the time of a written file when it is closed.
    return StampOf("C:\\PROBE.TMP");
  }

  platform::dos::PackedDateTime StampOf(const std::string& path) {
    platform::dos::Dos& dos = machine_->dos();
    // Opened for reading only, so that closing it leaves the stamp under test unchanged.
    const auto file = dos.Open(path, platform::dos::OpenMode::kRead);
    EXPECT_TRUE(file.ok()) << path;
    const auto stamp = dos.GetFileDateTime(file.value);
    dos.Close(file.value);
    return stamp.value;
  }

  // The log of a first run into C:\APP with the default texts. Tests append their own records to
  // it, or cut its first line off for a run that finds the directory already there.
  static constexpr const char* kFirstRun =
      "DIRECTORY: C:\\APP\r\n"
      "DEFAULTDIR: C:\\APP\r\n"
      "UNINSTALLBEGINPROMPT: \"Do you want this application removed from your system?\"\r\n"
      "UNINSTALLENDPROMPT: \"This application has been successfully removed from your system.\"\r\n"
      "UNINSTALLTITLEPROMPT: \"UnInstall\"\r\n";
};

TEST_F(InstallLogTest, CreatedDestinationComesFirstThenDefaultDirAndThePrompts) {
  InstallInto(*installer_, "C:\\APP");
  EXPECT_EQ(installer_->log.path, "C:\\APP\\install.log");
  EXPECT_EQ(ReadDosFile("C:\\APP\\INSTALL.LOG"), kFirstRun);
  // Shows that the records went to the file itself; an empty pending text alone would also fit a
  // log that had dropped them.
  EXPECT_TRUE(installer_->log.written);
  EXPECT_TRUE(installer_->log.pending.empty());
}

TEST_F(InstallLogTest, DeeperDestinationLogsEveryCreatedLevelInOrder) {
  // None of the three levels exists yet. Parents come before their children in the log, so a
  // removal has to work through it backwards to find each directory empty.
  installer_->settings.default_dir = {"C:\\GAMES\\SPACE\\WAR", "", 3};
  install::AskDestinations(*installer_);
  EXPECT_EQ(ReadDosFile("C:\\GAMES\\SPACE\\WAR\\INSTALL.LOG"),
            "DIRECTORY: C:\\GAMES\r\nDIRECTORY: C:\\GAMES\\SPACE\r\nDIRECTORY: C:\\GAMES\\SPACE\\WAR\r\n"
            "DEFAULTDIR: C:\\GAMES\\SPACE\\WAR\r\n");
}

TEST_F(InstallLogTest, ExistingDestinationStartsWithDefaultDir) {
  // The directory is made before the installer asks, so it did not create it and must not log it
  // for removal.
  ASSERT_EQ(machine_->dos().MakeDirectory("C:\\APP"), platform::dos::Error::kNone);
  installer_->settings.default_dir = {"C:\\APP", "", 3};
  install::AskDestinations(*installer_);
  EXPECT_EQ(ReadDosFile("C:\\APP\\INSTALL.LOG"), "DEFAULTDIR: C:\\APP\r\n");
}

TEST_F(InstallLogTest, SecondRunAppendsAfterTheFirstAndTheLogStaysHidden) {
  InstallInto(*installer_, "C:\\APP");
  install::AppendLogRecord(installer_->log, "FILE: C:\\APP\\ONE.EXE");
  install::HideInstallLog(installer_->log);

  // A second installer on the same machine acts as a later run: its log state is new, but the
  // files on the disk are those of the first run, including the hidden log it must be able to open
  // and extend.
  install::Installer second_run(*machine_);
  second_run.settings.uninstall_enabled = true;
  InstallInto(second_run, "C:\\APP");
  install::AppendLogRecord(second_run.log, "FILE: C:\\APP\\TWO.EXE");
  install::HideInstallLog(second_run.log);

  // The first run's text without its DIRECTORY line, because the second run finds C:\APP in place
  // and creates nothing.
  const std::string second_records(
      std::string(kFirstRun).substr(std::string("DIRECTORY: C:\\APP\r\n").size()));
  EXPECT_EQ(ReadDosFile("C:\\APP\\INSTALL.LOG"), std::string(kFirstRun) + "FILE: C:\\APP\\ONE.EXE\r\n" +
                                                     second_records + "FILE: C:\\APP\\TWO.EXE\r\n");
  EXPECT_EQ(machine_->dos().GetAttributes("C:\\APP\\INSTALL.LOG").value, platform::dos::attr::kHidden);
}

TEST_F(InstallLogTest, HiddenIsTheOnlyAttributeAtTheEnd) {
  InstallInto(*installer_, "C:\\APP");
  // Gives the log another attribute first, to show that hiding it replaces the attributes and does
  // not add to them.
  ASSERT_EQ(machine_->dos().SetAttributes("C:\\APP\\INSTALL.LOG", platform::dos::attr::kArchive),
            platform::dos::Error::kNone);
  install::HideInstallLog(installer_->log);
  EXPECT_EQ(machine_->dos().GetAttributes("C:\\APP\\INSTALL.LOG").value, platform::dos::attr::kHidden);
}

TEST_F(InstallLogTest, WithoutUninstallNothingIsWritten) {
  installer_->settings.uninstall_enabled = false;
  InstallInto(*installer_, "C:\\APP");
  // False here means the record was dropped, not put off: the pending text must still be empty
  // below, or it would grow through the whole run with no log to go to.
  EXPECT_FALSE(install::AppendLogRecord(installer_->log, "FILE: C:\\APP\\ONE.EXE"));
  install::HideInstallLog(installer_->log);
  // The installation itself is not affected: the destination is still created when no log is kept.
  EXPECT_TRUE(IsDirectory("C:\\APP"));
  EXPECT_EQ(ReadDosFile("C:\\APP\\INSTALL.LOG"), std::nullopt);
  EXPECT_FALSE(installer_->log.written);
  EXPECT_TRUE(installer_->log.pending.empty());
}

TEST_F(InstallLogTest, RecordsWaitWithoutALimitUntilTheLogCanBeOpened) {
  std::string expected;
  for (int record = 0; record < 100; ++record) {
    // The letter changes from record to record, so a lost or swapped record would show in the
    // final comparison.
    const std::string text = "FILE: C:\\APP\\" + std::string(40, static_cast<char>('A' + record % 26));
    EXPECT_FALSE(install::AppendLogRecord(installer_->log, text));  // no path yet
    expected += text + "\r\n";
  }
  // Each record is 13 + 40 characters and a CR LF, 55 in all, so the hundred make 5500, far above
  // this bound.
  EXPECT_GT(installer_->log.pending.size(), 1000u);
  // A log path DOS refuses keeps them waiting too.
  installer_->log.path = "C:\\MISSING\\install.log";
  EXPECT_FALSE(install::AppendLogRecord(installer_->log, "CONFIG: \"\", \"FILES=30\""));
  expected += "CONFIG: \"\", \"FILES=30\"\r\n";

  installer_->log.path = "C:\\install.log";
  // The first record that finds a usable path writes the waiting ones before itself, so the log
  // keeps the order in which they were made.
  EXPECT_TRUE(install::AppendLogRecord(installer_->log, "ADDTEXT: \"\", C:\\X.INI, \"a=1\""));
  expected += "ADDTEXT: \"\", C:\\X.INI, \"a=1\"\r\n";
  EXPECT_EQ(ReadDosFile("C:\\INSTALL.LOG"), expected);
  EXPECT_TRUE(installer_->log.pending.empty());
}

TEST_F(InstallLogTest, EachRecordIsOnTheDiskWithTheTimeOfItsWriting) {
  InstallInto(*installer_, "C:\\APP");
  // Must be taken before the clock moves, so that it stands for the moment of the last record.
  const platform::dos::PackedDateTime first = StampOfAWriteNow();
  // Far enough for the stamps to differ, since DOS file times only count in steps of two seconds.
  machine_->clock().Advance(60'000);
  EXPECT_EQ(ReadDosFile("C:\\APP\\INSTALL.LOG"), kFirstRun) << "written through while open";
  EXPECT_EQ(StampOf("C:\\APP\\INSTALL.LOG"), first) << "the time of the last record, not of now";

  install::AppendLogRecord(installer_->log, "FILE: C:\\APP\\A.TXT");
  const platform::dos::PackedDateTime second = StampOfAWriteNow();
  // If the two stamps were equal, the check after the close would pass whichever record's time the
  // file had.
  ASSERT_NE(second, first);
  machine_->clock().Advance(60'000);
  // An ordinary close would stamp a written file with the present time, which by now is later than
  // the last record.
  install::CloseInstallLog(installer_->log);
  EXPECT_EQ(StampOf("C:\\APP\\INSTALL.LOG"), second) << "the close keeps the last record's time";
  EXPECT_EQ(ReadDosFile("C:\\APP\\INSTALL.LOG"), std::string(kFirstRun) + "FILE: C:\\APP\\A.TXT\r\n");
}

TEST_F(InstallLogTest, AFileWrittenOverTheLogBetweenRecordsGetsTheNextRecordAtItsEnd) {
  InstallInto(*installer_, "C:\\APP");
  platform::dos::Dos& dos = machine_->dos();
  // Creating the file cuts it to nothing while the log's own handle may still be open, with a
  // position beyond the new end.
  const auto copied = dos.Create("C:\\APP\\INSTALL.LOG");  // an installed file of that name
  ASSERT_TRUE(copied.ok());
  const std::string bytes = "COPIED\r\n";
  dos.Write(copied.value,
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  dos.Close(copied.value);
  // The record must go to the end as it is now. Written at the old position, it would leave a gap
  // of stray bytes after COPIED.
  install::AppendLogRecord(installer_->log, "FILE: C:\\APP\\INSTALL.LOG");
  install::CloseInstallLog(installer_->log);
  // The first run's records are gone, as they would be for a log closed after each record, and
  // they are not written again.
  EXPECT_EQ(ReadDosFile("C:\\APP\\INSTALL.LOG"), "COPIED\r\nFILE: C:\\APP\\INSTALL.LOG\r\n");
}

}  // namespace
}  // namespace install_test
