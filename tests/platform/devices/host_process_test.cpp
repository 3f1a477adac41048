/*
 * Runs real host programs through RunHostCommand and checks their output, exit status and failure
 * cases. RunCapturing supplies the callback that sorts each piece of output into the out or err
 * string of a Captured. The programs used are standard Unix commands, so these tests need a POSIX
 * host.
 */
#include "platform/shell/host_process.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace platform::shell {
namespace {

struct Captured {
  std::string out, err;
  int chunks = 0;
};

// The callback holds captured by reference and appends to it, so reusing one object accumulates
// output. An empty result means the program never started, as distinct from a nonzero exit status.
std::optional<int> RunCapturing(const HostCommand& command, Captured& captured) {
  return RunHostCommand(command, [&](OutputStream stream, std::span<const std::uint8_t> bytes) {
    std::string& target = stream == OutputStream::kStdOut ? captured.out : captured.err;
    target.append(bytes.begin(), bytes.end());
    ++captured.chunks;
  });
}

TEST(HostCommand, BothStreamsAndTheExitStatusComeBack) {
  Captured captured;
  const auto status =
      RunCapturing({{"/bin/sh", "-c", "printf 'to out\\n'; printf 'to err\\n' >&2; exit 3"}, ""}, captured);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 3);
  EXPECT_EQ(captured.out, "to out\n");
  EXPECT_EQ(captured.err, "to err\n");
}

TEST(HostCommand, ArgumentsReachTheProgramLiterally) {
  Captured captured;
  // The arguments reach echo without a shell between, so nothing is expanded, substituted or
  // redirected.
  const auto status = RunCapturing({{"echo", "a;b", "$(id)", "`id`", "x > y", "*"}, ""}, captured);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(captured.out, "a;b $(id) `id` x > y *\n");
}

TEST(HostCommand, RunsInTheWorkingDirectoryWithNoInput) {
  test_support::TempDir dir;
  Captured captured;
  // Comparing the optional with 0 also fails when it is empty, so a program that did not start
  // cannot pass.
  ASSERT_EQ(RunCapturing({{"/bin/pwd"}, dir.path()}, captured), 0);
  EXPECT_EQ(captured.out, dir.path() + "\n");

  Captured from_cat;
  EXPECT_EQ(RunCapturing({{"cat"}, ""}, from_cat), 0) << "standard input is empty, so cat ends at once";
  EXPECT_EQ(from_cat.out, "");
}

TEST(HostCommand, ASignalEndingTheProgramGivesItsNumberPlus128) {
  Captured captured;
  // The shell signals itself. SIGTERM is 15, so the status is 143.
  EXPECT_EQ(RunCapturing({{"/bin/sh", "-c", "kill -TERM $$"}, ""}, captured), 128 + 15);
}

TEST(HostCommand, AProgramThatCannotStartGivesNone) {
  test_support::TempDir dir;
  Captured captured;
  EXPECT_FALSE(RunCapturing({{dir.Join("missing")}, ""}, captured).has_value());
  EXPECT_FALSE(RunCapturing({{"/bin/true"}, dir.Join("no-such-folder")}, captured).has_value());
  // An empty argument list names no program, and it too gives no status.
  EXPECT_FALSE(RunCapturing({{}, ""}, captured).has_value());
}

TEST(HostCommand, LargeOutputOnBothStreamsDoesNotDeadlock) {
  Captured captured;
  // More than a pipe holds on each stream, written alternately.
  const auto status =
      RunCapturing({{"/bin/sh", "-c",
                     "i=0; while [ $i -lt 2000 ]; do echo 0123456789012345678901234567890123456789; "
                     "echo abcdefghijabcdefghijabcdefghijabcdefghij >&2; i=$((i+1)); done"},
                    ""},
                   captured);
  EXPECT_EQ(status, 0);
  // Each line is 40 characters and a newline, so each stream carries 82000 bytes. Reading one
  // stream to its end before the other would leave the child blocked on a full pipe.
  EXPECT_EQ(captured.out.size(), 2000u * 41);
  EXPECT_EQ(captured.err.size(), 2000u * 41);
  EXPECT_GT(captured.chunks, 2);
}

}  // namespace
}  // namespace platform::shell
