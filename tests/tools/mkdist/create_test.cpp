// The layout mkdist writes, byte for byte, and the inputs it refuses without leaving a file behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/host_files.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdist/distribution_writer.h"

namespace {

using mkdist::CreateDistribution;
using mkdist::CreateOptions;
using mkdist::InputFile;

// Reads four bytes with the lowest first, starting from the highest: 88 01 00 00 gives 0x188,
// which is 392. The cast to an unsigned byte keeps values from 0x80 up from being sign-extended
// into the higher bits. The caller must make sure that at + 3 lies inside the string.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// Sorted, because a directory iterator promises no order.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the inputs in "in" and the result in "out", so a listing of "out" shows just what the
// writer left there. The image is exactly 100 bytes, "MZ" and 98 more, which puts the first header
// at offset 100.
class CreateTest : public ::testing::Test {
 protected:
  CreateTest() {
    image_ = temp_.WriteFile("in/install.exe", "MZ" + std::string(98, '\x01'));
    script_ = temp_.WriteFile("in/setup.cfg", "TITLE \"Sample\"\r\n");
    readme_ = temp_.WriteFile("in/readme.txt", "read me\r\n");
  }

  // Runs the whole creation with the fixture's image and output path. An empty name in an input
  // means that the entry is named after its file.
  tools::Status Create(std::vector<InputFile> inputs) {
    CreateOptions options;
    options.output_path = temp_.Join("out/DIST.EXE");
    options.image_path = image_;
    options.inputs = std::move(inputs);
    mkdist::SilentProgress progress;
    return CreateDistribution(options, progress);
  }

  test_support::TempDir temp_;
  std::string image_, script_, readme_;
};

// A header takes 276 bytes: five 32-bit numbers and, from byte 20, the name. The trailer takes 16:
// eight bytes of magic and two offsets. With a script of 16 bytes and a readme of 9, the headers
// lie at 100 and 392, the trailer at 677, and the file is 693 bytes long.
TEST_F(CreateTest, WritesImageEntriesAndTrailerBackToBack) {
  // The packed date holds the years since 1980, the month and the day: 0x1CCF is 14, 6 and 15. The
  // hour is in the top five bits of the time, so 0x5000 is 10.
  ASSERT_TRUE(platform::dos::host::WriteStamp(script_, {0x1CCF, 0x5000}));  // 1994-06-15 10:00:00
  ASSERT_TRUE(platform::dos::host::WriteAttributes(
      readme_, platform::dos::attr::kArchive | platform::dos::attr::kReadOnly));
  temp_.MakeDir("out");
  const auto status = Create({{script_, ""}, {readme_, "NOTES.TXT"}});
  ASSERT_TRUE(status.ok()) << status.error;

  const std::string file = temp_.ReadFile("out/DIST.EXE");
  const std::string script = temp_.ReadFile("in/setup.cfg");
  const std::string readme = temp_.ReadFile("in/readme.txt");
  ASSERT_EQ(file.size(), 100 + 276 + script.size() + 276 + readme.size() + 16);
  EXPECT_EQ(file.substr(0, 100), temp_.ReadFile("in/install.exe"));

  const std::size_t first = 100;
  const std::size_t second = first + 276 + script.size();
  EXPECT_EQ(U32At(file, first), second) << "next header offset";
  // This input's attributes were not set by the test, so the expected value is whatever the host
  // reports for it.
  EXPECT_EQ(U32At(file, first + 4), platform::dos::host::ReadAttributes(script_).value());
  EXPECT_EQ(U32At(file, first + 8), 0x5000u) << "time";
  EXPECT_EQ(U32At(file, first + 12), 0x1CCFu) << "date";
  EXPECT_EQ(U32At(file, first + 16), script.size());
  // Going through c_str() stops at the first zero byte, so the rest of the name field is left out
  // of the comparison.
  EXPECT_EQ(std::string(file.c_str() + first + 20), "SETUP.CFG") << "names are stored in upper case";
  EXPECT_EQ(file.substr(first + 276, script.size()), script);

  EXPECT_EQ(U32At(file, second), 0u) << "the last entry ends the chain";
  EXPECT_EQ(U32At(file, second + 4), 0x21u) << "archive and read-only from the input file";
  EXPECT_EQ(std::string(file.c_str() + second + 20), "NOTES.TXT");
  EXPECT_EQ(file.substr(second + 276, readme.size()), readme);

  const std::size_t trailer = file.size() - 16;
  // The length is given so that the zero byte after the seven visible characters is compared too.
  EXPECT_EQ(file.substr(trailer, 8), std::string("[20/20]\0", 8));
  // The trailer points at the first two headers; later entries would be reached through the chain.
  EXPECT_EQ(U32At(file, trailer + 8), first);
  EXPECT_EQ(U32At(file, trailer + 12), second);
  EXPECT_EQ(FolderNames(temp_.Join("out")), std::vector<std::string>{"DIST.EXE"});
}

// The last eight bytes are the trailer's offsets: the first header right after the image, and 0
// where there is no second entry.
TEST_F(CreateTest, OneEntryHasNoSecondOffset) {
  temp_.MakeDir("out");
  ASSERT_TRUE(Create({{script_, ""}}).ok());
  const std::string file = temp_.ReadFile("out/DIST.EXE");
  EXPECT_EQ(U32At(file, file.size() - 8), 100u);
  EXPECT_EQ(U32At(file, file.size() - 4), 0u);
}

TEST_F(CreateTest, KeepsTheImageFileMode) {
  // Sets the execute bits, which a newly written file would not normally have, so the mode found
  // later must come from the image.
  std::filesystem::permissions(image_, std::filesystem::perms(0755));
  temp_.MakeDir("out");
  ASSERT_TRUE(Create({{script_, ""}}).ok());
  const auto mode = std::filesystem::status(temp_.Join("out/DIST.EXE")).permissions();
  EXPECT_EQ(mode, std::filesystem::perms(0755)) << "a distribution of the host program stays runnable";
}

// In the first row a good input comes before the missing one, so a failure after an accepted entry
// has to leave nothing behind as well. The duplicate row gives two different files whose entry
// names differ only in case.
TEST_F(CreateTest, RefusesBadInputAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    std::vector<InputFile> inputs;
    const char* message_part;
  };
  const std::string missing = temp_.Join("in/missing.txt");
  const std::string folder = temp_.MakeDir("in/sub");
  const std::string long_name = temp_.WriteFile("in/longername.txt", "x");
  const Case cases[] = {
      {"missing file", {{script_, ""}, {missing, ""}}, "missing.txt"},
      {"a folder", {{folder, ""}}, "not a regular file"},
      {"base name of nine letters", {{long_name, ""}}, "not a valid DOS 8.3 name"},
      {"extension of four letters", {{script_, "SETUP.CFGX"}}, "not a valid DOS 8.3 name"},
      {"a path as name", {{script_, "SUB\\SETUP.CFG"}}, "not a valid DOS 8.3 name"},
      {"duplicate, case ignored", {{script_, ""}, {readme_, "Setup.Cfg"}}, "given twice"},
      {"no entries", {}, "no payload entries"},
  };
  for (const Case& c : cases) {
    // A new empty folder for each row, so that whatever is found in it comes from that row alone.
    const std::string out_folder = temp_.MakeDir("out");
    const auto status = Create(c.inputs);
    EXPECT_FALSE(status.ok()) << c.what;
    EXPECT_NE(status.error.find(c.message_part), std::string::npos) << c.what << ": " << status.error;
    EXPECT_TRUE(FolderNames(out_folder).empty()) << c.what << ": no output, no temporary";
    std::filesystem::remove_all(out_folder);
  }
}

TEST_F(CreateTest, FailureKeepsAnExistingOutputFile) {
  // Also creates "out", so the run can fail only over its input.
  temp_.WriteFile("out/DIST.EXE", "old");
  EXPECT_FALSE(Create({{temp_.Join("in/none.txt"), ""}}).ok());
  EXPECT_EQ(temp_.ReadFile("out/DIST.EXE"), "old");
  EXPECT_EQ(FolderNames(temp_.Join("out")), std::vector<std::string>{"DIST.EXE"});
}

// Fills in the options by hand because Create would supply an image that exists. The script is
// valid, which leaves the image as the only cause of failure.
TEST_F(CreateTest, MissingImageIsAnError) {
  CreateOptions options;
  options.output_path = temp_.Join("DIST.EXE");
  options.image_path = temp_.Join("in/none.exe");
  options.inputs = {{script_, ""}};
  mkdist::SilentProgress progress;
  const auto status = CreateDistribution(options, progress);
  EXPECT_NE(status.error.find("program image"), std::string::npos) << status.error;
  EXPECT_FALSE(std::filesystem::exists(options.output_path));
}

}  // namespace
