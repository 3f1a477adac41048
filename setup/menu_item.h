#pragma once

// The record that describes every menu, page, list and choice of setup, and the values a page
// edits.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace setup {

enum class MenuKind : std::uint8_t {
  kToggle = 1,      // a toggle in a toggle page, or a plain choice in a choice list
  kPage = 2,        // opens a page of its children
  kTextEntry = 3,   // time or date
  kExitChoice = 4,  // a choice of the exit page
  kChoiceList = 6,  // opens a choice list; its value is the index of the chosen child
  kHardDisk = 7,    // handed to the hard-disk module
  kSave = 8,        // the save entry of a page
};

struct MenuItem {
  std::string_view label{};
  std::span<const std::string_view> options{};  // value texts indexed by the entry's value
  MenuKind kind = MenuKind::kToggle;
  std::span<const MenuItem> children{};
  int column = 0;  // top-left border corner of the children's box
  int row = 0;
  int width = 0;  // inner width of that box
  std::uint8_t attribute = 0x07;
  int slot = 0;  // the working value this entry shows and edits
  std::array<std::string_view, 3> help{};
  int value_column = 0;  // from the box's left border

  int count() const { return static_cast<int>(children.size()); }
  // The box of the children: corners (column, row) and (column + width + 1, row + count + 1).
  int right() const { return column + width + 1; }
  int bottom() const { return row + count() + 1; }
};

// The five values a page edits, copied from its entry's SettingSlots and back on commit.
using WorkingSlots = std::array<std::uint16_t, 5>;

}  // namespace setup
