// Terminal progress: shown for long work only, on one line, erased at the end.

#include "tools/mkdist/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/tools/mkdist/captured_file.h"

namespace {

TEST(TerminalProgressTest, ShortWorkShowsNothing) {
  mkdist_test::CapturedFile output;
  mkdist::TerminalProgress progress(output.file());
  // So small a total never brings up the bar, and Finish must then not write its erasing blanks
  // either.
  progress.Update("writing SETUP.CFG", 10, 100);
  progress.Finish();
  EXPECT_EQ(output.Text(), "");
}

TEST(TerminalProgressTest, LongWorkShowsTheBarOnOneLineAndErasesIt) {
  mkdist_test::CapturedFile output;
  mkdist::TerminalProgress progress(output.file());
  const std::uint64_t total = 8u << 20;
  // Half of 8388608 bytes fills 15 of the 30 places of the bar.
  progress.Update("writing DATA.SHR", total / 2, total);
  progress.Finish();
  const std::string text = output.Text();
  EXPECT_NE(text.find("\r[###############...............]  50% writing DATA.SHR"), std::string::npos) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  // The last 81 characters: a carriage return, 79 blanks over the line, and a return to its start.
  EXPECT_EQ(text.substr(text.size() - 81), "\r" + std::string(79, ' ') + "\r");
}

}  // namespace
