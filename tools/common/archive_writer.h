#pragma once

// Writes a shrink archive, in one volume or split into volumes of a given size, so that nothing
// appears under the final names until the whole set is written: every volume goes to a temporary
// file in the archive's folder (tools/common/replace_file.h), and Commit syncs them and renames them
// all into place. A writer that is destroyed without a successful Commit removes its temporaries.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/shrink_archive.h"
#include "tools/common/replace_file.h"
#include "tools/common/status.h"

namespace tools {

// The smallest volume that holds its header, a member header and a byte of data.
inline constexpr std::uint64_t kMinVolumeBytes =
    formats::kShrinkVolumeHeaderBytes + formats::kShrinkMemberHeaderBytes + 1;

// The largest size of each volume: the first, and every one after it (0: one volume of any size).
struct VolumeSizes {
  std::uint64_t first_bytes = 0;
  std::uint64_t rest_bytes = 0;
};

class ArchiveWriter {
 public:
  // volume_bytes 0: one volume of any size. Otherwise at least kMinVolumeBytes, and the first
  // volume's file name must be a DOS name (its continuations are named after it).
  ArchiveWriter(std::filesystem::path first_volume, std::uint16_t member_count, std::uint64_t volume_bytes)
      : ArchiveWriter(std::move(first_volume), member_count, VolumeSizes{volume_bytes, volume_bytes}) {}
  // A first volume of another size than the rest, such as the room left on a disk; both 0 or both
  // at least kMinVolumeBytes.
  ArchiveWriter(std::filesystem::path first_volume, std::uint16_t member_count, VolumeSizes sizes);
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  // Each fails with a message (the set is then abandoned).
  Status Open();
  // The header's compressed size is filled in by EndMember.
  Status BeginMember(const formats::ShrinkMember& header);
  Status WriteData(std::span<const std::uint8_t> data);
  Status EndMember();
  Status Commit();

  // The final paths of the volumes written so far.
  std::vector<std::filesystem::path> volume_paths() const;

 private:
  struct Volume {
    std::unique_ptr<ReplaceFile> file;
    std::uint64_t size = 0;
    std::uint16_t member_headers = 0;
  };

  Status StartVolume();
  Status Append(std::span<const std::uint8_t> bytes);
  std::uint64_t RoomLeft() const;

  std::filesystem::path first_volume_;
  std::uint16_t member_count_;
  VolumeSizes sizes_;
  std::vector<Volume> volumes_;
  // The member being written: the volume and offset of its header, and its data so far.
  std::size_t member_volume_ = 0;
  std::uint64_t member_offset_ = 0;
  std::uint64_t member_data_bytes_ = 0;
};

}  // namespace tools
