/*
 * Checks how command-line options are recognised and how their values are fetched, first on single
 * arguments and then on one line consumed from left to right.
 */
#include "tools/common/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ArgumentsTest, OptionsAreKnownByEitherNameOrWithAValue) {
  static const struct {
    const char* argument;
    bool is_option;
  } kCases[] = {
      {"-d", true},     {"--directory", true}, {"--directory=out", true}, {"--directoryx", false},
      {"--dir", false}, {"-dx", false},        {"directory", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(tools::IsOption(c.argument, "-d", "--directory"), c.is_option) << c.argument;
  }
  // An option without a short name passes "" for it, and an empty argument must not match that.
  EXPECT_FALSE(tools::IsOption("", "", "--image"));
}

TEST(ArgumentsTest, AValueFollowsTheEqualsSignOrComesNext) {
  const std::vector<std::string> line = {"--into=out", "--image", "SETUP.EXE", "LAST", "--into"};
  tools::Arguments arguments(line);
  const std::string into = arguments.Take();
  // The value sits inside the argument already taken, so the next Take still yields "--image".
  EXPECT_EQ(arguments.Value(into), "out");
  const std::string image = arguments.Take();
  EXPECT_EQ(arguments.Value(image), "SETUP.EXE");
  EXPECT_EQ(arguments.Peek(), "LAST");
  EXPECT_EQ(arguments.Take(), "LAST");
  const std::string last = arguments.Take();
  // "--into" ends the line, so there is nothing left to take as its value.
  EXPECT_EQ(arguments.Value(last), std::nullopt) << "a missing value";
  EXPECT_TRUE(arguments.done());
}

}  // namespace
