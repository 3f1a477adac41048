/*
 * Finds a text's position in a keyword list without regard to case. The constructor groups the
 * positions by bucket, and Find compares only within the text's own bucket, so both depend on
 * Bucket giving one result for all spellings of a keyword.
 */
#include "install/script/keyword_index.h"

#include "install/script/tokens.h"

namespace install {

KeywordIndex::KeywordIndex(std::span<const std::string_view> keywords) : keywords_(keywords) {
  // A counting sort by bucket keeps the list order within each bucket.
  for (const std::string_view keyword : keywords) ++bucket_starts_[Bucket(keyword) + 1];
  // Running sums turn counts into start positions: counts 2, 0, 3 become starts 0, 2, 2, 5.
  for (std::size_t bucket = 0; bucket < kBuckets; ++bucket)
    bucket_starts_[bucket + 1] += bucket_starts_[bucket];
  positions_.resize(keywords.size());
  std::array<std::uint16_t, kBuckets> next{};
  for (std::size_t position = 0; position < keywords.size(); ++position) {
    const std::size_t bucket = Bucket(keywords[position]);
    positions_[bucket_starts_[bucket] + next[bucket]++] = static_cast<std::uint16_t>(position);
  }
}

std::optional<std::size_t> KeywordIndex::Find(std::string_view text) const {
  if (text.empty()) return std::nullopt;
  const std::size_t bucket = Bucket(text);
  for (std::size_t at = bucket_starts_[bucket]; at < bucket_starts_[bucket + 1]; ++at) {
    // Of keywords equal but for case, the earliest in the list wins.
    if (EqualsIgnoringCase(text, keywords_[positions_[at]])) return positions_[at];
  }
  return std::nullopt;
}

std::size_t KeywordIndex::Bucket(std::string_view text) {
  if (text.empty()) return 0;
  // Bit 5 is all that tells an ASCII letter's cases apart.
  const auto first = static_cast<std::size_t>(static_cast<unsigned char>(text.front()) & ~0x20u);
  // Both "file" and "FILE" give 4 * 31 + 70 = 194 before the remainder.
  return (text.size() * 31 + first) % kBuckets;
}

}  // namespace install
