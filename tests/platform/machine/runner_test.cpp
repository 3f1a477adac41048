/*
 * Runs DOS programs through RunDosProgram with command lines like those typed on a host, and
 * checks the status, both output streams and the frames file that a headless run leaves. Most
 * tests take their options from the fixture's Headless, which keeps the C: folder, key script and
 * screens file in a temporary folder, then call RunCaptured and read the screens back with Frames.
 * The program is the demo or a small lambda that records its arguments, throws or asks the machine
 * questions. The last test starts the built demo through a shell instead.
 */
#include "platform/machine/runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/exit.h"
#include "tests/support/child_process.h"
#include "tests/support/headless_frames.h"
#include "tests/support/temp_dir.h"
#include "tools/platform-demo/demo.h"

namespace platform {
namespace {

// The first string opens the messages on standard error and names the program in the usage text;
// the second is the file name in A:\DEMO.EXE, the program's path when no --program is given.
const ProgramInfo kDemoInfo{"platform-demo", "DEMO.EXE"};

struct RunResult {
  int status = 0;
  std::string out;
  std::string err;
};

// googletest allows one capture per stream at a time, so both are fetched before returning and the
// next run can start its own.
RunResult RunCaptured(const std::vector<std::string>& args,
                      const DosProgram& program = platform_demo::RunDemo) {
  RunResult result;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  result.status = RunDosProgram(args, kDemoInfo, program);
  result.out = testing::internal::GetCapturedStdout();
  result.err = testing::internal::GetCapturedStderr();
  return result;
}

class RunnerTest : public ::testing::Test {
 protected:
  // Repeated calls in one test name the same folder and files, so a later run gets the new key
  // script. An empty string suits a program that never waits for a key.
  std::vector<std::string> Headless(const std::string& keys) {
    return {"--drive",   "C=" + temp_.MakeDir("c"), "--keys", temp_.WriteFile("keys.txt", keys),
            "--screens", temp_.Join("frames.txt")};
  }
  std::string FramesText() const { return temp_.ReadFile("frames.txt"); }
  std::vector<test_support::HeadlessFrame> Frames() const { return test_support::ParseFrames(FramesText()); }

  test_support::TempDir temp_;
};

// Three keys give frames 1 to 3 at the waits that take them, frame 4 at the wait that finds the
// script empty, and frame 5 at the exit.
TEST_F(RunnerTest, ExhaustedScriptEndsTheDemoWith125AfterTheFinalFrame) {
  const RunResult result = RunCaptured(Headless("ab<F1>"));
  EXPECT_EQ(result.status, kKeyScriptExhausted);
  EXPECT_EQ(result.err, "key script exhausted\n");
  const std::vector<test_support::HeadlessFrame> frames = Frames();
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_TRUE(frames[0].number == 1 && !frames[0].is_exit) << frames[0].Describe();
  EXPECT_NE(frames[0].Screen().find("═ Platform demo ═"), std::string::npos) << frames[0].Describe();
  EXPECT_NE(frames[3].Screen().find("Last key: F1 (3B00h)"), std::string::npos) << frames[3].Describe();
  EXPECT_TRUE(frames[4].number == 5 && frames[4].is_exit && frames[4].exit_status == 125);
  EXPECT_NE(frames[4].Screen().find("Last key: F1 (3B00h)"), std::string::npos) << frames[4].Describe();
  // 25 rows after the heading line and nothing else without --screens-attrs.
  EXPECT_EQ(frames[4].rows.size(), 25u);
  EXPECT_TRUE(frames[4].attributes.empty());
}

TEST_F(RunnerTest, EscEndsTheDemoAndItsOutputReachesTheHost) {
  std::vector<std::string> args = Headless("x<Enter><Esc>");
  args.push_back("--screens-attrs");
  const RunResult result = RunCaptured(args);
  EXPECT_EQ(result.status, 0);
  // Esc ends the demo without being counted, so x and Enter make two keys. The DOS line end
  // reaches the host as CR LF, untranslated.
  EXPECT_EQ(result.out, "platform-demo: 2 keys\r\n");
  EXPECT_EQ(result.err, "");
  const std::vector<test_support::HeadlessFrame> frames = Frames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_TRUE(frames[3].number == 4 && frames[3].is_exit && frames[3].exit_status == 0);
  // The newline put in front lets the search for the start of a row match the top row as well.
  EXPECT_NE(("\n" + frames[3].Screen()).find("\nplatform-demo: 2 keys "), std::string::npos)
      << frames[3].Describe();
  EXPECT_TRUE(frames[3].cursor_column == 1 && frames[3].cursor_row == 2 && frames[3].cursor_shape == 0x0607)
      << frames[3].Describe();
  // Hidden by the demo.
  EXPECT_TRUE(frames[0].cursor_column == 28 && frames[0].cursor_row == 13 && frames[0].cursor_shape == 0x2000)
      << frames[0].Describe();
}

TEST_F(RunnerTest, HeadlessRunsWriteNoFramesWhileTheProgramWorks) {
  // The demo's count changes the screen a thousand times between two key waits.
  const RunResult result = RunCaptured(Headless("<F9><Esc>"));
  EXPECT_EQ(result.status, 0);
  const std::vector<test_support::HeadlessFrame> frames = Frames();
  // Two key waits and the exit: the count between them adds no frame.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_NE(frames[0].Screen().find("F9 counts for a second without waiting."), std::string::npos)
      << frames[0].Describe();
  EXPECT_NE(frames[1].Screen().find("Counted to 1000 without waiting."), std::string::npos)
      << frames[1].Describe();
  EXPECT_TRUE(frames[2].number == 3 && frames[2].is_exit && frames[2].exit_status == 0);
}

TEST_F(RunnerTest, TheProgramGetsItsPathAndArguments) {
  std::vector<std::string> seen;
  const DosProgram record = [&seen](Machine&, const std::vector<std::string>& argv) {
    seen = argv;
    return 7;
  };
  std::vector<std::string> args = Headless("");
  // The -- ends the host options, so --x passes to the program instead of being refused as
  // unknown.
  args.insert(args.end(), {"--", "--x", "Y"});
  EXPECT_EQ(RunCaptured(args, record).status, 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"A:\\DEMO.EXE", "--x", "Y"}));
  args = Headless("");
  // After --program and its path the rest goes to the program with no -- needed, and the path
  // replaces A:\DEMO.EXE as argv[0].
  args.insert(args.end(), {"--program", "C:\\TOOLS\\RUN.EXE", "-q"});
  EXPECT_EQ(RunCaptured(args, record).status, 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"C:\\TOOLS\\RUN.EXE", "-q"}));
  const std::vector<test_support::HeadlessFrame> frames = Frames();
  EXPECT_TRUE(!frames.empty() && frames[0].number == 1 && frames[0].is_exit && frames[0].exit_status == 7);
  args = Headless("");
  args.insert(args.end(), {"--", "caf\xC3\xA9"});
  EXPECT_EQ(RunCaptured(args, record).status, 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"A:\\DEMO.EXE", "caf\x82"}));  // CP437 for DOS
  args.back() = "\xE2\x82\xAC";
  const RunResult refused = RunCaptured(args, record);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "platform-demo: the argument '\xE2\x82\xAC' has a character that code page 437 lacks\n");
}

TEST_F(RunnerTest, AProgramExitFromDeepInsideIsItsStatus) {
  // The return type must be spelled out: a body that only throws would deduce void, which does not
  // fit a program that returns a status.
  const DosProgram quit = [](Machine&, const std::vector<std::string>&) -> int { throw ProgramExit{3}; };
  const RunResult result = RunCaptured(Headless(""), quit);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err, "");
}

TEST_F(RunnerTest, AFailureOfTheEmulationIsReported) {
  const DosProgram broken = [](Machine&, const std::vector<std::string>&) -> int {
    throw std::runtime_error("out of cheese");
  };
  const RunResult result = RunCaptured(Headless(""), broken);
  EXPECT_EQ(result.status, 70);
  EXPECT_EQ(result.err, "platform-demo: internal error: out of cheese\n");
}

TEST_F(RunnerTest, BadOptionsEndWithStatus2AndAClearMessage) {
  const std::string keys = temp_.WriteFile("keys.txt", "");
  // The first two cases break the option syntax and get the hint to --help. The other two are well
  // formed but carry a value that fails, and get the message alone.
  static const struct {
    std::vector<std::string> args;
    const char* message;
  } kCases[] = {
      {{"--frobnicate"}, "platform-demo: unknown option --frobnicate\nTry 'platform-demo --help'.\n"},
      {{"--drive", "C"}, "platform-demo: --drive needs X=DIR, not 'C'\nTry 'platform-demo --help'.\n"},
      {{"--set", "video.adapter=xga"},
       "platform-demo: --set: video.adapter: must be one of mda, hercules, cga, ega, vga, mcga\n"},
      {{"--keys", "/nonexistent/keys"},
       "platform-demo: cannot read the key script /nonexistent/keys: No such file or directory\n"},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"--drive", "C=" + temp_.MakeDir("c")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The last case brings its own --keys; the others get a readable empty script, so that only
    // the option under test is wrong.
    if (args.back() != "/nonexistent/keys") args.insert(args.end(), {"--keys", keys});
    const RunResult result = RunCaptured(args);
    EXPECT_EQ(result.status, 2) << c.args[0];
    EXPECT_EQ(result.err, c.message) << c.args[0];
  }
  const RunResult bad_script = RunCaptured(Headless("ok\n<Entr>"));
  EXPECT_EQ(bad_script.status, 2);
  EXPECT_EQ(bad_script.err,
            "platform-demo: key script " + temp_.Join("keys.txt") + ", line 2: unknown key <Entr>\n");
}

TEST_F(RunnerTest, HelpPrintsTheUsage) {
  const RunResult result = RunCaptured({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.rfind("usage: platform-demo [HOST OPTIONS]", 0), 0u) << result.out;
}

TEST_F(RunnerTest, TheDefaultMachineLivesInItsOwnFolder) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(temp_.MakeDir("work"));
  // Both stay empty if the program never runs, and the ASSERT_TRUE lines then end the test before
  // the values are used.
  std::optional<std::string> c_root;
  std::optional<std::string> a_root;
  dos::Error write_on_a = dos::Error::kNone;
  const DosProgram look = [&](Machine& machine, const std::vector<std::string>&) {
    c_root = machine.dos().HostPath("C:\\");
    a_root = machine.dos().HostPath("A:\\");
    write_on_a = machine.dos().Create("A:\\NEW.TXT").error;
    return 0;
  };
  const RunResult result = RunCaptured({"--keys", temp_.WriteFile("keys.txt", "")}, look);
  // The working directory belongs to the whole process, so it is put back before any ASSERT can
  // leave the test early.
  std::filesystem::current_path(before);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(std::filesystem::is_directory(temp_.Join("work/machine/C")));
  ASSERT_TRUE(c_root);
  EXPECT_TRUE(std::filesystem::equivalent(*c_root, temp_.Join("work/machine/C")));
  ASSERT_TRUE(a_root);
  // A: is the folder of the running executable, here the test binary, found through /proc/self/exe
  // on Linux.
  EXPECT_TRUE(
      std::filesystem::equivalent(*a_root, std::filesystem::canonical("/proc/self/exe").parent_path()));
  EXPECT_EQ(write_on_a, dos::Error::kWriteProtected);
}

TEST_F(RunnerTest, TheDemoProgramReadsItsKeyScriptFromStandardInput) {
  const std::string command = "printf 'ab<Esc>' | '" PLATFORM_DEMO_PATH "' --drive C=" + temp_.MakeDir("c") +
                              " --screens " + temp_.Join("frames.txt") + " > " + temp_.Join("out.txt");
  const test_support::ChildResult run = test_support::RunChild({"/bin/sh", "-c", command});
  ASSERT_NE(run.status, -1) << "the shell did not end";
  // A pipeline's status is that of its last command, so this is the demo's and not printf's.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(temp_.ReadFile("out.txt"), "platform-demo: 2 keys\r\n");
  EXPECT_EQ(Frames().size(), 4u);
}

}  // namespace
}  // namespace platform
