#pragma once

// Reads a shrink archive member by member, following the volumes of a set as the installer does:
// a member header that does not arrive whole, while members are still to come, is looked for at
// the start of the next volume; member data that ends with a volume goes on in the next one.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/shrink_archive.h"

namespace tools {

class ArchiveReader {
 public:
  explicit ArchiveReader(std::filesystem::path first_volume);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  enum class OpenResult : std::uint8_t { kOk, kCannotOpen, kNotAnArchive };
  OpenResult Open(std::string& error);
  // As the first volume's header gives it.
  std::uint16_t member_count() const { return member_count_; }
  std::uint16_t members_read() const { return members_read_; }

  // The next member's header, with its data ready to be read. None at the end of the set (error
  // empty) or when the set is damaged or incomplete (error says how).
  std::optional<formats::ShrinkMember> NextMember(std::string& error);

  // Reads up to `size` bytes of the current member's data; 0 once it is all read. Fewer than
  // asked before that means the data ends early (data_missing() tells) or a read failed (error()).
  std::size_t ReadData(std::uint8_t* buffer, std::size_t size);
  // Reads over the rest of the current member's data; false if it is not all there.
  bool SkipData();
  std::uint64_t data_left() const { return data_left_; }
  bool data_missing() const { return data_missing_; }
  const std::string& error() const { return error_; }

  // The volumes opened so far and their sizes, the bytes of them read so far.
  const std::vector<std::filesystem::path>& volumes() const { return volumes_; }
  std::uint64_t bytes_read() const { return bytes_read_; }

  // The volumes of the set that starts at `first_volume`, found by following the next-volume
  // names without reading the members; stops at the first one missing or damaged.
  static std::vector<std::filesystem::path> VolumeChain(const std::filesystem::path& first_volume);

 private:
  // Opens the next volume of the set; false with error_ set when there is none or it is bad.
  bool OpenNextVolume();
  std::size_t ReadVolume(std::uint8_t* buffer, std::size_t size);

  std::filesystem::path first_volume_;
  std::FILE* file_ = nullptr;
  formats::ShrinkArchive volume_;
  std::uint16_t member_count_ = 0;
  std::uint16_t members_read_ = 0;
  std::uint64_t data_left_ = 0;
  bool data_missing_ = false;
  std::string error_;
  std::vector<std::filesystem::path> volumes_;
  std::uint64_t bytes_read_ = 0;
};

// The path of a volume named `name` next to `volume`: the name as it is, or the one file of the
// folder whose name equals it ignoring case (DOS names carry no case).
std::filesystem::path SiblingVolume(const std::filesystem::path& volume, const std::string& name);

}  // namespace tools
