#pragma once

// A disk image on the host as the storage of a FAT volume. It is opened with a lock (exclusive
// for writing, shared for reading), so that two runs never write one image at once. Writes go to
// the host's cache in the order they are made, which is all that a stopped run needs; the host
// writes them back as it does any file's, and Flush waits for that where a change must outlast a
// crash of the host itself.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/fat/storage.h"

namespace platform::dos {

enum class ImageOpen : std::uint8_t { kOpened, kMissing, kLocked };

class ImageFile final : public fat::Storage {
 public:
  // An image that cannot be written (its host file is read-only) opens for reading.
  static ImageOpen Open(const std::string& path, bool read_only, std::unique_ptr<ImageFile>& image);
  ~ImageFile() override;
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  bool writable() const { return writable_; }
  bool Read(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  bool Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  // What was written reaches the host's disk.
  bool Flush();

 private:
  ImageFile(int fd, bool writable) : fd_(fd), writable_(writable) {}

  int fd_;
  bool writable_;
  bool written_ = false;
};

}  // namespace platform::dos
