/*
 * Keeps the payload's entries for lookup by name, ignoring case. Add copies an upper-cased name
 * into a block, appends a record and enters the record's position in an open-addressing hash
 * table; Find probes that table through the same SlotOf. The slots hold positions rather than
 * pointers, so the record vector can grow without the table being rebuilt.
 */
#include "install/payload_directory.h"

#include <algorithm>

#include "install/script/tokens.h"

namespace install {

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// FNV-1a over the upper-cased name, so that names differing in case meet in one slot.
std::size_t HashIgnoringCase(std::string_view name) {
  // The unsigned cast below keeps bytes above 127 from being sign-extended into the hash.
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(UpperAscii(c))) * 16777619u;
  return hash;
}

}  // namespace

bool PayloadDirectory::Add(const formats::PayloadEntry& entry) {
  if (!formats::IsPayloadEntryName(entry.name)) return false;
  // At most half the slots are taken, so that a probe meets an empty slot soon.
  if ((records_.size() + 1) * 2 > slots_.size()) Rehash(std::max<std::size_t>(64, slots_.size() * 2));
  // Must follow the Rehash above, as a new table moves the slots. The first growth gives 64 slots,
  // and the 33rd record needs 66, so the table doubles to 128.
  const std::size_t slot = SlotOf(entry.name);
  if (slots_[slot] != 0) return false;
  Record record;
  record.entry = {entry.data_offset(), entry.size, entry.attributes, entry.time, entry.date};
  if (kNameBlockBytes - last_block_used_ < entry.name.size()) {
    name_blocks_.push_back(std::make_unique_for_overwrite<char[]>(kNameBlockBytes));
    last_block_used_ = 0;
  }
  // For example, offset 100 in the third block gives 2 * 4096 + 100 = 8292, which NameOf divides
  // back into block 2, offset 100.
  record.name_at = static_cast<std::uint32_t>((name_blocks_.size() - 1) * kNameBlockBytes + last_block_used_);
  record.name_length = static_cast<std::uint8_t>(entry.name.size());
  std::transform(entry.name.begin(), entry.name.end(), name_blocks_.back().get() + last_block_used_,
                 UpperAscii);
  last_block_used_ += entry.name.size();
  records_.push_back(record);
  slots_[slot] = static_cast<std::uint32_t>(records_.size());
  return true;
}

void PayloadDirectory::Rehash(std::size_t slot_count) {
  slots_.assign(slot_count, 0);
  for (std::size_t position = 0; position < records_.size(); ++position) {
    slots_[SlotOf(NameOf(records_[position]))] = static_cast<std::uint32_t>(position + 1);
  }
}

std::size_t PayloadDirectory::SlotOf(std::string_view key) const {
  // The mask works as a remainder only while the slot count is a power of two. The probe below
  // ends because empty slots always remain.
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = HashIgnoringCase(key) & mask;
  while (slots_[slot] != 0 && !EqualsIgnoringCase(NameOf(records_[slots_[slot] - 1]), key)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

const PayloadDirectory::Entry* PayloadDirectory::Find(std::string_view key) const {
  // Before the first Add there are no slots, and SlotOf would index an empty table.
  if (slots_.empty()) return nullptr;
  const std::size_t slot = SlotOf(key);
  return slots_[slot] == 0 ? nullptr : &records_[slots_[slot] - 1].entry;
}

}  // namespace install
