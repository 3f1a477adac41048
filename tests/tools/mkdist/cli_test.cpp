// The mkdist command line: commands, options, exit statuses and messages.

#include "tools/mkdist/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/mkdist/captured_file.h"

namespace {

// What one run left behind, copied into strings because the captured files close when Mkdist
// returns.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the command line inside the test process, so no mkdist binary is needed. An empty
// default_image means that there is no image to fall back on, which only create minds.
Outcome Mkdist(const std::vector<std::string>& args, const std::string& default_image) {
  mkdist_test::CapturedFile out, err;
  const int status = mkdist::RunMkdist(args, default_image, out.file(), err.file());
  return {status, out.Text(), err.Text()};
}

// Gives each test a fresh folder with a program image, a script and a file whose own name holds an
// equals sign. Members are built in the order declared, so temp_ exists before the constructor's
// body writes into it.
class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    image_ = temp_.WriteFile("install", "host program");
    script_ = temp_.WriteFile("setup.cfg", "TITLE \"x\"\n");
    other_ = temp_.WriteFile("other=name.txt", "y");
  }
  test_support::TempDir temp_;
  std::string image_, script_, other_;
};

TEST_F(CliTest, CreateListExtract) {
  const std::string dist = temp_.Join("SETUP.EXE");
  // The script goes in under its own base name, in upper case. The second input has two equals
  // signs, one after NOTES.TXT and one in the file's name, and the first of them is the separator.
  const Outcome created = Mkdist({"create", dist, script_, "NOTES.TXT=" + other_}, image_);
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(temp_.ReadFile("SETUP.EXE").substr(0, 12), "host program") << "the default image comes first";

  const Outcome listed = Mkdist({"list", dist}, "");
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("SETUP.CFG"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("NOTES.TXT"), std::string::npos) << listed.out;

  // The lower-case name picks NOTES.TXT, and the file appears under its stored spelling.
  const Outcome extracted = Mkdist({"extract", "--into", temp_.Join("out"), dist, "notes.txt"}, "");
  EXPECT_EQ(extracted.status, 0) << extracted.err;
  EXPECT_EQ(temp_.ReadFile("out/NOTES.TXT"), "y");
}

// A warning does not fail the run: every row ends with status 0 and a finished file. The script
// looked for takes the base name of the distribution, so SETUP.EXE needs SETUP.CFG. Case does not
// matter, and neither does a missing extension. "MY SETUP" has eight characters but holds a space,
// and "INSTALLER" has nine letters, so neither is an 8.3 name.
TEST_F(CliTest, NamesInstallCannotFindItsScriptByAreWarnedAbout) {
  struct Case {
    std::string output;  // below the temporary folder
    std::vector<std::string> inputs;
    const char* warning;  // nullptr: none
  };
  const Case cases[] = {
      {"SETUP.EXE", {script_}, nullptr},
      {"setup.exe", {script_}, nullptr},
      {"new/folder/INSTALL.EXE", {"install.cfg=" + script_}, nullptr},
      {"SETUP", {script_}, nullptr},
      {"INSTALL.EXE", {script_}, "no entry is named INSTALL.CFG: install started as INSTALL.EXE looks"},
      {"SETUP.EXE", {"SETUP.TXT=" + script_}, "no entry is named SETUP.CFG"},
      {"MY SETUP.EXE", {script_}, "the distribution's name \"MY SETUP.EXE\" is not a DOS 8.3 name"},
      {"INSTALLER.EXE", {script_}, "\"INSTALLER.EXE\" is not a DOS 8.3 name"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"create", temp_.Join("dist/" + c.output)};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    const Outcome run = Mkdist(args, image_);
    EXPECT_EQ(run.status, 0) << c.output << ": " << run.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(temp_.Join("dist/" + c.output))) << c.output;
    if (c.warning == nullptr) {
      EXPECT_EQ(run.err, "") << c.output;
    } else {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(run.err.rfind("mkdist: warning: ", 0), 0u) << c.output << ": " << run.err;
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << c.output << ": " << run.err;
      // One newline means one warning: a bad distribution name is not followed by a complaint
      // about its missing script.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.output << ": " << run.err;
    }
    // The next row must make its folders and its file itself, or the file check could pass on an
    // older result.
    std::filesystem::remove_all(temp_.Join("dist"));
  }
}

// Output folders are created on demand, as the row with new/folder shows, so a refused input must
// not leave them behind.
TEST_F(CliTest, ARefusedInputLeavesNoOutputFolder) {
  const Outcome run = Mkdist({"create", temp_.Join("new/SETUP.EXE"), temp_.Join("none.cfg")}, image_);
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(std::filesystem::exists(temp_.Join("new")));
}

TEST_F(CliTest, ImageOptionReplacesTheDefault) {
  const std::string dos_image = temp_.WriteFile("INSTALL.EXE", "MZ dos image");
  ASSERT_EQ(Mkdist({"create", "--image", dos_image, temp_.Join("D.EXE"), script_}, image_).status, 0);
  // The default image is passed as well, so these 12 bytes show which of the two was used.
  EXPECT_EQ(temp_.ReadFile("D.EXE").substr(0, 12), "MZ dos image");
}

TEST_F(CliTest, AnEqualsSignAfterASlashBelongsToThePath) {
  // other_ is ".../other=name.txt": not NAME=FILE, so its own (invalid 8.3) name is refused.
  const Outcome run = Mkdist({"create", temp_.Join("D.EXE"), other_}, image_);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("\"other=name.txt\" is not a valid DOS 8.3 name"), std::string::npos) << run.err;
}

// Status 2 is for a command line that makes no sense, and status 1 for a sensible one whose work
// failed. An image missing altogether counts as the second kind.
TEST_F(CliTest, FailuresAndUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string default_image;
    int status;
    const char* message_part;
  };
  const std::string dist = temp_.Join("D.EXE");
  const Case cases[] = {
      {{}, "", 2, "no command given"},
      {{"pack"}, "", 2, "unknown command pack"},
      {{"create", dist}, image_, 2, "at least one input file"},
      {{"create", "--image"}, image_, 2, "--image needs a file"},
      {{"create", dist, script_}, "", 1, "no program image"},
      {{"create", dist, temp_.Join("none.cfg")}, image_, 1, "none.cfg"},
      {{"list"}, "", 2, "list needs one distribution file"},
      {{"list", script_}, "", 1, "no payload"},
      {{"extract"}, "", 2, "extract needs a distribution file"},
      {{"extract", temp_.Join("none.exe")}, "", 1, "cannot read"},
  };
  for (const Case& c : cases) {
    const Outcome run = Mkdist(c.args, c.default_image);
    const std::string row = c.args.empty() ? "(none)" : c.args[0] + " ...";
    EXPECT_EQ(run.status, c.status) << row << ": " << run.err;
    EXPECT_NE(run.err.find(c.message_part), std::string::npos) << row << ": " << run.err;
    // All create rows name this same path, so a file left by one of them would also show up in the
    // rows after it.
    EXPECT_FALSE(std::filesystem::exists(dist)) << row;
  }
}

TEST_F(CliTest, HelpGoesToStandardOutput) {
  // Help is a success, so it ends with 0 and needs no image.
  const Outcome run = Mkdist({"--help"}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("usage: mkdist create"), std::string::npos);
}

}  // namespace
