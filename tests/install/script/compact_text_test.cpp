// CompactText: texts on both sides of the 15 bytes held inline, copied, moved and assigned from a
// part of themselves.

#include "install/script/compact_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace install {
namespace {

// The lengths are 0, 1, 15, 16 and 120 (8 for the directory part plus 112), so 15 is the last that
// fits inline and 16 the first that does not.
const std::string kTexts[] = {"", "A", std::string(15, 'x'), std::string(16, 'y'),
                              "DIR\\SUB\\" + std::string(112, 'n')};

TEST(CompactTextTest, KeepsEveryTextAcrossCopiesMovesAndAssignments) {
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text.size());
    CompactText held(text);
    EXPECT_EQ(held, text);
    EXPECT_EQ(held.size(), text.size());
    EXPECT_EQ(held.empty(), text.empty());

    CompactText copy(held);
    CompactText moved(std::move(copy));
    EXPECT_EQ(moved, text);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
    // Each text is assigned over each other one, so both the old and the new content can lie on
    // either side of the inline limit.
    for (const std::string& other : kTexts) {
      CompactText target(other);
      target = held;
      EXPECT_EQ(target, text);
      CompactText taken(other);
      taken = std::move(target);
      EXPECT_EQ(taken, text);
      taken = other;
      EXPECT_EQ(taken, other);
    }
    EXPECT_EQ(held, text);
  }
}

TEST(CompactTextTest, TakesAPartOfItself) {
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text.size());
    CompactText held(text);
    // The view points into held's own storage, so its bytes must survive the assignment that
    // replaces them: 120 bytes become 60, and 16 become 8, which fit inline.
    held = held.view().substr(text.size() / 2);
    EXPECT_EQ(held, text.substr(text.size() / 2));
    CompactText& alias = held;
    held = alias;
    EXPECT_EQ(held, text.substr(text.size() / 2));
  }
}

}  // namespace
}  // namespace install
