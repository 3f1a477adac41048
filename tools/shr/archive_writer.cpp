/*
 * Builds a volume set front to back and goes back to fill in the fields known only later. Open
 * starts the first volume, each member then runs through BeginMember, any WriteData calls and
 * EndMember, and Commit finishes the set. Appended bytes go to the last entry of volumes_, whose
 * size tells RoomLeft when the next volume is due. Earlier volumes stay open until Commit, because
 * their next-volume name, member count or a compressed size may still be patched.
 */
#include "tools/shr/archive_writer.h"

#include "tools/shr/dos_names.h"

namespace shr {

namespace fs = std::filesystem;

ArchiveWriter::ArchiveWriter(fs::path first_volume, std::uint16_t member_count, std::uint64_t volume_bytes)
    : first_volume_(std::move(first_volume)), member_count_(member_count), volume_bytes_(volume_bytes) {}

ArchiveWriter::~ArchiveWriter() {
  if (!committed_) Abandon();
}

void ArchiveWriter::Abandon() {
  volumes_.clear();  // each file removes its temporary
}

std::vector<fs::path> ArchiveWriter::volume_paths() const {
  std::vector<fs::path> paths;
  for (const Volume& volume : volumes_) paths.push_back(volume.file->final_path());
  return paths;
}

bool ArchiveWriter::Open(std::string& error) {
  if (volume_bytes_ != 0 && volume_bytes_ < kMinVolumeBytes) {
    error = "a volume must hold at least " + std::to_string(kMinVolumeBytes) + " bytes";
    return false;
  }
  // Asking for the name of volume 2 finds an unsuitable first name before anything is written, not
  // when the first volume is full.
  if (volume_bytes_ != 0 && !ContinuationVolumeName(first_volume_.filename().string(), 2)) {
    error = "the first volume of a set needs a DOS name (8 characters, a dot, 3 more): '" +
            first_volume_.filename().string() + "'";
    return false;
  }
  return StartVolume(error);
}

// The subtraction can't wrap, because WriteData cuts its data to this room and BeginMember starts
// a new volume when a header does not fit. An unlimited volume reports UINT64_MAX, so the callers
// need no case for it.
std::uint64_t ArchiveWriter::RoomLeft() const {
  if (volume_bytes_ == 0) return UINT64_MAX;
  return volume_bytes_ - volumes_.back().size;
}

bool ArchiveWriter::StartVolume(std::string& error) {
  const unsigned number = static_cast<unsigned>(volumes_.size()) + 1;
  fs::path final_path = first_volume_;
  if (number > 1) {
    const auto name = ContinuationVolumeName(first_volume_.filename().string(), number);
    if (!name) {
      error =
          "the set needs more than " + std::to_string(kMaxVolumes) + " volumes; choose a larger volume size";
      return false;
    }
    final_path = first_volume_.parent_path() / *name;
    // The previous volume now names this one.
    formats::ShrinkArchive previous;
    // Only the bytes of the name field are copied from this otherwise default header, so the
    // previous volume keeps its kind and member count.
    previous.next_volume = *name;
    const auto bytes = formats::EncodeShrinkArchive(previous);
    if (!PatchAt(volumes_.back(), formats::kShrinkNextVolumeOffset, bytes->data() + formats::kShrinkNextVolumeOffset,
                 formats::kShrinkVolumeNameBytes, error)) {
      return false;
    }
  }
  tools::Status status;
  auto file = tools::ReplaceFile::Create(final_path, status);
  if (!file) {
    error = status.error;
    return false;
  }
  // Must precede the Append below, which writes to the last entry and counts the volume header
  // towards its size.
  volumes_.push_back(Volume{std::move(file), 0, 0});
  formats::ShrinkArchive header;
  // The first volume carries the total for the set. A continuation starts at 0, and Commit fills
  // in how many member headers it holds.
  header.member_count = number == 1 ? member_count_ : 0;
  header.volume_kind = static_cast<std::uint16_t>(number == 1 ? formats::ShrinkVolumeKind::kFirst
                                                                 : formats::ShrinkVolumeKind::kContinuation);
  const auto bytes = formats::EncodeShrinkArchive(header);
  return Append(bytes->data(), bytes->size(), error);
}

bool ArchiveWriter::Append(const std::uint8_t* data, std::size_t size, std::string& error) {
  Volume& volume = volumes_.back();
  const tools::Status status = volume.file->Write({data, size});
  if (!status.ok()) {
    error = status.error;
    return false;
  }
  volume.size += size;
  return true;
}

bool ArchiveWriter::PatchAt(Volume& volume, std::uint64_t offset, const std::uint8_t* data, std::size_t size,
                            std::string& error) {
  const tools::Status status = volume.file->WriteAt(offset, {data, size});
  if (!status.ok()) error = status.error;
  return status.ok();
}

bool ArchiveWriter::BeginMember(const formats::ShrinkMember& header, std::string& error) {
  // A member header never straddles two volumes.
  if (RoomLeft() < formats::kShrinkMemberHeaderBytes && !StartVolume(error)) return false;
  // Taken after a possible StartVolume, so they point to where the header lands; the data may end
  // volumes later.
  member_volume_ = volumes_.size() - 1;
  member_offset_ = volumes_.back().size;
  member_data_bytes_ = 0;
  ++volumes_.back().member_headers;
  const auto bytes = formats::EncodeShrinkMember(header);
  if (!bytes) {
    error = "the member name \"" + header.name + "\" is too long for its header";
    return false;
  }
  return Append(bytes->data(), bytes->size(), error);
}

// Spreads a block over as many volumes as it takes. With 4 bytes left and 10 to write, 4 end this
// volume and 6 follow the next one's header, if they fit there.
bool ArchiveWriter::WriteData(const std::uint8_t* data, std::size_t size, std::string& error) {
  member_data_bytes_ += size;
  if (member_data_bytes_ > UINT32_MAX) {
    error = "a member's compressed data exceeds 4 GiB";
    return false;
  }
  while (size != 0) {
    // A volume is added only when data is waiting, so a member that ends exactly at the limit
    // leaves no empty continuation.
    if (RoomLeft() == 0 && !StartVolume(error)) return false;
    const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(size, RoomLeft()));
    if (!Append(data, part, error)) return false;
    data += part;
    size -= part;
  }
  return true;
}

bool ArchiveWriter::EndMember(std::string& error) {
  // The cast loses nothing, because WriteData refuses a larger total. The low byte goes first:
  // 0x00012345 becomes 45 23 01 00.
  const auto size = static_cast<std::uint32_t>(member_data_bytes_);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                 static_cast<std::uint8_t>(size >> 16),
                                 static_cast<std::uint8_t>(size >> 24)};
  return PatchAt(volumes_[member_volume_], member_offset_ + formats::kShrinkCompressedSizeOffset, bytes, sizeof bytes,
                 error);
}

bool ArchiveWriter::Commit(std::string& error) {
  std::error_code ignored;
  for (std::size_t i = 1; i < volumes_.size(); ++i) {
    const std::uint16_t count = volumes_[i].member_headers;
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)};
    if (!PatchAt(volumes_[i], formats::kShrinkMemberCountOffset, bytes, sizeof bytes, error)) return false;
  }
  // All files are closed before one is renamed, so an error on closing ends the commit while the
  // final names are still untouched.
  for (Volume& volume : volumes_) {
    if (const tools::Status status = volume.file->Close(); !status.ok()) {
      error = status.error;
      return false;
    }
  }
  // The continuations first, so that the first volume never names a volume that is not there.
  for (std::size_t i = volumes_.size(); i-- > 0;) {
    if (const tools::Status status = volumes_[i].file->Rename(); !status.ok()) {
      error = status.error;
      // No part of a set stays behind.
      for (std::size_t renamed = i + 1; renamed < volumes_.size(); ++renamed) {
        // The volumes above i have their final names already: if index 1 of three fails, index 2
        // is removed. Errors here are dropped in favour of the rename's.
        fs::remove(volumes_[renamed].file->final_path(), ignored);
      }
      return false;
    }
  }
  if (const tools::Status status = tools::SyncFolder(tools::FolderOf(first_volume_)); !status.ok()) {
    error = status.error;
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace shr
