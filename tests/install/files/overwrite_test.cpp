// The overwrite question on the screen layer alone.

#include "install/files/overwrite.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/install/ui/bare_screen.h"

namespace install_test {
namespace {

// The answer keys come from the look, not from fixed letters: with 'o' as yes, the y of "yo" is
// passed over. Case does not matter, and Enter does not answer.
TEST(OverwriteQuestionTest, TheYesOrTheNoKeyDecides) {
  static const struct {
    const char* keys;
    char yes_key, no_key;
    bool replace;
  } kCases[] = {
      {"y", 'y', 'n', true},     {"n", 'y', 'n', false}, {"Y", 'y', 'n', true},
      {"x\rn", 'y', 'n', false}, {"yo", 'o', 'n', true}, {"nNx", 'j', 'x', false},
  };
  for (const auto& c : kCases) {
    BareScreen bare;
    bare.look.yes_key = c.yes_key;
    bare.look.no_key = c.no_key;
    bare.Type(c.keys);
    const bool replace = install::AskOverwrite(bare.screen, 0x0607, "C:\\APP\\README.TXT");
    EXPECT_EQ(replace, c.replace) << "keys '" << c.keys << "'";
    // Each script ends with its deciding key, so a leftover key would mean that the question ended
    // too early.
    EXPECT_TRUE(bare.keyboard.Empty()) << "every key up to the answer is taken; keys '" << c.keys << "'";
  }
}

TEST(OverwriteQuestionTest, ALongPathIsShownShortened) {
  BareScreen bare;
  bare.Type("n");
  install::AskOverwrite(bare.screen, 0x0607, "C:\\A\\VERY\\LONG\\FOLDER\\PATH\\BELOW\\THE\\ROOT\\README.TXT");
  // The drive and the file name stay, and the folders between them become "...". The result is 17
  // characters long, the width read here.
  EXPECT_EQ(bare.Row(3, 2, 17), "C:\\...\\README.TXT");
  EXPECT_EQ(bare.text.CursorShape(), install::kCursorHidden);
}

}  // namespace
}  // namespace install_test
