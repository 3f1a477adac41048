#include "platform/machine/runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/exit.h"
#include "tests/support/temp_dir.h"
#include "tools/platform-demo/demo.h"

namespace platform {
namespace {

const ProgramInfo kDemoInfo{"platform-demo", "DEMO.EXE"};

struct RunResult {
  int status = 0;
  std::string out;
  std::string err;
};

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

std::vector<std::string> Frames(const std::string& text) {
  std::vector<std::string> frames;
  for (std::size_t at = text.find("=== frame "); at != std::string::npos;) {
    const std::size_t next = text.find("=== frame ", at + 1);
    frames.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return frames;
}

class RunnerTest : public ::testing::Test {
 protected:
  std::vector<std::string> Headless(const std::string& keys) {
    return {"--drive",   "C=" + temp_.MakeDir("c"), "--keys", temp_.WriteFile("keys.txt", keys),
            "--screens", temp_.Join("frames.txt")};
  }
  std::string FramesText() const { return temp_.ReadFile("frames.txt"); }

  test_support::TempDir temp_;
};

TEST_F(RunnerTest, ExhaustedScriptEndsTheDemoWith125AfterTheFinalFrame) {
  const RunResult result = RunCaptured(Headless("ab<F1>"));
  EXPECT_EQ(result.status, kKeyScriptExhausted);
  EXPECT_EQ(result.err, "key script exhausted\n");
  const std::vector<std::string> frames = Frames(FramesText());
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0].substr(0, 21), "=== frame 1: key ===\n");
  EXPECT_NE(frames[0].find("═ Platform demo ═"), std::string::npos) << frames[0];
  EXPECT_NE(frames[3].find("Last key: F1 (3B00h)"), std::string::npos) << frames[3];
  EXPECT_EQ(frames[4].substr(0, 26), "=== frame 5: exit 125 ===\n");
  EXPECT_NE(frames[4].find("Last key: F1 (3B00h)"), std::string::npos) << frames[4];
  // 25 rows after the heading line and nothing else without --screens-attrs.
  EXPECT_EQ(std::count(frames[4].begin(), frames[4].end(), '\n'), 26);
}

TEST_F(RunnerTest, EscEndsTheDemoAndItsOutputReachesTheHost) {
  std::vector<std::string> args = Headless("x<Enter><Esc>");
  args.push_back("--screens-attrs");
  const RunResult result = RunCaptured(args);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "platform-demo: 2 keys\r\n");
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> frames = Frames(FramesText());
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[3].substr(0, 24), "=== frame 4: exit 0 ===\n");
  EXPECT_NE(frames[3].find("\nplatform-demo: 2 keys "), std::string::npos);
  EXPECT_NE(frames[3].find("\ncursor 1 2 0607\n"), std::string::npos) << frames[3];
  EXPECT_NE(frames[0].find("\ncursor 28 13 2000\n"), std::string::npos) << frames[0];  // hidden by the demo
}

TEST_F(RunnerTest, HeadlessRunsWriteNoFramesWhileTheProgramWorks) {
  // The demo's count changes the screen a thousand times between two key waits.
  const RunResult result = RunCaptured(Headless("<F9><Esc>"));
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> frames = Frames(FramesText());
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_NE(frames[0].find("F9 counts for a second without waiting."), std::string::npos) << frames[0];
  EXPECT_NE(frames[1].find("Counted to 1000 without waiting."), std::string::npos) << frames[1];
  EXPECT_EQ(frames[2].substr(0, 24), "=== frame 3: exit 0 ===\n");
}

TEST_F(RunnerTest, TheProgramGetsItsPathAndArguments) {
  std::vector<std::string> seen;
  const DosProgram record = [&seen](Machine&, const std::vector<std::string>& argv) {
    seen = argv;
    return 7;
  };
  std::vector<std::string> args = Headless("");
  args.insert(args.end(), {"--", "--x", "Y"});
  EXPECT_EQ(RunCaptured(args, record).status, 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"A:\\DEMO.EXE", "--x", "Y"}));
  args = Headless("");
  args.insert(args.end(), {"--program", "C:\\TOOLS\\RUN.EXE", "-q"});
  EXPECT_EQ(RunCaptured(args, record).status, 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"C:\\TOOLS\\RUN.EXE", "-q"}));
  EXPECT_NE(FramesText().find("=== frame 1: exit 7 ===\n"), std::string::npos);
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
  std::filesystem::current_path(before);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(std::filesystem::is_directory(temp_.Join("work/machine/C")));
  ASSERT_TRUE(c_root);
  EXPECT_TRUE(std::filesystem::equivalent(*c_root, temp_.Join("work/machine/C")));
  ASSERT_TRUE(a_root);
  EXPECT_TRUE(
      std::filesystem::equivalent(*a_root, std::filesystem::canonical("/proc/self/exe").parent_path()));
  EXPECT_EQ(write_on_a, dos::Error::kWriteProtected);
}

TEST_F(RunnerTest, TheDemoProgramReadsItsKeyScriptFromStandardInput) {
  const std::string command = "printf 'ab<Esc>' | '" PLATFORM_DEMO_PATH "' --drive C=" + temp_.MakeDir("c") +
                              " --screens " + temp_.Join("frames.txt") + " > " + temp_.Join("out.txt");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(temp_.ReadFile("out.txt"), "platform-demo: 2 keys\r\n");
  EXPECT_EQ(Frames(FramesText()).size(), 4u);
}

}  // namespace
}  // namespace platform
