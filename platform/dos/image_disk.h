#pragma once

// The DOS side of a disk that is an image file: DOS paths found in the FAT volume, and the file
// services with DOS's rules (read-only files, directories, never a name over another), answered
// in DOS's error codes. A broken chain or structure is a data error, an image that holds no FAT
// volume a general failure, as a real drive reports them. The volume gathers its metadata writes
// (fat::MetadataWrites::kGathered); a move and a replace are written out before they return, and
// the rest when the disk is closed.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/image_file.h"
#include "platform/dos/types.h"
#include "platform/fat/volume.h"

namespace platform::dos {

// Where a DOS path lands in the volume: its parent directory and the entry, if it exists.
struct ImageLocation {
  fat::DirectoryRef directory;
  std::string name;                 // the DOS name of the last part ("" for the root)
  std::optional<fat::Found> entry;  // none for the root, which has no entry
};

Error ErrorOf(fat::Status status);

class ImageDisk {
 public:
  // partition: 1-4 for that entry of a master boot record, 0 for the first FAT partition (or
  // the whole image when it starts with a FAT volume). kDriveNotReady when the image is missing
  // or another run holds it.
  static Result<std::shared_ptr<ImageDisk>> Open(const std::string& path, unsigned partition, bool read_only);
  // Writes what the volume still holds in memory.
  ~ImageDisk();
  ImageDisk(const ImageDisk&) = delete;
  ImageDisk& operator=(const ImageDisk&) = delete;

  bool writable() const { return file_->writable(); }
  // Writes the entries and FAT sectors the volume still gathers in memory: false when the host
  // refuses them, which no DOS call would otherwise hear of once the disk is given up.
  bool WriteGathered();
  std::string Label();
  FreeSpace Space() const;

  Result<ImageLocation> Locate(const std::vector<std::string>& names);
  // A folder of the disk; kPathNotFound when a part is missing or a file.
  Result<fat::DirectoryRef> Directory(const std::vector<std::string>& names);
  Result<std::vector<fat::Found>> List(fat::DirectoryRef directory);

  // Handles of one file share its entry and chain, so that what one writes the others see and no
  // close writes back an entry that another has changed.
  using OpenEntry = std::shared_ptr<fat::File>;
  Result<OpenEntry> OpenFile(const std::vector<std::string>& names, Access access);
  // Truncates an existing file or adds one with the attributes plus archive.
  Result<OpenEntry> CreateFile(const std::vector<std::string>& names, std::uint8_t attributes,
                               PackedDateTime now);
  Result<std::uint32_t> Read(const fat::File& file, std::uint32_t position, std::span<std::uint8_t> bytes);
  Result<std::uint32_t> Write(fat::File& file, std::uint32_t position, std::span<const std::uint8_t> bytes);
  Error Truncate(fat::File& file, std::uint32_t size);
  Error Stamp(fat::File& file, PackedDateTime stamp);

  Result<std::uint8_t> Attributes(const std::vector<std::string>& names);
  Error SetAttributes(const std::vector<std::string>& names, std::uint8_t attributes);
  Error Delete(const std::vector<std::string>& names);
  // An open file can be renamed and moved (its handles follow it), not deleted (access denied).
  Error Rename(const std::vector<std::string>& from, const std::vector<std::string>& to);
  // Puts the file from in the place of the file to of the same folder (Dos::ReplaceFile): to's
  // entry takes over from's clusters in one write; each step reaches the host's disk before the
  // next.
  Error Replace(const std::vector<std::string>& from, const std::vector<std::string>& to);
  Error MakeDirectory(const std::vector<std::string>& names, PackedDateTime now);
  Error RemoveDirectory(const std::vector<std::string>& names);

 private:
  ImageDisk(std::unique_ptr<ImageFile> file) : file_(std::move(file)) {}

  // An existing file (not the root) and the place a rename or replace gives it.
  struct Places {
    ImageLocation from;  // with its entry
    ImageLocation to;
    OpenEntry open;    // from's, when a handle has it open
    fat::Found moved;  // from's entry as its handles last wrote it
  };
  Result<Places> Locate(const std::vector<std::string>& from, const std::vector<std::string>& to);
  // The handles of a file that moved follow it to its new slot.
  void Follow(const Places& places, const fat::Found& now);
  // The entry of a file some handle has open, by its directory and slot; none when it is not.
  OpenEntry Opened(const fat::Found& found);
  Result<OpenEntry> Share(const fat::Found& found);
  // What the volume gathered, written and on the host's disk.
  Error WriteThrough();

  std::unique_ptr<ImageFile> file_;
  std::optional<fat::Volume> volume_;
  std::map<std::pair<std::uint16_t, std::uint32_t>, std::weak_ptr<fat::File>> open_;
  std::size_t open_after_sweep_ = 0;  // entries of open_ left by its last sweep
};

}  // namespace platform::dos
