/*
 * Lays members out over volumes of limited size and goes back to fill in the fields that are known
 * only later. The calls run Open, then BeginMember, WriteData as often as needed and EndMember for
 * each member, then Commit. Append writes at the end of the last volume and advances its size, and
 * StartVolume adds a volume when RoomLeft is too small. WriteAt patches bytes already written,
 * possibly in an earlier volume, which is why every volume's file is held until Commit.
 */
#include "tools/common/archive_writer.h"

#include <algorithm>
#include <array>

#include "formats/byte_fields.h"
#include "tools/common/volume_names.h"

namespace tools {

namespace fs = std::filesystem;

ArchiveWriter::ArchiveWriter(fs::path first_volume, std::uint16_t member_count, VolumeSizes sizes)
    : first_volume_(std::move(first_volume)), member_count_(member_count), sizes_(sizes) {}

std::vector<fs::path> ArchiveWriter::volume_paths() const {
  std::vector<fs::path> paths;
  for (const Volume& volume : volumes_) paths.push_back(volume.file->final_path());
  return paths;
}

Status ArchiveWriter::Open() {
  const bool split = sizes_.first_bytes != 0 || sizes_.rest_bytes != 0;
  // Taking the smaller size also rejects a set where just one of the two sizes is 0.
  if (split && std::min(sizes_.first_bytes, sizes_.rest_bytes) < kMinVolumeBytes) {
    return Status::Fail("a volume must hold at least " + std::to_string(kMinVolumeBytes) + " bytes");
  }
  // Trying the name of volume 2 now makes an unsuitable name fail before any data is written.
  if (split && !ContinuationVolumeName(first_volume_.filename().string(), 2)) {
    return Status::Fail("the first volume of a set needs a DOS name (8 characters, a dot, 3 more): '" +
                        first_volume_.filename().string() + "'");
  }
  return StartVolume();
}

std::uint64_t ArchiveWriter::RoomLeft() const {
  const std::uint64_t volume_bytes = volumes_.size() == 1 ? sizes_.first_bytes : sizes_.rest_bytes;
  // No limit was given, so no caller ever finds the volume full.
  if (volume_bytes == 0) return UINT64_MAX;
  return volume_bytes - volumes_.back().size;
}

Status ArchiveWriter::StartVolume() {
  const unsigned number = static_cast<unsigned>(volumes_.size()) + 1;
  fs::path final_path = first_volume_;
  if (number > 1) {
    const auto name = ContinuationVolumeName(first_volume_.filename().string(), number);
    if (!name) {
      return Status::Fail("the set needs more than " + std::to_string(kMaxVolumes) +
                          " volumes; choose a larger volume size");
    }
    final_path = first_volume_.parent_path() / *name;
    // The previous volume now names this one.
    formats::ShrinkArchive previous;
    // `previous` is only scratch for encoding: the name field alone is cut out of it and written,
    // leaving the kind and count in the file as they were. This must precede the push_back below,
    // while volumes_.back() is still the previous volume.
    previous.next_volume = *name;
    const auto bytes = formats::EncodeShrinkArchive(previous);
    const auto field =
        std::span(*bytes).subspan(formats::kShrinkNextVolumeOffset, formats::kShrinkVolumeNameBytes);
    if (Status status = volumes_.back().file->WriteAt(formats::kShrinkNextVolumeOffset, field);
        !status.ok()) {
      return status;
    }
  }
  Status status;
  auto file = ReplaceFile::Create(final_path, status);
  if (!file) return status;
  volumes_.push_back(Volume{std::move(file), 0, 0});
  formats::ShrinkArchive header;
  // The first volume carries the count given for the whole set; a continuation holds 0 until
  // Commit writes the number of headers that start in it.
  header.member_count = number == 1 ? member_count_ : 0;
  header.volume_kind = static_cast<std::uint16_t>(number == 1 ? formats::ShrinkVolumeKind::kFirst
                                                              : formats::ShrinkVolumeKind::kContinuation);
  return Append(*formats::EncodeShrinkArchive(header));
}

Status ArchiveWriter::Append(std::span<const std::uint8_t> bytes) {
  Volume& volume = volumes_.back();
  if (Status status = volume.file->Write(bytes); !status.ok()) return status;
  volume.size += bytes.size();
  return {};
}

Status ArchiveWriter::BeginMember(const formats::ShrinkMember& header) {
  const auto bytes = formats::EncodeShrinkMember(header);
  if (!bytes) return Status::Fail("the member name \"" + header.name + "\" is too long for its header");
  // A member header never straddles two volumes.
  if (RoomLeft() < formats::kShrinkMemberHeaderBytes) {
    if (Status status = StartVolume(); !status.ok()) return status;
  }
  // The header's place is noted after a possible volume change and before Append moves the size
  // on. An index is kept because a pointer into volumes_ would dangle when the vector grows.
  member_volume_ = volumes_.size() - 1;
  member_offset_ = volumes_.back().size;
  member_data_bytes_ = 0;
  ++volumes_.back().member_headers;
  return Append(*bytes);
}

Status ArchiveWriter::WriteData(std::span<const std::uint8_t> data) {
  member_data_bytes_ += data.size();
  // Checked before the data is written, since EndMember stores the total in a 32-bit field.
  if (member_data_bytes_ > UINT32_MAX) return Status::Fail("a member's compressed data exceeds 4 GiB");
  while (!data.empty()) {
    // A new volume is started only when there are bytes to put in it, so data that exactly fills a
    // volume leaves no empty one behind. With 200 bytes of room, 500 bytes of data go out as 200
    // here and the other 300 after the change.
    if (RoomLeft() == 0) {
      if (Status status = StartVolume(); !status.ok()) return status;
    }
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(data.size(), RoomLeft()));
    if (Status status = Append(data.first(part)); !status.ok()) return status;
    data = data.subspan(part);
  }
  return {};
}

Status ArchiveWriter::EndMember() {
  std::array<std::uint8_t, 4> size{};
  formats::StoreU32(size, 0, static_cast<std::uint32_t>(member_data_bytes_));
  // The member's data may have run on into later volumes, so the size goes to the volume that
  // holds its header.
  return volumes_[member_volume_].file->WriteAt(member_offset_ + formats::kShrinkCompressedSizeOffset, size);
}

Status ArchiveWriter::Commit() {
  // Starts at 1 because the first volume's count was written with its header. The counts must be
  // in place before CommitTogether.
  for (std::size_t i = 1; i < volumes_.size(); ++i) {
    std::array<std::uint8_t, 2> count{};
    formats::StoreU16(count, 0, volumes_[i].member_headers);
    if (Status status = volumes_[i].file->WriteAt(formats::kShrinkMemberCountOffset, count); !status.ok()) {
      return status;
    }
  }
  std::vector<ReplaceFile*> files;
  for (const Volume& volume : volumes_) files.push_back(volume.file.get());
  return CommitTogether(files);
}

}  // namespace tools
