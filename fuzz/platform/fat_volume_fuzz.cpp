// Any bytes as a disk image: the boot sector, FAT and directories are parsed, every file reachable
// is read and the volume is written to, its metadata written at once and gathered. Damage must come
// back as a status, never a crash or a loop.

#include <cstdint>
#include <vector>

#include "platform/fat/memory_storage.h"
#include "platform/fat/volume.h"

namespace {

using platform::fat::DirectoryEntry;
using platform::fat::DirectoryRef;
using platform::fat::File;
using platform::fat::Found;
using platform::fat::Status;
using platform::fat::Volume;

constexpr int kMaxDepth = 4;
constexpr std::size_t kMaxEntries = 64;

void Walk(Volume& volume, DirectoryRef directory, int depth) {
  std::vector<Found> entries;
  if (volume.List(directory, entries) != Status::kOk) return;
  if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
  for (const Found& found : entries) {
    if (found.entry.label() || found.entry.name[0] == '.') continue;
    if (found.entry.directory()) {
      if (depth < kMaxDepth) Walk(volume, DirectoryRef{found.entry.first_cluster}, depth + 1);
      continue;
    }
    File file;
    if (volume.Open(found, file) != Status::kOk) continue;
    std::vector<std::uint8_t> buffer(std::min<std::uint32_t>(found.entry.size, 1 << 16));
    std::uint32_t done = 0;
    volume.Read(file, 0, buffer, done);
  }
}

// The volume's reading and writing over a copy of the bytes.
void Exercise(const std::uint8_t* data, std::size_t size, platform::fat::MetadataWrites writes) {
  platform::fat::MemoryStorage storage(std::vector<std::uint8_t>(data, data + size));
  std::optional<Volume> volume;
  if (Volume::Open(storage, 0, volume, writes) != Status::kOk) return;
  std::string label;
  volume->Label(label);
  Walk(*volume, DirectoryRef{}, 0);
  // Changes on a volume that may be damaged anywhere.
  DirectoryEntry entry;
  entry.name = *platform::fat::PackName("NEW.TXT");
  Found added;
  if (volume->Add(DirectoryRef{}, entry, added) == Status::kOk) {
    File file;
    if (volume->Open(added, file) == Status::kOk) {
      const std::vector<std::uint8_t> bytes(3000, 0x41);
      std::uint32_t done = 0;
      volume->Write(file, 0, bytes, done);
      volume->Resize(file, 100);
      volume->Remove(file.found, true);
    }
  }
  entry.name = *platform::fat::PackName("DIR");
  volume->MakeDirectory(DirectoryRef{}, entry, added);
  volume->Flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Exercise(data, size, platform::fat::MetadataWrites::kImmediate);
  Exercise(data, size, platform::fat::MetadataWrites::kGathered);
  return 0;
}
