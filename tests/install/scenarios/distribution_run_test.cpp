// Whole runs of install, in-process through the runner as the command line starts it: a
// distribution file written by mkdist on drive A:, a destination drive C:, a key script in and
// screen frames out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/main_sequence.h"
#include "platform/dos/host_files.h"
#include "platform/machine/runner.h"
#include "tests/support/headless_frames.h"
#include "tests/support/png_decoder.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdist/distribution_writer.h"
#include "tools/pcx/pcx_writer.h"

namespace {

using test_support::ReadHostFile;

// Everything a test can look at once a run has ended. The screens are the frames text in parsed
// form, so both describe the same run.
struct RunResult {
  int status = 0;
  std::string frames;  // the frames file as written
  // Stays empty when the frames text can't be parsed; Run then records a failure but still fills
  // in the other members.
  std::vector<test_support::HeadlessFrame> screens;
  std::string printed;  // what the program wrote to standard output
};

// Googletest builds a new fixture for each test, so every test starts with its own empty drives.
// Host directory a serves as A: and c as C:. Scripts, keys and frames lie beside them in temp_,
// outside both drives, so they can't be mistaken for installed files.
class DistributionRunTest : public ::testing::Test {
 protected:
  // C: starts out empty. The tests that expect an untouched drive, or an AUTOEXEC.BAT made from
  // nothing, rely on that.
  DistributionRunTest() {
    temp_.MakeDir("a");
    temp_.MakeDir("c");
  }

  // Writes a/<program> from the image and the inputs (host paths, stored under their own names).
  void WriteDistribution(const std::string& program, const std::vector<std::string>& inputs) {
    mkdist::CreateOptions options;
    options.output_path = temp_.Join("a/" + program);
    // The image only has to exist as the program part in front of the payload. Run starts
    // install::RunInstall directly, so these bytes are never executed.
    options.image_path = temp_.WriteFile("image", "MZ an image that is never looked at");
    for (const std::string& input : inputs) options.inputs.push_back({input, ""});
    mkdist::SilentProgress progress;
    const auto status = mkdist::CreateDistribution(options, progress);
    // An ASSERT needs a function returning void and leaves only this helper. After a failure here
    // the calling test still goes on to its Run.
    ASSERT_TRUE(status.ok()) << status.error;
  }

  // The sample distribution as the build wrote it (shrink archives by shr, the file by mkdist).
  void CopySampleDistribution() {
    // The throwing overload: a missing sample file ends the test with an exception instead of a
    // puzzling failure later in the run.
    std::filesystem::copy_file(SAMPLE_DISTRIBUTION, temp_.Join("a/SAMPLE.EXE"));
  }

  // Runs the program once and gathers its results. Call it after the distribution and any existing
  // files on C: are in place. The key script must answer every screen that waits, and tests that
  // expect no waiting screen pass an empty one.
  RunResult Run(const std::string& program, const std::string& keys,
                const std::vector<std::string>& dos_args = {},
                const std::vector<std::string>& host_options = {}) {
    // Order matters: options for the runner come before the "--" and arguments for install after
    // it. With {"--set", "video.adapter=ega"} and {"-quick"} the list begins with --set and ends
    // with "--", "-quick".
    std::vector<std::string> args = host_options;
    args.insert(args.end(), {"--drive", "A=" + temp_.Join("a"), "--drive", "C=" + temp_.Join("c"),
                             "--program", "A:\\" + program, "--keys", temp_.WriteFile("keys", keys),
                             "--screens", temp_.Join("frames"), "--screens-attrs", "--"});
    args.insert(args.end(), dos_args.begin(), dos_args.end());
    RunResult result;
    // Googletest allows one stdout capture at a time, so it spans just the program call and is
    // closed by GetCapturedStdout straight after.
    testing::internal::CaptureStdout();
    result.status = platform::RunDosProgram(args, {"install", ""}, install::RunInstall);
    result.printed = testing::internal::GetCapturedStdout();
    result.frames = temp_.ReadFile("frames");
    // A parse error becomes a non-fatal failure, so the test can still report the status and the
    // printed text, which usually explain the broken frames.
    try {
      result.screens = test_support::ParseFrames(result.frames);
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << error.what();
    }
    return result;
  }

  // Frame number (1-based) of the run, or its last frame when number is 0. A run without that
  // frame fails the test and gets an empty frame.
  const test_support::HeadlessFrame& Frame(const RunResult& run, int number = 0) {
    // Static, so that the reference returned for a missing frame stays valid after the call.
    static const test_support::HeadlessFrame kMissing;
    // With no screens at all, number 0 falls through to the loop, matches nothing and is reported
    // like any other missing frame.
    if (number == 0 && !run.screens.empty()) return run.screens.back();
    // Matches the number recorded in the frame, not its position in the vector. The reference
    // points into run.screens, so the RunResult must outlive it; the tests therefore keep each run
    // in a named local.
    for (const test_support::HeadlessFrame& frame : run.screens) {
      if (frame.number == number) return frame;
    }
    ADD_FAILURE() << "no frame " << number << " in:\n" << run.frames;
    return kMissing;
  }
  // The text of that frame's screen.
  std::string Screen(const RunResult& run, int number = 0) { return Frame(run, number).Screen(); }

  // Takes a host path with forward slashes, relative to C:. Directories count too, so a false
  // result for "SAMPLE" means that not even an empty folder was made.
  bool Installed(const std::string& relative) { return std::filesystem::exists(temp_.Join("c/" + relative)); }

  // Owns all host files of the test. Run reads the frames back into strings, but PNG files and
  // installed files must be checked while the fixture lives.
  test_support::TempDir temp_;
};

// The full path with all defaults accepted. Each of the seven Enter keys answers one waiting
// screen, so screens 1 to 7 match the keys one for one and the exit frame follows them.
TEST_F(DistributionRunTest, TheSampleInstallsFromItsDistribution) {
  CopySampleDistribution();
  // First screen, the two questions, group selection, destination, last screen, README viewer.
  const RunResult run = Run("SAMPLE.EXE", "<Enter><Enter><Enter><Enter><Enter><Enter><Enter>");
  EXPECT_EQ(run.status, 0) << run.frames;
  EXPECT_NE(Screen(run, 1).find("Sample Utilities 1.0 Installation"), std::string::npos) << Screen(run, 1);
  EXPECT_NE(Screen(run, 1).find("Welcome to Sample Utilities 1.0."), std::string::npos) << Screen(run, 1);
  EXPECT_NE(Screen(run, 2).find("Folder for your documents:"), std::string::npos) << Screen(run, 2);
  EXPECT_NE(Screen(run, 2).find("C:\\SAMPLE\\DOCS"), std::string::npos)
      << "answer substituted: " << Screen(run, 2);
  EXPECT_NE(Screen(run, 3).find("Add the quick-start notes (yes or no)?"), std::string::npos)
      << Screen(run, 3);
  EXPECT_NE(Screen(run, 4).find("[X] The examples"), std::string::npos) << Screen(run, 4);
  EXPECT_NE(Screen(run, 5).find("Where shall Sample Utilities go?"), std::string::npos) << Screen(run, 5);
  EXPECT_NE(Screen(run, 5).find("C:\\SAMPLE"), std::string::npos) << Screen(run, 5);
  // This text appears only after the copying, so screen 6 separates the questions from the
  // finished installation.
  EXPECT_NE(Screen(run, 6).find("Sample Utilities 1.0 is now in place."), std::string::npos)
      << Screen(run, 6);
  EXPECT_NE(Screen(run, 7).find("C:\\SAMPLE\\README.TXT"), std::string::npos) << Screen(run, 7);
  EXPECT_NE(Screen(run, 7).find("It came out of the"), std::string::npos)
      << "the installed README: " << Screen(run, 7);
  // Number 0 picks the last frame, which records the program's exit and not a screen waiting for a
  // key.
  const test_support::HeadlessFrame& last = Frame(run);
  EXPECT_TRUE(last.is_exit && last.exit_status == 0) << last.Describe();
  EXPECT_TRUE(last.cursor_column == 1 && last.cursor_row == 1 && last.cursor_shape == 0x0607)
      << "cursor shape put back: " << last.Describe();

  // Unpacked from the archives, copied, and chosen by the answers and the (VGA) adapter.
  EXPECT_EQ(temp_.ReadFile("c/SAMPLE/HELLO.TXT"), ReadHostFile(SAMPLES_DIR "/program/HELLO.TXT"));
  EXPECT_EQ(temp_.ReadFile("c/SAMPLE/EXAMPLES/DEMO.BAT"), ReadHostFile(SAMPLES_DIR "/examples/DEMO.BAT"));
  EXPECT_EQ(temp_.ReadFile("c/SAMPLE/DOCS/LETTER.TXT"), ReadHostFile(SAMPLES_DIR "/files/LETTER.TXT"));
  for (const char* file : {"SAMPLE/README.TXT", "SAMPLE/SAMPLE.BAT", "SAMPLE/EXAMPLES/COUNT.BAT",
                           "SAMPLE/QUICK.TXT", "SAMPLE/DISPLAY.VGA"}) {
    EXPECT_TRUE(Installed(file)) << file;
  }
  EXPECT_FALSE(Installed("SAMPLE/DISPLAY.EGA"));
  EXPECT_FALSE(Installed("SAMPLE/PROGRAM.SHR")) << "an archive is unpacked, not copied";

  const std::string log = temp_.Join("c/SAMPLE/INSTALL.LOG");
  ASSERT_TRUE(std::filesystem::exists(log));
  EXPECT_EQ(platform::dos::host::ReadAttributes(log), platform::dos::attr::kHidden) << "hidden, nothing else";
  const std::string records = temp_.ReadFile("c/SAMPLE/INSTALL.LOG");
  // A search for one unbroken block: other records may stand before or after it, but a changed
  // order or a stray record inside it fails the test.
  EXPECT_NE(records.find(
                "UNINSTALLBEGINPROMPT: \"Do you want this application removed from your system?\"\r\n"
                "UNINSTALLENDPROMPT: \"This application has been successfully removed from your system.\"\r\n"
                "UNINSTALLTITLEPROMPT: \"UnInstall\"\r\n"),
            std::string::npos)
      << records;
  // The archives' members in archive order, then the plain files in the order the passes gave them.
  EXPECT_NE(records.find("FILE: C:\\SAMPLE\\HELLO.TXT\r\n"
                         "FILE: C:\\SAMPLE\\README.TXT\r\n"
                         "FILE: C:\\SAMPLE\\SAMPLE.BAT\r\n"
                         "FILE: C:\\SAMPLE\\SAMPLE.INI\r\n"
                         "DIRECTORY: C:\\SAMPLE\\EXAMPLES\r\n"
                         "FILE: C:\\SAMPLE\\EXAMPLES\\COUNT.BAT\r\n"
                         "FILE: C:\\SAMPLE\\EXAMPLES\\DEMO.BAT\r\n"
                         "FILE: C:\\SAMPLE\\DISPLAY.VGA\r\n"
                         "DIRECTORY: C:\\SAMPLE\\DOCS\r\n"
                         "FILE: C:\\SAMPLE\\DOCS\\LETTER.TXT\r\n"
                         "FILE: C:\\SAMPLE\\QUICK.TXT\r\n"
                         "AUTOEXEC: \"\", \"PATH=C:\\SAMPLE\"\r\n"
                         "ADDTEXT: \"\", C:\\SAMPLE\\SAMPLE.INI, \"Documents=C:\\SAMPLE\\DOCS\"\r\n"),
            std::string::npos)
      << records;

  // The edits a user sees afterwards: the program on the search path, the documents folder in
  // the settings file.
  EXPECT_EQ(temp_.ReadFile("c/AUTOEXEC.BAT"), "PATH=C:\\SAMPLE\r\n");
  // The whole file is compared, which shows that the Documents line went directly below [Folders]
  // and that the lines around it were left alone.
  EXPECT_EQ(
      temp_.ReadFile("c/SAMPLE/SAMPLE.INI"),
      "[Sample]\r\nVersion=1.0\r\n\r\n[Folders]\r\nDocuments=C:\\SAMPLE\\DOCS\r\nExamples=EXAMPLES\r\n");
}

// The three backspaces clear the pre-filled answer before "no" is typed. Down and Space then
// untick the second and third groups, and the last four Enter keys pass the group, destination,
// closing and README screens.
TEST_F(DistributionRunTest, GroupChoicesAnswersAndTheAdapterDecideWhatIsInstalled) {
  CopySampleDistribution();
  // "no" for the notes, the examples and the letter cleared, on an EGA machine.
  const RunResult run = Run("SAMPLE.EXE",
                            "<Enter><Enter><Backspace><Backspace><Backspace>no<Enter>"
                            "<Down><Space><Down><Space><Enter><Enter><Enter><Enter>",
                            {}, {"--set", "video.adapter=ega"});
  EXPECT_EQ(run.status, 0) << run.frames;
  EXPECT_TRUE(Installed("SAMPLE/HELLO.TXT"));
  EXPECT_TRUE(Installed("SAMPLE/README.TXT"));
  EXPECT_TRUE(Installed("SAMPLE/DISPLAY.EGA"));
  // EXAMPLES and DOCS are folders: a deselected group must not leave even an empty directory
  // behind.
  for (const char* file : {"SAMPLE/EXAMPLES", "SAMPLE/DOCS", "SAMPLE/QUICK.TXT", "SAMPLE/DISPLAY.VGA"}) {
    EXPECT_FALSE(Installed(file)) << file;
  }
  const std::string records = temp_.ReadFile("c/SAMPLE/INSTALL.LOG");
  // The log is checked as well as the disk, since a record for something never installed would
  // mislead a later removal.
  EXPECT_EQ(records.find("EXAMPLES"), std::string::npos) << records;
  EXPECT_EQ(records.find("QUICK.TXT"), std::string::npos) << records;
  EXPECT_NE(records.find("FILE: C:\\SAMPLE\\DISPLAY.EGA\r\n"), std::string::npos) << records;
}

TEST_F(DistributionRunTest, TheFirstAnswerIsTheLettersFolder) {
  CopySampleDistribution();
  // The pre-filled C:\SAMPLE\DOCS (14 characters) replaced by C:\LETTERS.
  std::string keys = "<Enter>";
  // One backspace for each character of the default. With fewer, the typed path would be appended
  // to what is left of it.
  for (int i = 0; i < 14; ++i) keys += "<Backspace>";
  keys += "C:\\LETTERS<Enter><Enter><Enter><Enter><Enter><Enter>";
  const RunResult run = Run("SAMPLE.EXE", keys);
  EXPECT_EQ(run.status, 0) << run.frames;
  EXPECT_EQ(temp_.ReadFile("c/LETTERS/LETTER.TXT"), ReadHostFile(SAMPLES_DIR "/files/LETTER.TXT"));
  EXPECT_FALSE(Installed("SAMPLE/DOCS"));
  const std::string records = temp_.ReadFile("c/SAMPLE/INSTALL.LOG");
  // The directory record has to come directly before the file in it, the order in which they are
  // created.
  EXPECT_NE(records.find("DIRECTORY: C:\\LETTERS\r\nFILE: C:\\LETTERS\\LETTER.TXT\r\n"), std::string::npos)
      << records;
}

// The payload holds two scripts. SAMPLE.CFG would install to C:\SAMPLE, so the missing SAMPLE
// folder proves that FAST.CFG ran, and the QUICK folder shows that -quick supplied the value of
// $SYSTEM$. No key is needed because the script asks nothing.
TEST_F(DistributionRunTest, CommandLineOptionsChooseTheScriptAndTheSystemTexts) {
  const std::string script = temp_.WriteFile("in/FAST.CFG",
                                             "TITLE \"Express\"\r\n"
                                             "DEFAULTDIR \"C:\\$SYSTEM$\", NOASKDIR, NOASKDRIVE\r\n"
                                             "FILE \"HELLO.TXT\"\r\n");
  WriteDistribution("SETUP.EXE", {SAMPLES_DIR "/SAMPLE.CFG", script, SAMPLES_DIR "/program/HELLO.TXT"});
  // FAST.CFG is found in the payload by its base name although the path names A:\.
  const RunResult run = Run("SETUP.EXE", "", {"-quick", "-B", "FAST.CFG"});
  EXPECT_EQ(run.status, 0) << run.frames;
  EXPECT_TRUE(Installed("QUICK/HELLO.TXT"));
  EXPECT_FALSE(Installed("SAMPLE"));
}

TEST_F(DistributionRunTest, TheStartUpFilesAndATextFileAreEditedByteForByte) {
  const std::string script =
      temp_.WriteFile("in/EDITS.CFG",
                      "TITLE \"Editor\"\r\n"
                      "DEFAULTDIR \"C:\\EDITOR\", NOASKDIR, NOASKDRIVE\r\n"
                      "UNINSTALL yes\r\n"
                      "FILE \"HELLO.TXT\"\r\n"
                      "AUTOEXEC ADDPATH ASK SHARE=\"/F:4096\"\r\n"
                      "CONFIG FILEMIN=30 ADD=\"DEVICEHIGH=$DEFAULTDIR$\\ED.SYS\"\r\n"
                      "ADDTEXT \"Pfad=$DEFAULTDIR$\", \"C:\\WIN\\ED.INI\", \"[Editor]\"\r\n");
  // Without -B the script is looked up under the program's own base name, so EDITS.EXE needs
  // EDITS.CFG in its payload. The other tests pair their names the same way.
  WriteDistribution("EDITS.EXE", {script, SAMPLES_DIR "/program/HELLO.TXT"});
  // CR LF lines, a last line without its line end, and CP437 letters in each file.
  const std::string autoexec = "@ECHO OFF\r\nREM Men\x81\r\nPATH C:\\DOS\r\nWIN";
  const std::string config = "FILES=20\r\nREM \xE4\xF6\r\nDOS=HIGH";
  temp_.WriteFile("c/AUTOEXEC.BAT", autoexec);
  temp_.WriteFile("c/CONFIG.SYS", config);
  // The hex escape ends at the n because that is not a hex digit. A letter from a to f in its
  // place would be taken into the escape.
  temp_.WriteFile("c/WIN/ED.INI", "[Editor]\r\nFarbe=gr\x81n");

  // One key is enough: only the AUTOEXEC line carries ASK, and CONFIG and ADDTEXT are carried out
  // without a question.
  const RunResult run = Run("EDITS.EXE", "y");
  EXPECT_EQ(run.status, 0) << run.frames;
  const test_support::HeadlessFrame& question = Frame(run, 1);
  // The arguments are column, row and length: 39 and 13 are the exact lengths of the two lines of
  // the question.
  EXPECT_EQ(question.Text(21, 12, 39), "Do you wish this program to modify your") << question.Describe();
  EXPECT_EQ(question.Text(21, 13, 13), "AUTOEXEC.BAT?") << question.Describe();
  EXPECT_TRUE(Frame(run).is_exit) << "the one question only: " << run.frames;

  // The new directory goes in front of the existing path and the SHARE line directly below it. WIN
  // stays last and still has no line end.
  EXPECT_EQ(temp_.ReadFile("c/AUTOEXEC.BAT"),
            "@ECHO OFF\r\nREM Men\x81\r\nPATH C:\\EDITOR;C:\\DOS\r\nC:\\DOS\\SHARE /F:4096\r\nWIN");
  EXPECT_EQ(temp_.ReadFile("c/AUTOEXEC.BAK"), autoexec);
  // FILEMIN raises 20 to 30 in the existing line. DOS=HIGH had no line end and gains one here,
  // because the DEVICEHIGH line now follows it.
  EXPECT_EQ(temp_.ReadFile("c/CONFIG.SYS"),
            "FILES=30\r\nREM \xE4\xF6\r\nDOS=HIGH\r\nDEVICEHIGH=C:\\EDITOR\\ED.SYS\r\n");
  EXPECT_EQ(temp_.ReadFile("c/CONFIG.BAK"), config);
  // The text goes in below the line named as the third argument, [Editor], and the unfinished last
  // line stays unfinished.
  EXPECT_EQ(temp_.ReadFile("c/WIN/ED.INI"), "[Editor]\r\nPfad=C:\\EDITOR\r\nFarbe=gr\x81n");
  // Both directories that held edited files are checked for a leftover temporary file.
  EXPECT_FALSE(Installed("WIN/~0000.TMP"));
  EXPECT_FALSE(Installed("~0000.TMP"));
  const std::string records = temp_.ReadFile("c/EDITOR/INSTALL.LOG");
  // Each edit record gives the line before and the line after, with "" before a line that was
  // added. FILES=20 to FILES=30 is a replacement, the DEVICEHIGH line an addition. ends_with also
  // shows that nothing is logged after the edits.
  EXPECT_TRUE(
      records.ends_with("FILE: C:\\EDITOR\\HELLO.TXT\r\n"
                        "AUTOEXEC: \"PATH C:\\DOS\", \"PATH C:\\EDITOR;C:\\DOS\"\r\n"
                        "AUTOEXEC: \"\", \"C:\\DOS\\SHARE /F:4096\"\r\n"
                        "CONFIG: \"FILES=20\", \"FILES=30\"\r\n"
                        "CONFIG: \"\", \"DEVICEHIGH=C:\\EDITOR\\ED.SYS\"\r\n"
                        "ADDTEXT: \"\", C:\\WIN\\ED.INI, \"Pfad=C:\\EDITOR\"\r\n"))
      << records;
}

// Esc only raises the question, seen as screen 2; the y confirms it. Quitting gives status 1, the
// same as a refused installation.
TEST_F(DistributionRunTest, QuittingAtTheFirstScreenInstallsNothing) {
  CopySampleDistribution();
  const RunResult run = Run("SAMPLE.EXE", "<Esc>y");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(Screen(run, 2).find("Do you wish to quit (y/n)?"), std::string::npos) << Screen(run, 2);
  EXPECT_TRUE(Frame(run).is_exit && Frame(run).exit_status == 1) << run.frames;
  EXPECT_FALSE(Installed("SAMPLE"));
}

TEST_F(DistributionRunTest, AnExitMessageEndsTheRunBeforeAnythingIsAsked) {
  const std::string script = temp_.WriteFile("in/SETUP.CFG",
                                             "TITLE \"Refused\"\r\n"
                                             "EXITMESSAGE\r\n"
                                             "  This machine cannot take the program.\r\n"
                                             "EXIT\r\n"
                                             "FILE \"HELLO.TXT\"\r\n");
  WriteDistribution("SETUP.EXE", {script, SAMPLES_DIR "/program/HELLO.TXT"});
  const RunResult run = Run("SETUP.EXE", "<Enter>");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(Screen(run, 1).find("This machine cannot take the program."), std::string::npos)
      << Screen(run, 1);
  EXPECT_NE(Screen(run, 1).find("Press any key to quit."), std::string::npos) << Screen(run, 1);
  // Stricter than asking for one file: no directory, log or start-up file may appear on C: either.
  EXPECT_TRUE(std::filesystem::is_empty(temp_.Join("c")));
}

// The first need applies to the whole installation and the second to group 1, which starts ticked
// and is kept by the first Enter. Only their sum of 8000M goes beyond 32 bits, so the test covers
// the addition and not the reading of a single value.
TEST_F(DistributionRunTest, SpaceNeedsBeyond4GBTogetherAreRefused) {
  // 4000M twice would wrap round to about 3.7 GB in 32 bits.
  const std::string script = temp_.WriteFile("in/SETUP.CFG",
                                             "DEFAULTDIR \"C:\\APP\", NOASKDIR, NOASKDRIVE\r\n"
                                             "MINDISKSPACE 4000M\r\n"
                                             "MINDISKSPACE 4000M, 1\r\n"
                                             "BEGINGROUP\r\n"
                                             "   Parts:\r\n"
                                             "01 [X] Everything\r\n"
                                             "ENDGROUP\r\n"
                                             "FILE \"HELLO.TXT\"\r\n");
  WriteDistribution("SETUP.EXE", {script, SAMPLES_DIR "/program/HELLO.TXT"});
  const RunResult run = Run("SETUP.EXE", "<Enter><Enter>");
  EXPECT_EQ(run.status, 1);
  // Searches all frames, so the test doesn't depend on which screen number carries the message.
  EXPECT_NE(run.frames.find("Not enough disk space"), std::string::npos) << run.frames;
  EXPECT_FALSE(Installed("APP/HELLO.TXT"));
}

TEST_F(DistributionRunTest, AReadmeWithADirectoryIsReadFromTheSource) {
  const std::string script = temp_.WriteFile("in/SETUP.CFG",
                                             "DEFAULTDIR \"C:\\APP\", NOASKDIR, NOASKDRIVE\r\n"
                                             "SHOWREADME \"$SOURCEDIR$\\NOTES.TXT\"\r\n");
  const std::string notes = temp_.WriteFile("in/NOTES.TXT", "Notes from the payload.\r\n");
  WriteDistribution("SETUP.EXE", {script, notes});
  const RunResult run = Run("SETUP.EXE", "<Enter>");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(Screen(run, 1).find("A:\\NOTES.TXT"), std::string::npos)
      << "substituted title: " << Screen(run, 1);
  EXPECT_NE(Screen(run, 1).find("Notes from the payload."), std::string::npos) << Screen(run, 1);
}

TEST_F(DistributionRunTest, AReadmeThatCannotBeOpenedIsNotShown) {
  const std::string script = temp_.WriteFile("in/SETUP.CFG",
                                             "DEFAULTDIR \"C:\\APP\", NOASKDIR, NOASKDRIVE\r\n"
                                             "SHOWREADME \"MISSING.TXT\"\r\n");
  WriteDistribution("SETUP.EXE", {script});
  const RunResult run = Run("SETUP.EXE", "");
  EXPECT_EQ(run.status, 0);
  // Frame 1 is already the exit frame, so no screen came before it. The missing README doesn't
  // change the successful status.
  EXPECT_TRUE(Frame(run, 1).is_exit && Frame(run, 1).exit_status == 0)
      << "no viewer waited for a key: " << run.frames;
}

TEST_F(DistributionRunTest, AProgramWithoutItsScriptSaysSo) {
  WriteDistribution("SETUP.EXE", {SAMPLES_DIR "/program/HELLO.TXT"});
  const RunResult run = Run("SETUP.EXE", "");
  EXPECT_EQ(run.status, 1);
  // Looked for in the captured standard output and not in a frame. The script name in the message
  // is built from the program name SETUP.
  EXPECT_NE(run.printed.find("\nError: Could not find SETUP.cfg file.\n"), std::string::npos) << run.printed;
}

// A 40 x 30 picture of 256 colours whose palette comes through the DAC's 6 bits unchanged: each
// component is a 6-bit value scaled to 8 bits as the display does.
pcx::Picture IntroPicture() {
  pcx::Picture picture;
  picture.width = 40;
  picture.height = 30;
  for (int y = 0; y < 30; ++y) {
    // The cast wraps modulo 256: the last pixel, x 39 and y 29, gives 273 + 377 = 650 and is
    // stored as 138. Neighbours differ by 7 across and 13 down, so a shifted row or column shows
    // up in the comparison.
    for (int x = 0; x < 40; ++x) picture.lines.push_back(static_cast<std::uint8_t>(x * 7 + y * 13));
  }
  // 256 colours of three components each.
  for (int i = 0; i < 768; ++i) {
    // 5 and 64 share no factor, so the sequence runs through all 64 possible levels before it
    // repeats.
    const int six_bits = (i * 5) % 64;
    // The top two bits are repeated at the bottom so that 0 to 63 spans 0 to 255: 60 becomes 240 |
    // 3 = 243 and 63 becomes 255. Dropping the low two bits gives back the same level, so the
    // palette can be compared exactly.
    picture.full_palette.push_back(static_cast<std::uint8_t>(six_bits << 2 | six_bits >> 4));
  }
  return picture;
}

// WriteFile takes a string. Building it from the range keeps zero bytes, which would cut off a C
// string.
std::string Bytes(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(DistributionRunTest, TheIntroductionPictureShowsBeforeTheFirstScreenAndIsWrittenAsPng) {
  const std::string script = temp_.WriteFile("in/SETUP.CFG",
                                             "INTROSCREEN \"INTRO.PCX\", 5\r\n"
                                             "BEGINFIRSTSCREEN\r\n"
                                             "  The first screen.\r\n"
                                             "ENDFIRSTSCREEN\r\n");
  WriteDistribution("SETUP.EXE", {script});
  const pcx::Picture picture = IntroPicture();
  // The picture is put on drive A: beside the program, not into the distribution; the next test
  // shows that this matters.
  temp_.WriteFile("a/INTRO.PCX", Bytes(pcx::Encode(picture)));
  const RunResult run = Run("SETUP.EXE", "<F1><Esc>y");

  // Frame 1 is taken while the picture shows: blank rows; the F1 that ends it is taken whole.
  std::string blank_rows;
  // Every row, the last one included, is 80 characters and a newline.
  for (int row = 0; row < 25; ++row) blank_rows += std::string(80, ' ') + "\n";
  EXPECT_EQ(Screen(run, 1), blank_rows);
  EXPECT_NE(Screen(run, 2).find("The first screen."), std::string::npos) << Screen(run, 2);
  // The PNG carries the number of its frame, and a text screen gets none.
  EXPECT_FALSE(std::filesystem::exists(temp_.Join("frames.2.png")));

  std::string error;
  const auto png = test_support::DecodePalettePng(temp_.ReadFile("frames.1.png"), error);
  // Has to be fatal, because the lines below dereference png. The size checks likewise come before
  // the indexing.
  ASSERT_TRUE(png) << error;
  // The PNG holds the whole 320 x 200 screen, not just the 40 x 30 picture.
  ASSERT_EQ(png->width, 320);
  ASSERT_EQ(png->height, 200);
  ASSERT_EQ(png->palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    const std::array<std::uint8_t, 3> expected = {
        picture.full_palette[3 * i], picture.full_palette[3 * i + 1], picture.full_palette[3 * i + 2]};
    ASSERT_EQ(png->palette[i], expected) << "colour " << i;
  }
  // Goes two rows and two columns past the picture to show that the area around it stays 0. The
  // strides differ: pixel 39, 29 is index 1199 in the picture but 29 * 320 + 39 = 9319 in the PNG.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 42; ++x) {
      const std::uint8_t expected = x < 40 && y < 30 ? picture.lines[y * 40 + x] : 0;
      ASSERT_EQ(png->pixels[y * 320 + x], expected) << "pixel " << x << ", " << y;
    }
  }
}

// Unlike a README, an introduction picture is not taken from the payload. The keys therefore have
// no F1 to end it, and the first screen is already frame 1.
TEST_F(DistributionRunTest, APictureOnlyInThePayloadIsNotShown) {
  const std::string script = temp_.WriteFile("in/SETUP.CFG",
                                             "INTROSCREEN \"INTRO.PCX\"\r\n"
                                             "BEGINFIRSTSCREEN\r\n"
                                             "  The first screen.\r\n"
                                             "ENDFIRSTSCREEN\r\n");
  const std::string in_payload = temp_.WriteFile("in/INTRO.PCX", Bytes(pcx::Encode(IntroPicture())));
  WriteDistribution("SETUP.EXE", {script, in_payload});
  const RunResult run = Run("SETUP.EXE", "<Esc>y");
  EXPECT_NE(Screen(run, 1).find("The first screen."), std::string::npos) << Screen(run, 1);
  EXPECT_FALSE(std::filesystem::exists(temp_.Join("frames.1.png")));
}

}  // namespace
