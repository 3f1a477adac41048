/*
 * Checks the progress line as a plain string through Render, then the drawing and erasing of a
 * live bar on a string stream. The live bars sit in inner scopes because the erasing happens in
 * the destructor, and the stream is read after it has run.
 */
#include "tools/common/progress_bar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The bar has 30 cells, so 1 of 3 fills 10. Bar, percentage and spaces take 38 columns: width 42
// leaves 4 for the label and width 40 leaves 2. The label is escaped before it is cut, so a cut
// can split an escape but never let a control byte out. A total of 0 counts as finished, and 150
// of 100 stays at 100%.
TEST(ProgressBarTest, RendersBarPercentAndAsMuchOfTheLabelAsFits) {
  static const struct {
    std::uint64_t done, total;
    const char* label;
    std::size_t width;
    const char* expected;
  } kCases[] = {
      {0, 100, "A.TXT", 79, "[..............................]   0% A.TXT"},
      {50, 100, "A.TXT", 79, "[###############...............]  50% A.TXT"},
      {100, 100, "", 79, "[##############################] 100% "},
      {150, 100, "", 79, "[##############################] 100% "},
      {0, 0, "EMPTY", 79, "[##############################] 100% EMPTY"},
      {1, 3, "SUB\\LONGNAME.DAT", 42, "[##########....................]  33% SUB\\"},
      {1, 2, "\x1B]0;owned\x07.TXT", 79, "[###############...............]  50% \\x1B]0;owned\\x07.TXT"},
      {1, 2, "\x1B[2J", 40, "[###############...............]  50% \\x"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(tools::ProgressBar::Render(c.done, c.total, c.label, c.width), c.expected)
        << c.done << "/" << c.total;
  }
}

TEST(ProgressBarTest, DrawsOnlyWhenEnabledAndErasesItself) {
  std::ostringstream quiet;
  {
    tools::ProgressBar bar(quiet, false, 10);
    bar.Update(5, "X");
  }
  EXPECT_EQ(quiet.str(), "");

  std::ostringstream terminal;
  {
    tools::ProgressBar bar(terminal, true, 10);
    bar.Update(5, "X");
    EXPECT_NE(terminal.str().find(" 50% X"), std::string::npos);
  }
  // The last thing written blanks the line and returns to its start.
  const std::string out = terminal.str();
  // 81 is one return, 79 blanks and one more return.
  EXPECT_EQ(out.substr(out.size() - 81), "\r" + std::string(79, ' ') + "\r");
}

}  // namespace
