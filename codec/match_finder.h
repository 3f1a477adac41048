#pragma once

// The encoder's match finder: for the positions of the input, in order, the earlier positions
// within the dictionary where the same bytes start, nearest first.
//
// Hash chains link the positions of equal 3-byte hashes; a table of the last position of every
// 2-byte pair gives the nearest 2-byte match directly. The tables keep the low 16 bits of stream
// positions, so the window may slide without touching them: a distance is taken modulo 2^16, and
// an entry older than that can only seem nearer than it is, which comparing the bytes sorts out.

#include <bit>
#include <cstdint>
#include <cstring>

namespace codec {

struct Match {
  unsigned length;
  unsigned distance;
};

class MatchFinder {
 public:
  static constexpr unsigned kHashBits = 14;
  static constexpr std::uint32_t kHeads = 1u << kHashBits;
  static constexpr std::uint32_t kPairs = 65536;
  // A ring of links larger than the largest dictionary.
  static constexpr std::uint32_t kChainSlots = 8192;

  struct Tables {
    std::uint16_t heads[kHeads];
    std::uint16_t chain[kChainSlots];
    std::uint16_t pair_last[kPairs];
  };

  struct Limits {
    unsigned dictionary_bytes;
    // A match this long ends the search.
    unsigned nice_length;
    // Links of a chain followed per search, and how many more while the longest match found is
    // shorter than short_match: long chains of short matches (tables, zero padding) are where a
    // deeper search still finds the long one.
    unsigned steps;
    unsigned short_match;
    unsigned more_steps;
  };

  MatchFinder(Tables& tables, const Limits& limits);

  // Enters the next position of the input, whose bytes start at `here` (`ahead` of them are known,
  // the dictionary's bytes lie before it), and writes its matches to `found` (room for 518): each
  // longer than the one before and, for its length, the nearest the chain offers; the first is the
  // nearest 2-byte match if there is one. Returns how many. A position with fewer than two bytes
  // ahead (the end of the input) has no matches and is not entered.
  unsigned Find(const std::uint8_t* here, unsigned ahead, Match* found);
  // Enters the next position without looking for its matches.
  void Insert(const std::uint8_t* here, unsigned ahead) {
    if (ahead < 2) return;
    unsigned reach;
    const std::uint16_t position = Enter(reach);
    t_.pair_last[PairOf(here)] = position;
    if (ahead < 3) return;
    std::uint16_t& head = t_.heads[Hash3(here, kHashBits)];
    t_.chain[position & (kChainSlots - 1)] = head;
    head = position;
  }

 private:
  // The position given to the next position entered, and how far back its matches reach.
  std::uint16_t Enter(unsigned& reach) {
    reach = reach_;
    if (reach_ < limits_.dictionary_bytes) ++reach_;
    return position_++;
  }
  static unsigned PairOf(const std::uint8_t* bytes) { return bytes[0] | bytes[1] << 8; }
  static unsigned Hash3(const std::uint8_t* bytes, unsigned bits) {
    const std::uint32_t key = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
    return (key * 2654435761u) >> (32 - bits);
  }

  Tables& t_;
  Limits limits_;
  std::uint16_t position_ = 0;
  // The dictionary, or the positions entered so far if fewer.
  unsigned reach_ = 0;
};

// Bytes that agree from the start, up to `limit`; both ranges may be read 8 bytes beyond it.
inline unsigned MatchLength(const std::uint8_t* earlier, const std::uint8_t* here, unsigned limit) {
  unsigned length = 0;
  if constexpr (std::endian::native == std::endian::little) {
    while (length + 8 <= limit) {
      std::uint64_t a;
      std::uint64_t b;
      std::memcpy(&a, earlier + length, sizeof a);
      std::memcpy(&b, here + length, sizeof b);
      if (a != b) return length + static_cast<unsigned>(std::countr_zero(a ^ b)) / 8;
      length += 8;
    }
  }
  while (length < limit && earlier[length] == here[length]) ++length;
  return length;
}

}  // namespace codec
