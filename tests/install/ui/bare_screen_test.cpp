// Dialogs and exits on the screen layer alone: no machine, no run.

#include "tests/install/ui/bare_screen.h"
#include "tests/install/ui/exit_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/ui/dialogs.h"
#include "install/ui/exits.h"
#include "install/ui/keys.h"

namespace install_test {
namespace {

using install::Escape;

TEST(BareScreenTest, QuestionBoxTakesOnlyTheYesAndTheNoKey) {
  static const struct {
    const char* keys;
    char yes_key, no_key;
    bool answer;
  } kCases[] = {
      {"y", 'y', 'n', true},    {"N", 'y', 'n', false}, {"xq y", 'y', 'n', true},
      {"\rn", 'y', 'n', false}, {"yj", 'j', 'n', true}, {"J", 'j', 'n', true},
  };
  for (const auto& c : kCases) {
    BareScreen bare;
    bare.look.yes_key = c.yes_key;
    bare.look.no_key = c.no_key;
    bare.Type(c.keys);
    EXPECT_EQ(install::QuestionBox(bare.screen, install::kConfigQuestionBox, "Change CONFIG.SYS?"), c.answer)
        << "keys '" << c.keys << "'";
    EXPECT_TRUE(bare.keyboard.Empty()) << "every key up to the answer is taken; keys '" << c.keys << "'";
  }
}

TEST(BareScreenTest, QuestionBoxFlashesThePromptUnderItsQuestion) {
  BareScreen bare;
  bare.look.prompts[install::PromptId::kYesNoPrompt] = "Y or N";
  bare.Type("xn");
  install::QuestionBox(bare.screen, install::kConfigQuestionBox, "Change CONFIG.SYS?");
  // The framed 44-column box at column 19, row 10: the question at column 2 of its second inner
  // row (screen column 21, row 12); the prompt on its fifth inner row (row 15) is blanked for the
  // pause after the key that was no answer, the only wait of the box.
  ASSERT_FALSE(bare.waits.empty());
  for (const std::vector<std::string>& paused : bare.waits) {
    EXPECT_EQ(paused[11].substr(20, 18), "Change CONFIG.SYS?");
    EXPECT_EQ(paused[14].substr(18, 44), "\xB3" + std::string(42, ' ') + "\xB3");
  }
  EXPECT_EQ(bare.Row(11, 19, 44), std::string(44, '\xB0')) << "the box is painted over at the end";
  EXPECT_TRUE(bare.ends.empty());
}

TEST(BareScreenTest, AConfirmedQuitRunsTheCleanUpsMostRecentFirstThenRestores) {
  BareScreen bare;
  bare.exits.Register([&] { bare.ends.push_back("first"); });
  const std::size_t removed = bare.exits.Register([&] { bare.ends.push_back("removed"); });
  bare.exits.Register([&] { bare.ends.push_back("last"); });
  bare.exits.Unregister(removed);
  bare.PressEsc();
  bare.Type("y");
  EXPECT_EQ(ExitStatus([&] { install::ReadKey(bare.screen, Escape::kAsksToQuit); }), 1);
  EXPECT_EQ(bare.ends, (std::vector<std::string>{"last", "first", "restored"}));
}

TEST(BareScreenTest, FatalExitShowsItsMessageAfterTheCleanUpsOnceTheInterfaceIsActive) {
  BareScreen bare;
  bare.exits.set_interface_active(true);
  // The message box's key is still waiting while the clean-ups run.
  bare.exits.Register(
      [&] { bare.ends.push_back(bare.keyboard.Empty() ? "after the message" : "before the message"); });
  bare.Type(" ");
  EXPECT_EQ(ExitStatus([&] { install::FatalExit(bare.screen, "Cannot go on"); }), 1);
  EXPECT_EQ(bare.ends, (std::vector<std::string>{"before the message", "restored"}));
  EXPECT_TRUE(bare.keyboard.Empty()) << "the message box waited for its key";
}

TEST(BareScreenTest, FatalExitBeforeTheInterfacePrintsTheMessageAfterRestoring) {
  BareScreen bare;
  EXPECT_EQ(ExitStatus([&] { install::FatalExit(bare.screen, "Script error"); }), 1);
  EXPECT_EQ(bare.ends, (std::vector<std::string>{"restored", "printed \nScript error\n"}));
}

}  // namespace
}  // namespace install_test
