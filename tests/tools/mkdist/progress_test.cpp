// Terminal progress: shown for long work only, redrawn when the percentage moves, cleared at the end.

#include "tools/mkdist/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/tools/mkdist/captured_file.h"

namespace {

TEST(TerminalProgressTest, ShortWorkShowsNothing) {
  mkdist_test::CapturedFile output;
  mkdist::TerminalProgress progress(output.file());
  progress.Update("writing SETUP.CFG", 10, 100);
  progress.Finish();
  EXPECT_EQ(output.Text(), "");
}

TEST(TerminalProgressTest, LongWorkShowsPercentagesOnOneLine) {
  mkdist_test::CapturedFile output;
  mkdist::TerminalProgress progress(output.file());
  const std::uint64_t total = 8u << 20;
  progress.Update("writing DATA.SHR", total / 2, total);
  progress.Update("writing DATA.SHR", total / 2 + 1, total);  // same percentage: no redraw
  progress.Update("writing DATA.SHR", total, total);
  progress.Finish();
  EXPECT_EQ(output.Text(),
            "\r\033[Kmkdist: writing DATA.SHR  50% (4 of 8 MB)"
            "\r\033[Kmkdist: writing DATA.SHR 100% (8 of 8 MB)"
            "\r\033[K");
}

}  // namespace
