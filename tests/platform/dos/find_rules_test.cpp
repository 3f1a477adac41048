/*
 * Checks the rules that decide what a DOS file search returns, as plain functions on strings and
 * attribute bits, with no drive or host folder. A search pattern is matched against a name, a
 * search mask against an entry's attributes, and a volume label is turned into the form of a file
 * name.
 */
#include "platform/dos/find_rules.h"

#include <gtest/gtest.h>

#include "platform/dos/types.h"

namespace platform::dos {
namespace {

TEST(FindRulesTest, WildcardsApplyToNameAndExtensionSeparately) {
  static const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } kCases[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "README", true},
      {"*", "README", true},
      {"*", "README.TXT", false},
      {"*.", "README", true},
      {"*.TXT", "README.TXT", true},
      {"*.TXT", "README.DOC", false},
      {"READ*.*", "README.TXT", true},
      {"R*E.*", "RX.TXT", true},
      {"?.TXT", "A.TXT", true},
      {"?.TXT", "AB.TXT", false},
      {"A?.TXT", "A.TXT", true},
      {"A??", "AB", true},
      {"*.T?", "X.T", true},
      {"*.T?", "X.TXT", false},
      {"README.TXT", "README.TXT", true},
      {"README.TXT", "README.TX", false},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", ".", true},
      {"A*.*", ".", false},
      {"????????.???", "ABCDEFGH.IJK", true},
  };
  // "*" has no extension part, so it finds README but not README.TXT. A star takes the rest of its
  // part and ignores what follows, so "R*E.*" finds RX.TXT. A question mark also matches a missing
  // character, so "A?.TXT" finds A.TXT.
  for (const auto& c : kCases) {
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
  }
}

TEST(FindRulesTest, HiddenSystemAndDirectoriesOnlyWhenAsked) {
  using namespace attr;
  static const struct {
    std::uint8_t mask;
    std::uint8_t attributes;
    bool found;
  } kCases[] = {
      {0, 0, true},
      {0, kReadOnly | kArchive, true},  // read-only and archive never hide a file
      {0, kHidden, false},
      {0, kSystem, false},
      {0, kDirectory, false},
      {kHidden, kHidden, true},
      {kHidden, kHidden | kSystem, false},
      {kHidden | kSystem, kHidden | kSystem, true},
      {kDirectory, kDirectory, true},
      {kDirectory, 0, true},  // directories come in addition to normal files
      {kDirectory, kDirectory | kHidden, false},
      {0x37, kDirectory | kHidden | kSystem | kArchive, true},
  };
  // Each hidden, system or directory bit of the entry must also be in the mask: kHidden alone does
  // not find an entry that is hidden and system.
  for (const auto& c : kCases) {
    EXPECT_EQ(MatchesAttributes(c.mask, c.attributes), c.found)
        << "mask " << int(c.mask) << " attributes " << int(c.attributes);
  }
}

TEST(FindRulesTest, LabelsIn83Form) {
  static const struct {
    const char* label;
    const char* name;
  } kCases[] = {
      {"INSTALLDISK", "INSTALLD.ISK"}, {"DISK1", "DISK1"},          {"disk 2", "disk 2"},
      {"ABCDEFGH", "ABCDEFGH"},        {"ABCDEFGHI", "ABCDEFGH.I"}, {"TOOLONGLABEL", "TOOLONGL.ABE"},
  };
  // A dot goes in after the eighth character and at most three more are kept, so TOOLONGLABEL
  // loses its last letter. Case and spaces stay.
  for (const auto& c : kCases) EXPECT_EQ(LabelAsName(c.label), c.name) << "label: " << c.label;
}

}  // namespace
}  // namespace platform::dos
