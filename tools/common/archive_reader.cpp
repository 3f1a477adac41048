/*
 * Presents the volumes of a shrink archive as one continuous stream of members. Open has to
 * succeed first; then NextMember and ReadData take turns, tied together by data_left_: NextMember
 * sets it from a member's header, ReadData counts it down, and the following NextMember skips what
 * is left. Both read through ReadVolume and call OpenNextVolume when the current file runs out. No
 * method clears error_ once it is set, and ReadData delivers nothing more after that.
 */
#include "tools/common/archive_reader.h"

#include <cerrno>
#include <cstring>

#include "formats/file_names.h"
#include "platform/dos/host_files.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

using formats::ShrinkVolumeKind;

// The volume header at the start of file; none when it is short or carries neither volume's marks.
std::optional<formats::ShrinkArchive> ReadVolumeHeader(std::FILE* file) {
  // Reading the header leaves the file just behind it, where Open and OpenNextVolume expect the
  // next read to start.
  formats::ShrinkVolumeHeaderBytes bytes;
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return std::nullopt;
  const formats::ShrinkArchive header = formats::DecodeShrinkArchive(bytes);
  if (!header.IsVolume(ShrinkVolumeKind::kFirst) && !header.IsVolume(ShrinkVolumeKind::kContinuation)) {
    return std::nullopt;
  }
  return header;
}

}  // namespace

fs::path SiblingVolume(const fs::path& volume, const std::string& name) {
  // A bare file name has an empty parent path, which could not be listed, so "." takes its place.
  const fs::path folder = volume.has_parent_path() ? volume.parent_path() : fs::path(".");
  fs::path exact = folder / name;
  std::error_code ignored;
  if (fs::exists(exact, ignored)) return exact;
  const std::string wanted = platform::dos::host::ToUpperDos(name);
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    if (platform::dos::host::ToUpperDos(entry.path().filename().string()) == wanted) return entry.path();
  }
  // With no match the exact path is returned all the same, so the caller's fopen fails and its
  // message can name the file that was wanted.
  return exact;
}

ArchiveReader::ArchiveReader(fs::path first_volume) : first_volume_(std::move(first_volume)) {}

ArchiveReader::~ArchiveReader() {
  if (file_ != nullptr) std::fclose(file_);
}

ArchiveReader::OpenResult ArchiveReader::Open(std::string& error) {
  file_ = std::fopen(first_volume_.c_str(), "rb");
  if (file_ == nullptr) {
    error = "cannot open '" + first_volume_.string() + "': " + std::strerror(errno);
    return OpenResult::kCannotOpen;
  }
  const auto header = ReadVolumeHeader(file_);
  if (!header || !header->IsVolume(ShrinkVolumeKind::kFirst)) {
    error = "'" + first_volume_.string() + "' is not a shrink archive (or not its first volume)";
    return OpenResult::kNotAnArchive;
  }
  volume_ = *header;
  // Kept apart from volume_, which OpenNextVolume replaces with each continuation's header.
  member_count_ = header->member_count;
  volumes_.push_back(first_volume_);
  bytes_read_ = formats::kShrinkVolumeHeaderBytes;
  return OpenResult::kOk;
}

bool ArchiveReader::OpenNextVolume() {
  // False with error_ still empty means that the set simply ends here. ReadData relies on this to
  // tell missing data from a bad volume.
  if (volume_.next_volume.empty()) return false;
  // The name comes out of a header and is joined to the current volume's folder, so one that is
  // not a plain file name is refused before it can lead to another folder.
  if (!formats::IsPlainFileName(volume_.next_volume)) {
    error_ = "the next volume's name \"" + volume_.next_volume + "\" does not name a file beside '" +
             volumes_.back().string() + "'";
    return false;
  }
  const fs::path path = SiblingVolume(volumes_.back(), volume_.next_volume);
  std::fclose(file_);
  // file_ is overwritten right after the close; if the open fails it is null, and the destructor
  // does not close the old file twice.
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    error_ = "cannot open the next volume '" + path.string() + "': " + std::strerror(errno);
    return false;
  }
  const auto header = ReadVolumeHeader(file_);
  if (!header || !header->IsVolume(ShrinkVolumeKind::kContinuation)) {
    error_ = "'" + path.string() + "' is not a continuation volume of a shrink archive";
    return false;
  }
  // Compares the files themselves, so another spelling of the same path is caught too. It has to
  // run before push_back, or the new volume would match itself. A third volume that names the
  // second again ends here.
  for (const fs::path& seen : volumes_) {
    std::error_code ignored;
    if (fs::equivalent(seen, path, ignored)) {
      error_ = "the volumes of '" + first_volume_.string() + "' name each other in a circle";
      return false;
    }
  }
  volume_ = *header;
  volumes_.push_back(path);
  bytes_read_ += formats::kShrinkVolumeHeaderBytes;
  return true;
}

std::size_t ArchiveReader::ReadVolume(std::uint8_t* buffer, std::size_t size) {
  const std::size_t got = std::fread(buffer, 1, size, file_);
  bytes_read_ += got;
  // A short read alone is just the end of this volume; only ferror makes it an error.
  if (got < size && std::ferror(file_))
    error_ = "cannot read '" + volumes_.back().string() + "': " + std::strerror(errno);
  return got;
}

std::optional<formats::ShrinkMember> ArchiveReader::NextMember(std::string& error) {
  error.clear();
  if (data_left_ != 0 && !SkipData()) {
    error = error_.empty() ? "the archive ends inside the data of its member " + std::to_string(members_read_)
                           : error_;
    return std::nullopt;
  }
  formats::ShrinkMemberHeaderBytes bytes;
  std::size_t got = ReadVolume(bytes.data(), bytes.size());
  if (got < bytes.size() && error_.empty()) {
    // The count does not stop the reading by itself; it decides what a short header means. With 3
    // of 3 members read it is the normal end and error stays empty. With 2 of 3 read, the header
    // is read again from the start of the next volume, over any partial bytes.
    if (members_read_ >= member_count_) return std::nullopt;
    if (!volume_.next_volume.empty() && OpenNextVolume()) got = ReadVolume(bytes.data(), bytes.size());
    if (got < bytes.size() && error_.empty()) {
      error_ = "the archive ends after " + std::to_string(members_read_) + " of its " +
               std::to_string(member_count_) + " members";
    }
  }
  if (!error_.empty()) {
    error = error_;
    return std::nullopt;
  }
  ++members_read_;
  const formats::ShrinkMember header = formats::DecodeShrinkMember(bytes);
  data_left_ = header.compressed_size;
  data_missing_ = false;
  return header;
}

std::size_t ArchiveReader::ReadData(std::uint8_t* buffer, std::size_t size) {
  std::size_t total = 0;
  while (total < size && data_left_ != 0 && error_.empty()) {
    // The minimum is taken in 64 bits before narrowing. Asked for 100 bytes with 250 left and 60
    // in this volume, the first pass reads 60, the next volume is opened, and the second pass
    // wants min(40, 190) = 40.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size - total, data_left_));
    const std::size_t got = ReadVolume(buffer + total, want);
    total += got;
    data_left_ -= got;
    if (got < want && error_.empty() && !OpenNextVolume()) {
      data_missing_ = error_.empty();
      break;
    }
  }
  return total;
}

bool ArchiveReader::SkipData() {
  std::uint8_t buffer[16384];
  while (data_left_ != 0) {
    // Zero while data_left_ is not zero means no progress is possible; going on would loop
    // forever.
    if (ReadData(buffer, sizeof buffer) == 0) return false;
  }
  return true;
}

std::vector<fs::path> ArchiveReader::VolumeChain(const fs::path& first_volume) {
  std::vector<fs::path> chain;
  fs::path path = first_volume;
  std::error_code ignored;
  // No check for repeated volumes is made here, so this limit is what ends a set whose volumes
  // name each other in a circle.
  while (chain.size() < 256) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) break;
    const auto header = ReadVolumeHeader(file);
    std::fclose(file);
    if (!header) break;
    chain.push_back(path);
    if (header->next_volume.empty() || !formats::IsPlainFileName(header->next_volume)) break;
    path = SiblingVolume(path, header->next_volume);
  }
  return chain;
}

}  // namespace tools
