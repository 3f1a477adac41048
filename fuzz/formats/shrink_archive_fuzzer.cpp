// The shrink-archive reader on arbitrary volumes: headers, the member walk across volumes and the
// members' data must not crash, hang or leave the set's folder, whatever the bytes say. The first
// two bytes (little-endian) give the first volume's length; the rest of the input is its
// continuation.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <sstream>
#include <string>

#include "codec/explode.h"
#include "formats/shrink_archive.h"
#include "fuzz/support/scratch_folder.h"
#include "tools/common/archive_reader.h"
#include "tools/common/progress_bar.h"
#include "tools/shr/dos_names.h"
#include "tools/shr/member_data.h"

namespace {

constexpr const char* kVolumes[] = {"FUZZ.SHR", "FUZZ.S02"};

using fuzz_support::WriteHostFile;

bool Discard(const std::uint8_t*, std::size_t, void*) {
  return true;
}

// Whatever a header holds, encoding what was decoded gives back the same fields.
void CheckRoundTrip(const formats::ShrinkMember& member) {
  const auto bytes = formats::EncodeShrinkMember(member);
  if (!bytes) std::abort();
  const formats::ShrinkMember back = formats::DecodeShrinkMember(*bytes);
  if (back.name != member.name || back.attributes != member.attributes ||
      back.compressed_size != member.compressed_size || back.date != member.date ||
      back.time != member.time) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::span<const std::uint8_t> rest(data + 2, size - 2);
  const std::size_t cut = std::min<std::size_t>(rest.size(), data[0] | data[1] << 8);
  const std::string& folder = fuzz_support::ScratchFolder("shrink-fuzz");
  WriteHostFile(folder + "/" + kVolumes[0], rest.first(cut));
  WriteHostFile(folder + "/" + kVolumes[1], rest.subspan(cut));

  tools::ArchiveReader reader(folder + "/" + kVolumes[0]);
  std::string error;
  if (reader.Open(error) != tools::ArchiveReader::OpenResult::kOk) return 0;
  auto work = std::make_unique<codec::ExplodeWorkArea>();
  std::ostringstream terminal;
  tools::ProgressBar progress(terminal, false, size);
  while (const auto member = reader.NextMember(error)) {
    CheckRoundTrip(*member);
    // A name the guard lets through stays below the folder it is extracted into, and gives the
    // host no control byte.
    if (const auto path = shr::ExtractionPathFor(member->name)) {
      if (path->is_absolute() || path->empty()) std::abort();
      for (const auto& level : *path) {
        if (level == ".." || level == ".") std::abort();
      }
      const std::string& host_name = path->native();
      if (std::any_of(host_name.begin(), host_name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; })) {
        std::abort();
      }
    }
    shr::UnpackMember(reader, *member, {Discard, nullptr}, *work, progress);
  }
  if (reader.volumes().size() > 2) std::abort();  // only two volumes exist: a loop was followed
  return 0;
}
