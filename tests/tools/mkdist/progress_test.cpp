// Terminal progress: shown for long work only, redrawn when the percentage moves, cleared at the end.

#include "tools/mkdist/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Written(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

TEST(TerminalProgressTest, ShortWorkShowsNothing) {
  std::FILE* file = std::tmpfile();
  mkdist::TerminalProgress progress(file);
  progress.Update("writing SETUP.CFG", 10, 100);
  progress.Finish();
  EXPECT_EQ(Written(file), "");
  std::fclose(file);
}

TEST(TerminalProgressTest, LongWorkShowsPercentagesOnOneLine) {
  std::FILE* file = std::tmpfile();
  mkdist::TerminalProgress progress(file);
  const std::uint64_t total = 8u << 20;
  progress.Update("writing DATA.SHR", total / 2, total);
  progress.Update("writing DATA.SHR", total / 2 + 1, total);  // same percentage: no redraw
  progress.Update("writing DATA.SHR", total, total);
  progress.Finish();
  EXPECT_EQ(Written(file),
            "\r\033[Kmkdist: writing DATA.SHR  50% (4 of 8 MB)"
            "\r\033[Kmkdist: writing DATA.SHR 100% (8 of 8 MB)"
            "\r\033[K");
  std::fclose(file);
}

}  // namespace
