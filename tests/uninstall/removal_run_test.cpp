// Whole runs of uninstall, in-process through the runner as the command line starts it: a drive
// C: over a temporary folder holding what an installation left and the log the test writes (the
// records of every kind), a key script in, screen frames and standard output out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/host_files.h"
#include "platform/machine/runner.h"
#include "tests/support/headless_frames.h"
#include "tests/support/temp_dir.h"
#include "tests/uninstall/tree_snapshot.h"
#include "uninstall/program/run_uninstall.h"

namespace {

namespace attr = platform::dos::attr;
namespace host = platform::dos::host;
using platform::dos::PackedDateTime;

// In a packed DOS date the year since 1980 stands above bit 9, the month in bits 5 to 8 and the
// day below: 0x1A21 is 13, 1, 1. The tests rest on the order of these four stamps, so a new value
// has to keep it.
constexpr PackedDateTime kBeforeInstalling{0x1A21, 0x4000};  // 1993-01-01 08:00:00
constexpr PackedDateTime kInstalled{0x1C21, 0x6000};         // 1994-01-01 12:00:00, the files
constexpr PackedDateTime kLogWritten{0x1C21, 0x6100};        // 12:08:00, the log
// Its time of day, midnight, is earlier than the log's 12:08, so a comparison that looked at times
// before dates would get this one wrong.
constexpr PackedDateTime kChangedLater{0x1C22, 0x0000};      // the next day

// Ends where the question box breaks the line: with " from" the text would be 41 characters, one
// more than the box's 40 columns, and no screen row would hold it whole.
constexpr std::string_view kBeginQuestion = "Do you want this application removed";
constexpr std::string_view kChangedQuestion = " was changed after";
constexpr std::string_view kEndText = "This application has been successfully removed";

// What one run left for a test to look at. A box is taken off the screen once it is answered, so
// the frames are kept in a list and not only the last one.
struct RunResult {
  int status = 0;
  std::vector<test_support::HeadlessFrame> screens;
  std::string printed;
  // Looks in one frame at a time, so a text that the screen breaks over two rows is not found;
  // search for a piece that fits on one row.
  bool Showed(std::string_view text) const {
    for (const auto& frame : screens) {
      if (frame.Screen().find(text) != std::string::npos) return true;
    }
    return false;
  }
};

// Each test has a temporary folder of its own, with drive C: in its "c" and drive D: in its "d".
// What one Run changes is still there for the next Run of the same test.
class RemovalRun : public ::testing::Test {
 protected:
  RemovalRun() { temp_.MakeDir("c"); }

  // A file of drive C: (path relative to its root, with backslashes) with its stamp and attributes.
  void Put(const std::string& path, const std::string& bytes, PackedDateTime stamp = kInstalled,
           std::uint8_t attributes = attr::kArchive) {
    const std::string host_path = temp_.WriteFile("c/" + HostRelative(path), bytes);
    // Attributes and stamp follow the bytes because writing a file gives it the present time of
    // the host. A failed ASSERT leaves only this function; the test itself goes on.
    ASSERT_TRUE(host::WriteAttributes(host_path, attributes));
    ASSERT_TRUE(host::WriteStamp(host_path, stamp));
  }
  void Folder(const std::string& path) { temp_.MakeDir("c/" + HostRelative(path)); }
  // The log's stamp is what the files' stamps are measured against. The default folder goes with
  // Run's default argument C:\APP; a test that names another folder has to pass it to both.
  void Log(const std::string& records, const std::string& folder = "APP") {
    Put(folder + "\\INSTALL.LOG", records, kLogWritten, attr::kHidden);
  }
  std::string Read(const std::string& path) const { return temp_.ReadFile("c/" + HostRelative(path)); }
  // Asks for attributes instead of opening the path, so it answers for folders as well as files,
  // hidden ones included.
  bool Exists(const std::string& path) const {
    return host::ReadAttributes(temp_.Join("c/" + HostRelative(path))).has_value();
  }
  uninstall_test::TreeSnapshot Tree() const { return uninstall_test::Snapshot(temp_.Join("c")); }

  // Drive D: is write-protected.
  RunResult Run(const std::string& keys, const std::vector<std::string>& dos_args = {"C:\\APP"}) {
    // What stands before "--" is for the runner, what follows is the DOS command line. The key
    // script and the frames lie beside "c", not in it, so they don't show up in Tree().
    std::vector<std::string> args = {
        "--drive", "C=" + temp_.Join("c"),        "--drive",   "D=" + temp_.MakeDir("d"), "--read-only", "D",
        "--keys",  temp_.WriteFile("keys", keys), "--screens", temp_.Join("frames"),      "--"};
    args.insert(args.end(), dos_args.begin(), dos_args.end());
    RunResult result;
    // The program runs in this process and prints to the test's own standard output, so the
    // capture has to start before the run and be collected right after it.
    testing::internal::CaptureStdout();
    result.status = platform::RunDosProgram(args, {"uninstall", ""}, uninstall::RunUninstall);
    result.printed = testing::internal::GetCapturedStdout();
    result.screens = test_support::ParseFrames(temp_.ReadFile("frames"));
    return result;
  }

  // Turns APP\A.EXE into APP/A.EXE. The callers put "c/" in front, so the path must come without a
  // drive letter or a leading backslash.
  static std::string HostRelative(std::string path) {
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    return path;
  }

  test_support::TempDir temp_;
};

// The question about a file changed after the installation: asked only for a file later than the
// log, and the file goes only when it is answered yes.
TEST_F(RemovalRun, AFileChangedAfterTheInstallationGoesOnlyWhenTheSecondQuestionSaysSo) {
  struct Case {
    const char* name;
    PackedDateTime stamp;
    const char* answer;  // typed after the begin question's y
    bool asked;
    bool deleted;
  };
  // Only a stamp strictly later than the log's brings up the question: equal is not enough, and
  // one unit of DOS time, two seconds, is. The x of "xN" is passed over and the N then counts as
  // the answer.
  const Case cases[] = {
      {"older than the log", kInstalled, "", false, true},
      {"as old as the log", kLogWritten, "", false, true},
      {"a day later, yes", kChangedLater, "y", true, true},
      {"a day later, no", kChangedLater, "n", true, false},
      {"a day later, upper-case NO after a wrong key", kChangedLater, "xN", true, false},
      {"the same day, two seconds later, yes", {kLogWritten.date, kLogWritten.time + 1}, "Y", true, true},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case in a folder of its own.
    const std::string folder = "APP" + std::to_string(++number);
    const std::string file = folder + "\\DATA.TXT";
    Put(file, "data", c.stamp);
    Log("DEFAULTDIR: C:\\" + folder + "\r\nFILE: C:\\" + file + "\r\n", folder);
    // One Enter closes the end text. When a file was kept, the list of kept things comes first and
    // takes an Enter of its own; otherwise the second is spare.
    const RunResult run = Run(std::string("y") + c.answer + "<Enter><Enter>", {"C:\\" + folder});
    // A file kept because the user said no is no failure, so the status is 0 in both outcomes.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.Showed(kChangedQuestion), c.asked);
    EXPECT_EQ(Exists(file), !c.deleted);
    // A kept file keeps its folder; the log goes either way.
    EXPECT_FALSE(Exists(folder + "\\INSTALL.LOG"));
    EXPECT_EQ(Exists(folder), !c.deleted);
    EXPECT_EQ(run.printed.find("changed after the installation") != std::string::npos, !c.deleted)
        << run.printed;
  }
}

TEST_F(RemovalRun, StartUpAndTextFilesGetTheirLinesBackThroughABackup) {
  const std::string config_before = "FILES=20\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\nBUFFERS=10\r\n";
  const std::string config_now =
      "FILES=30\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\nBUFFERS=10\r\nDEVICE=C:\\APP\\APP.SYS\r\n";
  const std::string autoexec_now = "@ECHO OFF\r\nPATH C:\\DOS;C:\\APP\r\nC:\\APP\\START.BAT\r\n";
  const std::string ini_now = "[App]\r\nmode=fast, quiet\r\n[Other]\r\n";
  Put("CONFIG.SYS", config_now, kInstalled, attr::kArchive | attr::kReadOnly);
  // The installer's backup: CONFIG.SYS as it was before, under its own date and time.
  Put("CONFIG.BAK", config_before, kBeforeInstalling);
  Put("AUTOEXEC.BAT", autoexec_now);
  Put("WIN\\WIN.INI", ini_now);
  // Each record gives the old text, then the new; an empty old text means that the line was added,
  // so undoing it deletes the line. The quotes keep the comma in "mode=fast, quiet" from ending
  // the field.
  Log("DEFAULTDIR: C:\\APP\r\n"
      "AUTOEXEC: \"PATH C:\\DOS\", \"PATH C:\\DOS;C:\\APP\"\r\n"
      "AUTOEXEC: \"\", \"C:\\APP\\START.BAT\"\r\n"
      "CONFIG: \"FILES=20\", \"FILES=30\"\r\n"
      // A second installation: CONFIG.SYS is written twice, its backup once.
      "DEFAULTDIR: C:\\APP\r\n"
      "FILE: C:\\APP\\A.EXE\r\n"
      "CONFIG: \"\", \"DEVICE=C:\\APP\\APP.SYS\"\r\n"
      "CONFIG: \"\", \"SHELL=C:\\APP\\GONE.COM\"\r\n"
      "ADDTEXT: \"\", C:\\WIN\\WIN.INI, \"[App]\"\r\n"
      "ADDTEXT: \"mode=slow\", C:\\WIN\\WIN.INI, \"mode=fast, quiet\"\r\n");
  const RunResult run = Run("y<Enter><Enter>");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Read("CONFIG.SYS"), config_before);
  // The file was read-only, so the removal has to get past that attribute to write it and put it
  // back afterwards.
  EXPECT_EQ(host::ReadAttributes(temp_.Join("c/CONFIG.SYS")), attr::kArchive | attr::kReadOnly);
  // The restored bytes equal those of the installer's CONFIG.BAK, and the file takes that backup's
  // 1993 stamp rather than the time of this run.
  EXPECT_EQ(host::ReadStamp(temp_.Join("c/CONFIG.SYS")), kBeforeInstalling);
  // A backup taken at each write would end up holding the state between the two installations,
  // with FILES=30 but without the APP.SYS line.
  EXPECT_EQ(Read("CONFIG.BAK"), config_now);
  EXPECT_EQ(host::ReadStamp(temp_.Join("c/CONFIG.BAK")), kInstalled);
  EXPECT_EQ(Read("AUTOEXEC.BAT"), "@ECHO OFF\r\nPATH C:\\DOS\r\n");
  EXPECT_EQ(Read("AUTOEXEC.BAK"), autoexec_now);
  EXPECT_EQ(Read("WIN\\WIN.INI"), "mode=slow\r\n[Other]\r\n");
  // A file edited through ADDTEXT gets no backup, unlike the two start-up files.
  EXPECT_FALSE(Exists("WIN\\WIN.BAK"));
  EXPECT_FALSE(Exists("WIN\\WIN.$$$"));
  EXPECT_FALSE(Exists("CONFIG.$$$"));
  // The line that is no longer there is left alone and listed.
  EXPECT_TRUE(run.Showed("C:\\CONFIG.SYS: no longer holds the line SHELL=C:\\APP\\GONE.COM"));
  EXPECT_NE(run.printed.find("Kept C:\\CONFIG.SYS: no longer holds the line SHELL=C:\\APP\\GONE.COM"),
            std::string::npos);
  EXPECT_TRUE(run.Showed(kEndText));
}

TEST_F(RemovalRun, RenamedFilesGetTheirOldNamesBackWhenTheyAreFree) {
  Put("APP\\OLD\\TOOL.EXE", "old tool");
  Put("APP\\TOOL.EXE", "new tool");
  Put("APP\\NOTES.BAK", "notes");
  Put("APP\\NOTES.TXT", "someone else's notes");
  Put("APP\\X.OLD", "x");
  Put("APP\\OLD\\MOVED.TXT", "moved by a wildcard from a folder the log does not name");
  // RENAME gives the present name, then the old one. A bare old name is taken to be in the same
  // folder, so X.OLD becomes C:\APP\X.EXE. For MOVED.TXT that would be the very path it has now,
  // so it must have come from a folder the log doesn't tell.
  Log("DEFAULTDIR: C:\\APP\r\n"
      "DIRECTORY: C:\\APP\\OLD\r\n"
      "RENAME: C:\\APP\\OLD\\TOOL.EXE, C:\\APP\\TOOL.EXE\r\n"
      "RENAME: C:\\APP\\NOTES.BAK, C:\\APP\\NOTES.TXT\r\n"
      "RENAME: C:\\APP\\X.OLD, X.EXE\r\n"
      "RENAME: C:\\APP\\GONE.OLD, C:\\APP\\GONE.EXE\r\n"
      "RENAME: C:\\APP\\OLD\\MOVED.TXT, MOVED.TXT\r\n"
      "FILE: C:\\APP\\TOOL.EXE\r\n");
  const RunResult run = Run("y<Enter><Enter>");
  // Renames that cannot be undone are listed as kept but don't count as failures.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Read("APP\\TOOL.EXE"), "old tool");  // the installed TOOL.EXE went first
  EXPECT_NE(run.printed.find("C:\\APP\\OLD: the folder is not empty"), std::string::npos);
  EXPECT_EQ(Read("APP\\X.EXE"), "x");
  EXPECT_EQ(Read("APP\\NOTES.BAK"), "notes");
  EXPECT_EQ(Read("APP\\NOTES.TXT"), "someone else's notes");
  EXPECT_NE(run.printed.find("C:\\APP\\NOTES.BAK: its old name C:\\APP\\NOTES.TXT is taken"),
            std::string::npos);
  EXPECT_NE(run.printed.find("C:\\APP\\GONE.OLD: no longer there"), std::string::npos);
  EXPECT_NE(run.printed.find("C:\\APP\\OLD\\MOVED.TXT: the log does not say which folder it came from"),
            std::string::npos);
  EXPECT_NE(run.printed.find("C:\\APP: the folder is not empty"), std::string::npos);
}

TEST_F(RemovalRun, FoldersGoDeepestFirstWhenEmptyAndTheLogLast) {
  Put("APP\\A\\B\\DEEP.TXT", "deep");
  Put("APP\\A\\MINE.TXT", "the user's");
  // DOS refuses to delete a read-only file, so this one goes only if its attributes are dealt with
  // first.
  Put("APP\\RO.TXT", "ro", kInstalled, attr::kReadOnly | attr::kHidden | attr::kSystem);
  Folder("APP\\C");
  // Parents are logged before their children here, so folders taken in log order would be tried
  // while they still hold others. B has to go before A is looked at.
  Log("DIRECTORY: C:\\APP\r\n"
      "DEFAULTDIR: C:\\APP\r\n"
      "DIRECTORY: C:\\APP\\A\r\n"
      "FILE: C:\\APP\\RO.TXT\r\n"
      "DIRECTORY: C:\\APP\\A\\B\r\n"
      "FILE: C:\\APP\\A\\B\\DEEP.TXT\r\n"
      "DIRECTORY: C:\\APP\\C\r\n");
  const RunResult run = Run("y<Enter><Enter>", {});  // the current directory, C:\, holds no log
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.printed.find("No install log: C:\\INSTALL.LOG"), std::string::npos);

  // The log itself may be named instead of its folder, and in lower case. The first run changed
  // nothing, so this one finds everything in place.
  const RunResult removal = Run("y<Enter><Enter>", {"c:\\app\\install.log"});
  EXPECT_EQ(removal.status, 0);
  EXPECT_FALSE(Exists("APP\\RO.TXT"));
  EXPECT_FALSE(Exists("APP\\A\\B"));
  EXPECT_FALSE(Exists("APP\\C"));
  EXPECT_FALSE(Exists("APP\\INSTALL.LOG"));
  EXPECT_EQ(Read("APP\\A\\MINE.TXT"), "the user's");
  EXPECT_NE(removal.printed.find("Kept C:\\APP\\A: the folder is not empty"), std::string::npos);
  EXPECT_NE(removal.printed.find("Kept C:\\APP: the folder is not empty"), std::string::npos);
}

TEST_F(RemovalRun, AnInstallationIntoADrivesRootLeavesTheRoot) {
  Put("X.EXE", "x");
  Put("KEEP.TXT", "keep");
  // Put directly, since Log() would set a backslash before the name. DEFAULTDIR is the bare "C:",
  // the form an installation into the root has here.
  Put("INSTALL.LOG", "DEFAULTDIR: C:\r\nFILE: C:\\X.EXE\r\n", kLogWritten, attr::kHidden);
  const RunResult run = Run("y<Enter><Enter>", {"C:"});
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(Exists("X.EXE"));
  EXPECT_FALSE(Exists("INSTALL.LOG"));
  EXPECT_EQ(Read("KEEP.TXT"), "keep");
  // KEEP.TXT is still in the root, yet no "folder is not empty" line appears: a root is not a
  // folder the removal tries to take away.
  EXPECT_EQ(run.printed, "");
}

TEST_F(RemovalRun, SeveralInstallationsIntoOneFolderAreUndoneWhole) {
  Put("APP\\ONE.EXE", "one");
  Put("APP\\TWO.EXE", "two");
  Put("APP\\SUB\\TWO.DAT", "two");
  // Each DEFAULTDIR begins another installation. ONE.EXE is logged by both but exists once, and
  // its second record must not turn into a complaint. Of the two titles the later one is shown.
  Log("DIRECTORY: C:\\APP\r\n"
      "DEFAULTDIR: C:\\APP\r\n"
      "UNINSTALLTITLEPROMPT: \"First\"\r\n"
      "FILE: C:\\APP\\ONE.EXE\r\n"
      "DEFAULTDIR: C:\\APP\r\n"
      "UNINSTALLBEGINPROMPT: \"Remove both, then?\"\r\n"
      "UNINSTALLTITLEPROMPT: \"Second\"\r\n"
      "FILE: C:\\APP\\ONE.EXE\r\n"
      "FILE: C:\\APP\\TWO.EXE\r\n"
      "DIRECTORY: C:\\APP\\SUB\r\n"
      "FILE: C:\\APP\\SUB\\TWO.DAT\r\n");
  const RunResult run = Run("y<Enter><Enter>");
  EXPECT_EQ(run.status, 0);
  ASSERT_FALSE(run.screens.empty());
  EXPECT_EQ(run.screens[0].Text(1, 1, 80), std::string(37, ' ') + "Second" + std::string(37, ' '));
  EXPECT_TRUE(run.Showed("Remove both, then?"));
  EXPECT_TRUE(Tree().empty()) << uninstall_test::Differences({}, Tree());
}

// What the log cannot tell or DOS refuses is reported, and the log stays: it is all there is to
// tell what an unread line meant, and the removal can be run again once a drive takes changes.
TEST_F(RemovalRun, ADamagedRecordOrARefusedChangeKeepsTheLog) {
  struct Case {
    const char* name;
    std::string records;
    const char* reported;
  };
  const Case cases[] = {
      {"a path without its drive", "FILE: APP\\B.EXE\r\n",
       "line 3 of the log: not a record the removal can read"},
      {"no colon", "FILE C:\\APP\\B.EXE\r\n", "line 3 of the log: not a record the removal can read"},
      {"a write-protected drive", "FILE: D:\\B.EXE\r\n", "D:\\B.EXE: could not be changed (DOS error 19)"},
  };
  // Written through the host, past the write protection that the run sees on D:. Its stamp is
  // older than the log's, so no question about a change comes in between.
  ASSERT_TRUE(host::WriteStamp(temp_.WriteFile("d/B.EXE", "b"), kInstalled));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Put again for each case, as the run before deleted it: a record that fails doesn't stop the
    // others from being carried out.
    Put("APP\\A.EXE", "a");
    Log("DEFAULTDIR: C:\\APP\r\nFILE: C:\\APP\\A.EXE\r\n" + c.records);
    const RunResult run = Run("y<Enter><Enter>");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(Exists("APP\\A.EXE"));
    EXPECT_TRUE(Exists("APP\\INSTALL.LOG"));
    EXPECT_EQ(temp_.ReadFile("d/B.EXE"), "b");
    EXPECT_TRUE(run.Showed(c.reported));
    EXPECT_TRUE(run.Showed("Not everything could be removed. The install log stays."));
  }
}

TEST_F(RemovalRun, NothingOutsideTheDrivesCanBeTouched) {
  // Lies beside "c", just where C:\..\OUTSIDE.TXT would lead if the path were handed to the host
  // as it stands. Drive Q: is not given to the run at all.
  const std::string outside = temp_.WriteFile("OUTSIDE.TXT", "not the machine's");
  Put("APP\\A.EXE", "a");
  Log("DEFAULTDIR: C:\\APP\r\nFILE: C:\\..\\OUTSIDE.TXT\r\nFILE: Q:\\OUTSIDE.TXT\r\nFILE: "
      "C:\\APP\\A.EXE\r\n");
  const RunResult run = Run("y<Enter><Enter><Enter>");
  EXPECT_EQ(test_support::ReadHostFile(outside), "not the machine's");
  // The good record comes after the two bad ones, so this also shows that the removal went on past
  // them.
  EXPECT_FALSE(Exists("APP\\A.EXE"));
}

TEST_F(RemovalRun, ListingChangesNothingAndTellsWhatARemovalWouldDo) {
  Put("CONFIG.SYS", "FILES=30\r\n");
  Put("APP\\A.EXE", "a");
  Put("APP\\NEW.DAT", "changed", kChangedLater);
  Put("APP\\X.OLD", "x");
  Log("DIRECTORY: C:\\APP\r\n"
      "DEFAULTDIR: C:\\APP\r\n"
      "RENAME: C:\\APP\\X.OLD, C:\\APP\\X.EXE\r\n"
      "FILE: C:\\APP\\A.EXE\r\n"
      "FILE: C:\\APP\\NEW.DAT\r\n"
      "CONFIG: \"FILES=20\", \"FILES=30\"\r\n"
      "CONFIG: \"\", \"DEVICE=C:\\APP\\X.SYS\"\r\n"
      "bad line\r\n");
  const uninstall_test::TreeSnapshot before = Tree();
  // The key script is empty because a listing asks nothing, not even about NEW.DAT.
  const RunResult run = Run("", {"/n", "C:\\APP"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Tree(), before) << uninstall_test::Differences(before, Tree());
  const std::string expected =
      "A removal of the installation logged in C:\\APP\\INSTALL.LOG would:\r\n"
      "  Put back the line FILES=20 for FILES=30 in C:\\CONFIG.SYS\r\n"
      "  Ask before deleting (changed after the installation) C:\\APP\\NEW.DAT\r\n"
      "  Delete C:\\APP\\A.EXE\r\n"
      "  Rename C:\\APP\\X.OLD back to C:\\APP\\X.EXE\r\n"
      "  Keep the install log C:\\APP\\INSTALL.LOG\r\n"
      "and would keep:\r\n"
      "  line 8 of the log: not a record the removal can read\r\n"
      "  C:\\CONFIG.SYS: no longer holds the line DEVICE=C:\\APP\\X.SYS\r\n";
  EXPECT_EQ(run.printed, expected);
}

TEST_F(RemovalRun, NoToTheBeginQuestionOrAQuitChangesNothing) {
  Put("APP\\A.EXE", "a");
  Log("DEFAULTDIR: C:\\APP\r\nFILE: C:\\APP\\A.EXE\r\n");
  const uninstall_test::TreeSnapshot before = Tree();
  struct Case {
    const char* keys;
    int status;
  };
  // Esc asks whether to quit: y ends the run with 1, as does a plain n to the first question.
  // After "<Esc>n" the question is back but the script has no keys left, and the run ends with
  // 125.
  for (const Case& c : {Case{"n", 1}, Case{"<Esc>y", 1}, Case{"<Esc>n", 125}}) {
    SCOPED_TRACE(c.keys);
    const RunResult run = Run(c.keys);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.Showed(kBeginQuestion));
    EXPECT_EQ(Tree(), before) << uninstall_test::Differences(before, Tree());
  }
}

TEST_F(RemovalRun, WrongArgumentsAreRefused) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/X"}, std::vector<std::string>{"C:\\A", "C:\\B"}}) {
    const RunResult run = Run("", args);
    // Status 2 sets a wrong command line apart from the 1 of a removal that was declined or left
    // unfinished.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.printed.find("Usage: uninstall [/N] [DIRECTORY | LOGFILE]"), std::string::npos);
  }
}

}  // namespace
