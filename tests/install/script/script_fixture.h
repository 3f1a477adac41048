#pragma once

// A machine with drives C: and D: on temporary host folders and an installer run record, for
// reading scripts: a script is written as C:\SETUP.CFG and read through the scan and directive
// passes; what the program prints before it ends (a script error) is captured.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "install/installer.h"
#include "platform/exit.h"
#include "platform/machine/machine.h"
#include "tests/support/recording_front_end.h"
#include "tests/support/temp_dir.h"

namespace install_test {

// The text of a fixture script of tests/install/script/fixtures.
std::string FixtureText(const std::string& name);

// What a script error prints before the interface is active: the line number and the line as
// read (with its line feed when it was complete; empty after the last line).
std::string ScriptErrorText(int line_number, const std::string& line_as_read);

// One installer run on its own machine.
class ScriptRun {
 public:
  // config: the machine's facts (memory, adapter, more drives ...); drives C: and D: are added.
  // The source directory is C:.
  explicit ScriptRun(platform::MachineConfig config = {});
  ~ScriptRun();

  // Writes the script as C:\SETUP.CFG and reads it; ReadScript's result.
  int Read(const std::string& text);
  // Reads a script that must end the program; the text printed on standard output.
  std::string FailureOf(const std::string& text);
  // Runs code that must end the program with status 1; the text printed on standard output, or
  // a test failure when the program went on.
  template <typename Code>
  std::string PrintedExit(Code code) {
    try {
      code();
    } catch (const platform::ProgramExit& exit) {
      EXPECT_EQ(exit.status, 1);
      return output;
    }
    ADD_FAILURE() << "the program did not end";
    return {};
  }

  test_support::TempDir drive_c;
  test_support::TempDir drive_d;
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<install::Installer> installer;
  std::string output;  // DOS standard output
};

// Answers every key wait of the machine with one key, keeping the screen's text as it was at
// each wait, while it lives.
class AnswerKey {
 public:
  AnswerKey(platform::Machine& machine, char key);
  ~AnswerKey();
  AnswerKey(const AnswerKey&) = delete;
  AnswerKey& operator=(const AnswerKey&) = delete;
  std::vector<std::string> screens;

 private:
  platform::Machine& machine_;
  test_support::RecordingFrontEnd front_end_;
};

class ScriptTest : public ::testing::Test {
 protected:
  install::Installer& installer() { return *run_.installer; }
  install::InstallSettings& settings() { return run_.installer->settings; }
  install::ScriptState& script() { return run_.installer->script; }
  platform::Machine& machine() { return *run_.machine; }
  const test_support::TempDir& drive_c() const { return run_.drive_c; }
  const test_support::TempDir& drive_d() const { return run_.drive_d; }

  int Read(const std::string& text) { return run_.Read(text); }
  int ReadFixture(const std::string& name) { return run_.Read(FixtureText(name)); }
  std::string FailureOf(const std::string& text) { return run_.FailureOf(text); }
  template <typename Code>
  std::string PrintedExit(Code code) {
    return run_.PrintedExit(code);
  }

  ScriptRun run_;
};

}  // namespace install_test
