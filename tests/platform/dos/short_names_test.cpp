#include "platform/dos/short_names.h"

#include <gtest/gtest.h>

#include <map>

namespace platform::dos {
namespace {

std::map<std::string, std::string> NamesOf(std::vector<std::string> host_names) {
  std::map<std::string, std::string> names;
  for (const DosName& name : AssignDosNames(std::move(host_names))) names[name.host_name] = name.dos_name;
  return names;
}

TEST(ShortNamesTest, GeneratedNamesForHostNamesThatAreNot83) {
  const auto names = NamesOf({
      "readme.txt",            // valid: itself, upper-cased
      "Long File Name.html",   // too long, spaces: first letters, ~N, last extension
      "Long File Other.html",  // same letters: the next number
      "archive.tar.gz",        // two dots: letters before the first, the last extension
      ".profile",              // leading dot
      "caf\xC3\xA9.txt",       // e acute exists in CP437: valid
      "\xE2\x82\xAC.txt",      // the euro sign does not
      "a+b.txt",               // a character DOS refuses
      "ABCDEFGHIJKLMNO",       // long, no extension
  });
  EXPECT_EQ(names.at("readme.txt"), "README.TXT");
  EXPECT_EQ(names.at("Long File Name.html"), "LONGFI~1.HTM");
  EXPECT_EQ(names.at("Long File Other.html"), "LONGFI~2.HTM");
  EXPECT_EQ(names.at("archive.tar.gz"), "ARCHIV~1.GZ");
  EXPECT_EQ(names.at(".profile"), "PROFIL~1");
  EXPECT_EQ(names.at("caf\xC3\xA9.txt"), "CAF\x90.TXT");
  EXPECT_EQ(names.at("\xE2\x82\xAC.txt"), "_~1.TXT");
  EXPECT_EQ(names.at("a+b.txt"), "A_B~1.TXT");
  EXPECT_EQ(names.at("ABCDEFGHIJKLMNO"), "ABCDEF~1");
}

TEST(ShortNamesTest, NamesDifferingOnlyInCaseStayDistinct) {
  const auto names = NamesOf({"readme.txt", "README.TXT", "ReadMe.Txt"});
  EXPECT_EQ(names.at("README.TXT"), "README.TXT");  // the upper-case spelling sorts first
  EXPECT_EQ(names.at("ReadMe.Txt"), "README~1.TXT");
  EXPECT_EQ(names.at("readme.txt"), "README~2.TXT");
}

TEST(ShortNamesTest, GeneratedNamesAvoidRealNamesAndStayStable) {
  // A real file already called LONGNA~1.TXT keeps its name; the generated one moves on.
  const std::vector<std::string> listing = {"longname file.txt", "LONGNA~1.TXT"};
  const auto names = NamesOf(listing);
  EXPECT_EQ(names.at("LONGNA~1.TXT"), "LONGNA~1.TXT");
  EXPECT_EQ(names.at("longname file.txt"), "LONGNA~2.TXT");
  // The same listing in another order gives the same names.
  EXPECT_EQ(NamesOf({listing.rbegin(), listing.rend()}), names);
}

TEST(ShortNamesTest, NumbersBeyondNineShortenTheLetters) {
  std::vector<std::string> listing;
  for (int i = 0; i < 10; ++i) listing.push_back("many files " + std::to_string(i) + ".dat");
  const auto names = NamesOf(listing);
  EXPECT_EQ(names.at("many files 0.dat"), "MANYFI~1.DAT");
  EXPECT_EQ(names.at("many files 9.dat"), "MANYF~10.DAT");
}

}  // namespace
}  // namespace platform::dos
