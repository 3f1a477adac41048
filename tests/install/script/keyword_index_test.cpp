#include "install/script/keyword_index.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>

namespace {

using install::KeywordIndex;

// ASK1 to ASK5 share their length and first letter, so they share a bucket.
constexpr std::array<std::string_view, 9> kKeywords = {"FILE", "INSERTDISK", "ASK1", "ASK2",         "ASK3",
                                                       "ASK4", "ASK5",       "IF",   "BeginRegistry"};

TEST(KeywordIndex, FindsEveryKeywordAtItsPositionWhateverTheCase) {
  const KeywordIndex index(kKeywords);
  static const struct {
    std::string_view text;
    std::optional<std::size_t> position;
  } kCases[] = {
      {"FILE", 0},
      {"file", 0},
      {"InsertDisk", 1},
      {"ask1", 2},
      {"Ask5", 6},
      {"if", 7},
      {"BEGINREGISTRY", 8},
      {"beginregistry", 8},
      {"FIL", std::nullopt},    // a prefix
      {"FILES", std::nullopt},  // longer
      {"ASK6", std::nullopt},   // in a bucket with others, but none of them
      {"", std::nullopt},
      {"1F", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(index.Find(c.text), c.position) << c.text;
}

TEST(KeywordIndex, OfKeywordsEqualButForCaseTheFirstIsFound) {
  constexpr std::array<std::string_view, 3> kTwice = {"Key", "Value", "KEY"};
  const KeywordIndex index(kTwice);
  EXPECT_EQ(index.Find("key"), 0u);
  EXPECT_EQ(index.Find("VALUE"), 1u);
}

}  // namespace
