#pragma once

// Writes a shrink archive, in one volume or split into volumes of a given size, so that nothing
// appears under the final names until the whole set is written: every volume goes to a temporary
// file in the archive's folder (tools/common/replace_file.h), and Commit syncs them and renames them
// all into place. A writer that is destroyed without a successful Commit removes its temporaries.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/shrink_archive.h"
#include "tools/common/replace_file.h"

namespace shr {

// The smallest volume that holds its header, a member header and a byte of data.
inline constexpr std::uint64_t kMinVolumeBytes = formats::kShrinkVolumeHeaderBytes + formats::kShrinkMemberHeaderBytes + 1;

class ArchiveWriter {
 public:
  // volume_bytes 0: one volume of any size. Otherwise at least kMinVolumeBytes, and the first
  // volume's file name must be a DOS name (its continuations are named after it).
  ArchiveWriter(std::filesystem::path first_volume, std::uint16_t member_count, std::uint64_t volume_bytes);
  ~ArchiveWriter();
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  // Each returns false with a message in `error` (the set is then abandoned).
  bool Open(std::string& error);
  // The header's compressed size is filled in by EndMember.
  bool BeginMember(const formats::ShrinkMember& header, std::string& error);
  bool WriteData(const std::uint8_t* data, std::size_t size, std::string& error);
  bool EndMember(std::string& error);
  bool Commit(std::string& error);

  // The final paths of the volumes written so far.
  std::vector<std::filesystem::path> volume_paths() const;

 private:
  struct Volume {
    std::unique_ptr<tools::ReplaceFile> file;
    std::uint64_t size = 0;
    std::uint16_t member_headers = 0;
  };

  bool StartVolume(std::string& error);
  bool Append(const std::uint8_t* data, std::size_t size, std::string& error);
  bool PatchAt(Volume& volume, std::uint64_t offset, const std::uint8_t* data, std::size_t size,
               std::string& error);
  std::uint64_t RoomLeft() const;
  void Abandon();

  std::filesystem::path first_volume_;
  std::uint16_t member_count_;
  std::uint64_t volume_bytes_;
  std::vector<Volume> volumes_;
  // The member being written: the volume and offset of its header, and its data so far.
  std::size_t member_volume_ = 0;
  std::uint64_t member_offset_ = 0;
  std::uint64_t member_data_bytes_ = 0;
  bool committed_ = false;
};

}  // namespace shr
