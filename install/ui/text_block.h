#pragma once

// The texts the script hands to the screen: blocks of lines (first screen, last screen, exit and
// pop messages) and check-box groups.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace install {

inline constexpr std::size_t kBlockLineBytes = 200;  // one stored text-block line

// First screen, last screen, exit message or pop message.
struct TextBlock {
  std::vector<std::string> lines;  // at most kBlockLines, each at most kBlockLineBytes - 1
  std::size_t width = 0;           // length of the longest line
  std::int16_t id = -1;            // pop messages: the POPMESSAGE number
};

struct GroupItem {
  std::size_t line = 0;    // index of the item's line in the group's lines
  std::size_t column = 0;  // offset of the check box's "[" minus 1
};

struct GroupEntry {
  std::vector<GroupItem> items;    // at most kGroupItems
  std::vector<std::string> lines;  // empty: the entry holds no group
  std::size_t width = 0;
  bool exclusive = false;
  std::int16_t number = -1;  // BEGINGROUP number; a group k >= 1 follows item k of group 0
  std::uint16_t first_ordinal = 0;
  std::uint16_t ordinal_end = 0;
};

}  // namespace install
