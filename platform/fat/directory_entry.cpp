/*
 * Translates between the 32 raw bytes of a directory slot and a DirectoryEntry, and between typed
 * names and their space-padded 11-byte form. SlotKind should be asked first, since ParseEntry
 * decodes whatever bytes it is given, even those of a free slot.
 */
#include "platform/fat/directory_entry.h"

#include <algorithm>

#include "platform/fat/le_bytes.h"

namespace platform::fat {

namespace {

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// The first byte is tested before the attributes because a deleted slot keeps its old attribute
// byte. The mask drops the two top attribute bits, which play no part in marking a long-name part.
Slot SlotKind(std::span<const std::uint8_t, kEntrySize> bytes) {
  if (bytes[0] == kEndOfDirectory) return Slot::kEnd;
  if (bytes[0] == kDeleted) return Slot::kFree;
  if ((bytes[11] & 0x3F) == kLongNamePart) return Slot::kLongName;
  return Slot::kInUse;
}

DirectoryEntry ParseEntry(std::span<const std::uint8_t, kEntrySize> bytes) {
  DirectoryEntry entry;
  std::copy_n(bytes.begin(), entry.name.size(), entry.name.begin());
  if (entry.name[0] == kDeletedEscape) entry.name[0] = kDeleted;
  entry.attributes = bytes[11];
  std::copy_n(bytes.begin() + 12, entry.reserved.size(), entry.reserved.begin());
  entry.time = Get16(bytes, 22);
  entry.date = Get16(bytes, 24);
  entry.first_cluster = Get16(bytes, 26);
  entry.size = Get32(bytes, 28);
  return entry;
}

// Writes all 32 bytes, so nothing of an earlier entry remains in the slot.
void EncodeEntry(const DirectoryEntry& entry, std::span<std::uint8_t, kEntrySize> bytes) {
  std::copy(entry.name.begin(), entry.name.end(), bytes.begin());
  // Stored as it is, a leading E5h would make the slot look deleted.
  if (bytes[0] == kDeleted) bytes[0] = kDeletedEscape;
  bytes[11] = entry.attributes;
  std::copy(entry.reserved.begin(), entry.reserved.end(), bytes.begin() + 12);
  Put16(bytes, 22, entry.time);
  Put16(bytes, 24, entry.date);
  Put16(bytes, 26, entry.first_cluster);
  Put32(bytes, 28, entry.size);
}

std::optional<PackedName> PackName(std::string_view name) {
  PackedName packed;
  packed.fill(' ');
  // These two would fail the empty-base test below, yet directories need them as their first
  // entries.
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), packed.begin());
    return packed;
  }
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  // A trailing dot passes with an empty extension, so "README." packs the same as "README".
  if (base.empty() || base.size() > 8 || extension.size() > 3) return std::nullopt;
  if (extension.find('.') != std::string_view::npos) return std::nullopt;
  std::copy(base.begin(), base.end(), packed.begin());
  std::copy(extension.begin(), extension.end(), packed.begin() + 8);
  return packed;
}

std::string UnpackName(const PackedName& name) {
  std::string base = TrimRight(std::string(name.begin(), name.begin() + 8));
  const std::string extension = TrimRight(std::string(name.begin() + 8, name.end()));
  if (!extension.empty()) base += "." + extension;
  return base;
}

std::string UnpackLabel(const PackedName& name) {
  return TrimRight(std::string(name.begin(), name.end()));
}

}  // namespace platform::fat
