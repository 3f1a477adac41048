// Lines of a text file put back as they were before an installation changed or added them.

#include "uninstall/edits/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using uninstall::LineOutcome;

// Each row is one logged edit to be undone: `file` is the text as it stands now, `after` the line
// the installation left and `before` the line it replaced. An empty `before` marks an added line,
// so undoing it takes the line out and expects kRemoved instead of kRestored.
struct RestoreCase {
  std::string_view name;
  std::string_view file;
  std::string_view before, after;  // the logged edit
  LineOutcome outcome;
  std::string_view result;
};

// The rows pin down that a line is found by its content and not its position, with case
// significant, and that one undo touches one line even when an equal one follows.
const RestoreCase kRestoreCases[] = {
    {"changed line", "FILES=30\r\nBUFFERS=20\r\n", "FILES=20", "FILES=30", LineOutcome::kRestored,
     "FILES=20\r\nBUFFERS=20\r\n"},
    {"added line", "FILES=20\r\nDEVICE=X.SYS\r\nBUFFERS=20\r\n", "", "DEVICE=X.SYS", LineOutcome::kRemoved,
     "FILES=20\r\nBUFFERS=20\r\n"},
    {"added last line without its end", "FILES=20\r\nDEVICE=X.SYS", "", "DEVICE=X.SYS", LineOutcome::kRemoved,
     "FILES=20\r\n"},
    {"line the user moved", "DEVICE=X.SYS\r\nFILES=30\r\nBUFFERS=20\r\n", "FILES=20", "FILES=30",
     LineOutcome::kRestored, "DEVICE=X.SYS\r\nFILES=20\r\nBUFFERS=20\r\n"},
    {"line already removed", "FILES=20\r\n", "", "DEVICE=X.SYS", LineOutcome::kMissing, "FILES=20\r\n"},
    {"line the user changed again", "FILES=40\r\n", "FILES=20", "FILES=30", LineOutcome::kMissing,
     "FILES=40\r\n"},
    {"case counts", "files=30\r\n", "FILES=20", "FILES=30", LineOutcome::kMissing, "files=30\r\n"},
    {"only the first of two equal lines", "ECHO hi\nECHO hi\n", "", "ECHO hi", LineOutcome::kRemoved,
     "ECHO hi\n"},
    {"LF line ends kept", "A\nFILES=30\nB", "FILES=20", "FILES=30", LineOutcome::kRestored, "A\nFILES=20\nB"},
    {"empty file", "", "", "DEVICE=X.SYS", LineOutcome::kMissing, ""},
};

// Outcome and text are checked separately, so a kMissing row also proves that the lines were left
// untouched. UndoLineEdit changes `lines` in place, so the join has to come after it.
TEST(LineRestoration, ChangedAddedMovedAndRemovedLines) {
  for (const RestoreCase& c : kRestoreCases) {
    SCOPED_TRACE(std::string(c.name));
    uninstall::TextLines lines = uninstall::SplitLines(c.file);
    EXPECT_EQ(uninstall::UndoLineEdit(lines, c.before, c.after), c.outcome);
    EXPECT_EQ(uninstall::JoinLines(lines), c.result);
  }
}

TEST(LineRestoration, AFileReadsBackByteForByte) {
  // Mixed, doubled and absent line ends, a lone CR and a 0x1A byte: a split that normalised or
  // dropped one of them would fail here.
  const std::string_view files[] = {"",         "A",        "A\r\n",     "A\n\nB\r\n\r\nC",
                                    "\r\n\r\n", "A\rB\r\n", "x\x1Ay\r\n"};
  for (std::string_view file : files) {
    EXPECT_EQ(uninstall::JoinLines(uninstall::SplitLines(file)), file);
  }
}

}  // namespace
