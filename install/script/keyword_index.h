#pragma once

// A list of keywords looked up by text, case ignored. Every script line is looked up in a few of
// these lists, so a lookup compares the text only with the keywords of its length and first
// letter, not with the whole list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace install {

class KeywordIndex {
 public:
  // The keywords must outlive the index (they are string literals).
  explicit KeywordIndex(std::span<const std::string_view> keywords);

  // The position in the list of the first keyword equal to text, case ignored; none when no
  // keyword is.
  std::optional<std::size_t> Find(std::string_view text) const;

 private:
  static constexpr std::size_t kBuckets = 256;
  static std::size_t Bucket(std::string_view text);

  std::span<const std::string_view> keywords_;
  // Positions of the keywords, grouped by bucket and in list order within one.
  std::vector<std::uint16_t> positions_;
  std::array<std::uint16_t, kBuckets + 1> bucket_starts_{};
};

}  // namespace install
