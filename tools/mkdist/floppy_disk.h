#pragma once

// One floppy image being filled in memory, through the FAT layer the DOS emulation reads images
// with: formatted to a standard floppy format, labelled, and given files in the root directory.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/types.h"
#include "platform/fat/memory_storage.h"
#include "platform/fat/volume.h"
#include "tools/common/status.h"

namespace mkdist {

// The standard floppy formats, in kilobytes.
inline constexpr std::uint32_t kFloppyKilobytes[] = {160, 180, 320, 360, 720, 1200, 1440, 2880};

// A volume label: 1 to 11 characters of a DOS name, no dot or space; none when label is not one.
std::optional<std::string> VolumeLabel(std::string_view label);

class FloppyDisk {
 public:
  // An empty disk of a standard format (kilobytes from kFloppyKilobytes) with the label, which
  // VolumeLabel has accepted; `serial` is its volume serial number.
  static std::optional<FloppyDisk> Format(std::uint32_t kilobytes, const std::string& label,
                                          std::uint32_t serial);

  const std::string& label() const { return label_; }
  // The bytes a new file can take: the free clusters.
  std::uint64_t room_bytes() const;
  // How many bytes a file of `size` bytes takes from room_bytes().
  std::uint64_t ClustersBytes(std::uint64_t size) const;
  // The root directory's free entries.
  std::size_t entries_left() const;
  // Whether a file of `size` bytes can be added.
  bool Fits(std::uint64_t size) const { return entries_left() > 0 && ClustersBytes(size) <= room_bytes(); }
  bool Holds(const std::string& name);
  // A file in the root directory. Fails when the name is taken or the disk or its root directory
  // is full.
  tools::Status Add(const std::string& name, std::span<const std::uint8_t> bytes, std::uint8_t attributes,
                    platform::dos::PackedDateTime stamp);
  const std::vector<std::uint8_t>& bytes() { return storage_->bytes(); }
  const std::vector<std::string>& names() const { return names_; }

 private:
  FloppyDisk(std::string label, std::unique_ptr<platform::fat::MemoryStorage> storage);

  std::string label_;
  // The volume holds a reference to its storage: both stay where they are when the disk moves.
  std::unique_ptr<platform::fat::MemoryStorage> storage_;
  std::optional<platform::fat::Volume> volume_;
  std::vector<std::string> names_;
};

}  // namespace mkdist
