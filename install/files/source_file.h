#pragma once

// SourceFile, one open installation source, and Sources, the port through which the installation
// pass opens and reads them; the run looks a name up among the payload entries first and on disk
// second.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dos/types.h"

namespace platform::dos {
class Dos;
}

namespace install {

// One open source: a payload entry (handle -1) or a disk file. Reads go through a small read-ahead
// buffer; positions, clipping at the entry's end and interleaving behave as unbuffered reads would.
struct SourceFile {
  explicit SourceFile(platform::dos::Dos& dos_in) : dos(dos_in) {}
  ~SourceFile();  // closes the disk handle
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  platform::dos::Dos& dos;
  platform::dos::Handle handle = -1;  // disk file; -1 for a payload entry
  std::uint32_t data_start = 0;       // payload entry: offset of its data in the program file
  std::uint32_t position = 0;         // payload entry: read position within its data
  std::uint32_t size = 0;             // entry size or disk file length
  std::uint16_t date = 0;             // DOS packed date
  std::uint16_t time = 0;             // DOS packed time
  std::uint16_t attributes = 0;       // DOS file attributes

  // Read-ahead: bytes [buffer_start, buffer_start + buffer.size()) of the entry or file; for a disk
  // file the DOS position sits at the buffer's end and buffer_used bytes of it have been handed out.
  std::vector<std::uint8_t> buffer;
  std::uint32_t buffer_start = 0;
  std::size_t buffer_used = 0;
};

platform::dos::PackedDateTime SourceDateTime(const SourceFile& file);
std::uint32_t SourceSize(const SourceFile& file);

class Sources {
 public:
  virtual ~Sources() = default;
  // The source name names (bare or a full path); none when it is in neither place. See OpenSource.
  virtual std::unique_ptr<SourceFile> Open(std::string_view name) = 0;
  // Up to buffer.size() bytes: the number read, 0 at the end, -1 on an error.
  virtual int Read(SourceFile& file, std::span<std::uint8_t> buffer) = 0;
  // The new position, or -1.
  virtual std::int32_t Seek(SourceFile& file, std::int32_t offset, platform::dos::SeekOrigin origin) = 0;
  virtual std::int32_t Tell(SourceFile& file) = 0;
  virtual void Close(std::unique_ptr<SourceFile> file) = 0;
  // The program file closed for good, before another program may touch it.
  virtual void ClosePayload() = 0;
  // From the first disk prompt on, names are looked up on disk only.
  virtual void DisablePayload() = 0;
};

}  // namespace install
