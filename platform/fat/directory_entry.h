#pragma once

// The 32-byte entries of a FAT directory, and 8.3 names in the 11-byte form they store.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/fat/boot_sector.h"

namespace platform::fat {

using PackedName = std::array<std::uint8_t, 11>;

inline constexpr std::uint8_t kEndOfDirectory = 0x00;
inline constexpr std::uint8_t kDeleted = 0xE5;
// A name starting with the byte E5h stores it as 05h.
inline constexpr std::uint8_t kDeletedEscape = 0x05;
inline constexpr std::uint8_t kLongNamePart = 0x0F;  // attributes of a long-name part
inline constexpr std::uint8_t kLabelAttribute = 0x08;
inline constexpr std::uint8_t kDirectoryAttribute = 0x10;

struct DirectoryEntry {
  PackedName name{};
  std::uint8_t attributes = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint16_t first_cluster = 0;
  std::uint32_t size = 0;
  // The bytes of fields kept as they were: case flags, creation and access stamps.
  std::array<std::uint8_t, 10> reserved{};

  bool directory() const { return (attributes & kDirectoryAttribute) != 0; }
  bool label() const { return (attributes & kLabelAttribute) != 0 && attributes != kLongNamePart; }
};

enum class Slot : std::uint8_t { kInUse, kFree, kEnd, kLongName };
// What a slot of a directory holds, by its first byte and attributes.
Slot SlotKind(std::span<const std::uint8_t, kEntrySize> bytes);

DirectoryEntry ParseEntry(std::span<const std::uint8_t, kEntrySize> bytes);
void EncodeEntry(const DirectoryEntry& entry, std::span<std::uint8_t, kEntrySize> bytes);

// "README.TXT" as "README  TXT"; none for a name that has no 8.3 form (empty, too long, two dots).
// The characters are taken as given: the caller has checked them by DOS's rules.
std::optional<PackedName> PackName(std::string_view name);
// The stored name in 8.3 form ("README.TXT", "NOEXT"); a label's 11 characters as one name.
std::string UnpackName(const PackedName& name);
std::string UnpackLabel(const PackedName& name);

}  // namespace platform::fat
