#include "codec/match_finder.h"

#include <algorithm>

#include "codec/implode_format.h"

namespace codec {

namespace {

inline std::uint32_t Load32(const std::uint8_t* bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  return word;
}

inline unsigned Distance(std::uint16_t position, std::uint16_t earlier) {
  return static_cast<std::uint16_t>(position - earlier);
}

}  // namespace

MatchFinder::MatchFinder(Tables& tables, const Limits& limits) : t_(tables), limits_(limits) {
  // Entries not yet written name the stream's first position; the reach keeps them out until then.
  std::fill(std::begin(t_.heads), std::end(t_.heads), 0);
  std::fill(std::begin(t_.pair_last), std::end(t_.pair_last), 0);
}

unsigned MatchFinder::Find(const std::uint8_t* here, unsigned ahead, Match* found) {
  if (ahead < format::kMinCopy) return 0;
  unsigned reach;
  const std::uint16_t position = Enter(reach);
  const unsigned limit = std::min(format::kMaxCopy, ahead);
  unsigned count = 0;
  unsigned best = 1;

  std::uint16_t& pair_last = t_.pair_last[PairOf(here)];
  const unsigned pair_distance = Distance(position, pair_last);
  if (pair_distance != 0 && pair_distance <= reach && here[-static_cast<int>(pair_distance)] == here[0] &&
      here[1 - static_cast<int>(pair_distance)] == here[1]) {
    found[count++] = {format::kMinCopy, pair_distance};
    best = format::kMinCopy;
  }
  pair_last = position;
  if (ahead < 3) return count;

  std::uint16_t& head = t_.heads[Hash3(here, kHashBits)];
  std::uint16_t candidate = head;
  t_.chain[position & (kChainSlots - 1)] = head;
  head = position;

  unsigned steps = limits_.steps;
  bool deeper = false;
  // Only a candidate that agrees up to one byte past the best so far can improve on it; the (up
  // to) four bytes that end there tell most candidates apart at once.
  const auto tail_of = [](unsigned length) { return length >= 3 ? length - 3 : 0; };
  const auto tail_mask_of = [](unsigned length) {
    return length >= 3 ? 0xFFFFFFFFu : (1u << (8 * (length + 1))) - 1;
  };
  unsigned tail = tail_of(best);
  std::uint32_t tail_mask = tail_mask_of(best);
  // Nearer positions come first, so a chain ends where it leaves the dictionary (or where a link
  // older than the tables' range seems to lead forward again).
  unsigned last_distance = 0;
  for (; steps != 0; --steps) {
    const unsigned distance = Distance(position, candidate);
    if (distance <= last_distance || distance > reach || best == limit) break;
    last_distance = distance;
    const std::uint8_t* const earlier = here - distance;
    if (((Load32(earlier + tail) ^ Load32(here + tail)) & tail_mask) == 0) {
      const unsigned length = MatchLength(earlier, here, limit);
      if (length > best) {
        best = length;
        found[count++] = {length, distance};
        tail = tail_of(best);
        tail_mask = tail_mask_of(best);
        if (length >= limits_.nice_length) break;
      }
    }
    candidate = t_.chain[candidate & (kChainSlots - 1)];
    if (steps == 1 && !deeper && best < limits_.short_match) {
      steps += limits_.more_steps;
      deeper = true;
    }
  }
  return count;
}

}  // namespace codec
