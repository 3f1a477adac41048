#pragma once

// Typed entries of the hard-disk page: up to five characters in a reverse-video field, and the
// number they give.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "setup/pages/hard_disk_screen.h"

namespace setup::pages {

inline constexpr int kEntryLength = 5;

enum class EntryKind : std::uint8_t { kDigits, kText };

// Starts with first (already typed) at (column, row); Backspace erases, Enter ends with the text,
// Esc abandons it (nothing).
std::optional<std::string> TypedEntry(HardDiskPageServices& services, int column, int row, char first,
                                      EntryKind kind);

// Leading non-digits skipped, then the digits up to the first non-digit; above 65535 gives 0.
std::uint16_t TypedNumber(std::string_view text);

}  // namespace setup::pages
