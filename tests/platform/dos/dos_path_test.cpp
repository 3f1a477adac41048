/*
 * Checks how DOS path text becomes a drive plus a list of names, using tables of inputs and
 * expected results, without a mounted drive. Single names go through CanonicalName, whole paths
 * through ParseDosPath, and SplitLastName cuts a path into directory and last name. The current
 * directories come from a callback that each parsing test supplies, so relative and drive-only
 * paths have known answers.
 */
#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>

namespace platform::dos {
namespace {

// Flattens a parsed path so that one string comparison covers drive and names. A root has no names
// and comes out as "C:", without a backslash.
std::string Joined(const DosPath& path) {
  std::string text{path.drive, ':'};
  for (const std::string& name : path.names) text += "\\" + name;
  return text;
}

// The name is cut to eight characters and the extension to three, so "LongFileName.Text" gives
// LONGFILE.TEX. A trailing dot is dropped, but a second dot or an empty base refuses the name.
TEST(CanonicalNameTest, TruncatesAndUpperCasesAsDosReads) {
  static const struct {
    const char* name;
    Wildcards wildcards;
    const char* expected;  // nullptr: refused
  } kCases[] = {
      {"readme.txt", Wildcards::kRefused, "README.TXT"},
      {"LongFileName.Text", Wildcards::kRefused, "LONGFILE.TEX"},
      {"name.", Wildcards::kRefused, "NAME"},
      {"a.b.c", Wildcards::kRefused, nullptr},
      {".txt", Wildcards::kRefused, nullptr},
      {"a b", Wildcards::kRefused, nullptr},
      {"a+b", Wildcards::kRefused, nullptr},
      {"*.*", Wildcards::kRefused, nullptr},
      {"*.*", Wildcards::kAllowed, "*.*"},
      {"set?p.ex*", Wildcards::kAllowed, "SET?P.EX*"},
      {"", Wildcards::kRefused, nullptr},
  };
  for (const auto& c : kCases) {
    const std::optional<std::string> name = CanonicalName(c.name, c.wildcards);
    if (c.expected == nullptr) {
      EXPECT_FALSE(name) << "name: " << c.name;
    } else {
      EXPECT_EQ(name.value_or("<refused>"), c.expected) << "name: " << c.name;
    }
  }
}

TEST(ParseDosPathTest, EveryFormResolvesFromTheCurrentDirectories) {
  // C: stands in \WORK\SUB, A: in \DISK1; C: is current.
  const CurrentDirectoryOf current = [](char drive) {
    return drive == 'C' ? std::vector<std::string>{"WORK", "SUB"} : std::vector<std::string>{"DISK1"};
  };
  static const struct {
    const char* path;
    const char* expected;
  } kCases[] = {
      {"C:\\A\\B", "C:\\A\\B"},
      {"\\A", "C:\\A"},
      {"a\\b.txt", "C:\\WORK\\SUB\\A\\B.TXT"},
      {"A:NAME", "A:\\DISK1\\NAME"},
      {"a:", "A:\\DISK1"},
      {"a:\\", "A:"},
      {".", "C:\\WORK\\SUB"},
      {"..", "C:\\WORK"},
      {"..\\..\\..\\..\\X", "C:\\X"},
      {"\\..\\..", "C:"},
      {"C:/DOS/./EDIT.COM", "C:\\DOS\\EDIT.COM"},
      {"C:\\DOS\\", "C:\\DOS"},
      {"C:\\DOS\\\\X", "C:\\DOS\\X"},
  };
  // Extra ".." steps stop at the root: from \WORK\SUB, four of them followed by X give C:\X.
  for (const auto& c : kCases) {
    const Result<DosPath> path = ParseDosPath(c.path, 'C', current);
    ASSERT_TRUE(path) << "path: " << c.path;
    EXPECT_EQ(Joined(path.value), c.expected) << "path: " << c.path;
  }
}

TEST(ParseDosPathTest, MalformedPathsFail) {
  const CurrentDirectoryOf root = [](char) { return std::vector<std::string>{}; };
  static const struct {
    const char* path;
    Error expected;
  } kCases[] = {
      {"", Error::kPathNotFound},
      {"C:\\A B\\X", Error::kPathNotFound},
      {"C:\\DIR\\A B", Error::kFileNotFound},
      {"C:\\*\\X", Error::kPathNotFound},
      {"C:\\X*", Error::kFileNotFound},
      {"1:\\X", Error::kPathNotFound},
  };
  // The place of the bad name picks the error: "A B" as a directory gives kPathNotFound, as the
  // last name kFileNotFound.
  for (const auto& c : kCases) {
    EXPECT_EQ(ParseDosPath(c.path, 'C', root).error, c.expected) << "path: " << c.path;
  }
  const Result<DosPath> pattern = ParseDosPath("C:\\X*", 'C', root, Wildcards::kAllowed);
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern.value.names.back(), "X*");
}

TEST(SplitLastNameTest, DirectoryAndPattern) {
  static const struct {
    const char* path;
    const char* directory;
    const char* name;
  } kCases[] = {
      {"C:\\A\\*.*", "C:\\A\\", "*.*"}, {"C:X*", "C:", "X*"},     {"*.TXT", "", "*.TXT"},
      {"\\*.*", "\\", "*.*"},           {"A:/B/C", "A:/B/", "C"}, {"C:\\", "C:\\", ""},
  };
  for (const auto& c : kCases) {
    // The separator stays with the directory, so the two parts joined give the path back.
    const auto [directory, name] = SplitLastName(c.path);
    EXPECT_EQ(directory, c.directory) << "path: " << c.path;
    EXPECT_EQ(name, c.name) << "path: " << c.path;
  }
}

}  // namespace
}  // namespace platform::dos
