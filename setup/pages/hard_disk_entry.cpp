/*
 * Reads a short entry from the keyboard and converts such text to a number. TypedEntry returns the
 * raw text and TypedNumber takes any text, so an empty entry or one without digits becomes 0.
 */
#include "setup/pages/hard_disk_entry.h"

#include "setup/keys.h"

namespace setup::pages {

namespace {
constexpr std::uint16_t kKeyBackspace = 8;
constexpr unsigned kLargestNumber = 65535;

// Both ranges lie below 7Fh, so an accepted key fits in a char.
bool Accepted(std::uint16_t key, EntryKind kind) {
  if (kind == EntryKind::kDigits) return key >= '0' && key <= '9';
  return key >= ' ' && key < 0x7F;
}
}  // namespace

// The caller vouches for first, which is not tested against kind. Backspace can empty the field,
// and Enter then returns an empty text.
std::optional<std::string> TypedEntry(HardDiskPageServices& services, int column, int row, char first,
                                      EntryKind kind) {
  Screen& screen = services.screen;
  std::string text(1, first);
  while (true) {
    DrawLine(screen, column, row, kEntryLength, text, kSelected);
    screen.SetCursorPos(column + static_cast<int>(text.size()), row);
    const std::uint16_t key = GetKey(services.keyboard);
    if (key == kKeyEscape) return std::nullopt;
    if (key == kKeyEnter) return text;
    if (key == kKeyBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (Accepted(key, kind) && text.size() < kEntryLength) {
      text.push_back(static_cast<char>(key));
    }
  }
}

// A12B3 gives 12. The limit is tested after each digit, so value cannot wrap: 70000 passes 65535
// at its fifth digit and gives 0.
std::uint16_t TypedNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
  unsigned value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > kLargestNumber) return 0;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace setup::pages
