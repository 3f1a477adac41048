// Shrink archives for the tests, written by the shr tool's archive writer and imploded with the
// project's codec.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "codec/buffer_codec.h"
#include "tests/install/files/install_scenario.h"
#include "tools/common/archive_writer.h"

namespace files_test {

// Returns the volumes in the writer's order, each with its file name and bytes, or an empty vector
// after a recorded failure. Callers that take front() therefore rely on success.
std::vector<DosFile> ShrinkVolumes(std::string_view first_volume, const std::vector<ArchiveMember>& members,
                                   std::size_t volume_bytes) {
  const test_support::TempDir folder;
  tools::ArchiveWriter writer(std::filesystem::path(folder.path()) / std::string(first_volume),
                              static_cast<std::uint16_t>(members.size()), volume_bytes);
  // One work area on the heap serves all members in turn.
  auto work = std::make_unique<codec::ImplodeWorkArea>();
  tools::Status status = writer.Open();
  for (const ArchiveMember& member : members) {
    formats::ShrinkMember header;
    header.name = member.name;
    header.attributes = member.attributes;
    header.date = member.stamp.date;
    header.time = member.stamp.time;
    // Each step runs only while the status is good, so the first error is kept and reported after
    // the loop.
    if (status.ok()) status = writer.BeginMember(header);
    // An empty member gets a header and an end but no data, so its stored size is zero.
    if (status.ok() && !member.bytes.empty()) {
      const std::vector<std::uint8_t> data = codec::ImplodeBuffer(
          std::span(reinterpret_cast<const std::uint8_t*>(member.bytes.data()), member.bytes.size()),
          codec::LiteralMode::kBinary, codec::DictionarySize::k4096, *work);
      status = writer.WriteData(data);
    }
    if (status.ok()) status = writer.EndMember();
  }
  if (status.ok()) status = writer.Commit();
  const bool ok = status.ok();
  EXPECT_TRUE(ok) << "writing " << first_volume << ": " << status.error;

  // The bytes are read into memory while the temporary folder still exists; the result does not
  // depend on it.
  std::vector<DosFile> volumes;
  for (const std::filesystem::path& path :
       ok ? writer.volume_paths() : std::vector<std::filesystem::path>{}) {
    volumes.push_back({path.filename().string(), test_support::ReadHostFile(path.string())});
  }
  return volumes;
}

}  // namespace files_test
