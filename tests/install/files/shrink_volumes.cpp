// Shrink archives for the tests, imploded with the project's codec.

#include <memory>
#include <string>
#include <vector>

#include "codec/implode.h"
#include "install/files/shrink_layout.h"
#include "tests/install/files/install_scenario.h"

namespace files_test {
namespace {

struct Stream {
  std::string_view input;
  std::size_t position = 0;
  std::string output;
};

std::size_t ReadInput(std::uint8_t* buffer, std::size_t size, void* context) {
  Stream& stream = *static_cast<Stream*>(context);
  const std::size_t count = std::min(size, stream.input.size() - stream.position);
  std::copy_n(stream.input.data() + stream.position, count, buffer);
  stream.position += count;
  return count;
}

bool WriteOutput(const std::uint8_t* buffer, std::size_t size, void* context) {
  static_cast<Stream*>(context)->output.append(reinterpret_cast<const char*>(buffer), size);
  return true;
}

std::string Imploded(std::string_view bytes) {
  auto work = std::make_unique<codec::ImplodeWorkArea>();
  Stream stream{bytes, 0, {}};
  codec::Implode(ReadInput, WriteOutput, *work, &stream, codec::LiteralMode::kBinary,
                 codec::DictionarySize::k4096);
  return stream.output;
}

void PutWord(std::string& out, std::size_t offset, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

std::string VolumeHeader(const std::string& next, std::uint16_t members, std::uint16_t kind) {
  std::string header(install::kShrinkVolumeHeaderBytes, '\0');
  header.replace(0, next.size(), next);
  PutWord(header, 0x0E, install::kShrinkFormatMark, 2);
  PutWord(header, 0x10, members, 2);
  PutWord(header, 0x12, kind, 2);
  return header;
}

std::string MemberHeader(const ArchiveMember& member, std::size_t compressed) {
  std::string header(install::kShrinkMemberHeaderBytes, '\0');
  header.replace(0, member.name.size(), member.name);
  PutWord(header, 0x80, member.attributes, 4);
  PutWord(header, 0x88, static_cast<std::uint32_t>(compressed), 4);
  PutWord(header, 0x8C, member.stamp.date, 4);
  PutWord(header, 0x90, member.stamp.time, 4);
  return header;
}

std::string VolumeName(std::string_view first, std::size_t index) {
  if (index == 0) return std::string(first);
  const std::string base(first.substr(0, first.find('.')));
  return base + ".S" + (index < 10 ? "0" : "") + std::to_string(index);
}

}  // namespace

std::vector<DosFile> ShrinkVolumes(std::string_view first_volume, const std::vector<ArchiveMember>& members,
                                   std::size_t volume_bytes) {
  // The pieces in archive order; a member header must lie whole in one volume, data may not.
  struct Piece {
    std::string bytes;
    bool splittable;
  };
  std::vector<Piece> pieces;
  for (const ArchiveMember& member : members) {
    const std::string data = member.bytes.empty() ? std::string() : Imploded(member.bytes);
    pieces.push_back({MemberHeader(member, data.size()), false});
    if (!data.empty()) pieces.push_back({data, true});
  }

  std::vector<std::string> bodies(1);
  const auto room = [&](const std::string& body) {
    if (volume_bytes == 0) return std::string::npos;
    const std::size_t used = install::kShrinkVolumeHeaderBytes + body.size();
    return used < volume_bytes ? volume_bytes - used : 0;
  };
  for (Piece& piece : pieces) {
    std::string_view rest = piece.bytes;
    while (!rest.empty()) {
      const std::size_t free = room(bodies.back());
      if (free == 0 || (!piece.splittable && free < rest.size())) {
        bodies.emplace_back();
        continue;
      }
      const std::size_t take = std::min(free, rest.size());
      bodies.back() += rest.substr(0, take);
      rest.remove_prefix(take);
    }
  }

  std::vector<DosFile> volumes;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const std::string next = i + 1 < bodies.size() ? VolumeName(first_volume, i + 1) : std::string();
    const std::uint16_t kind = i == 0 ? install::kShrinkFirstVolume : install::kShrinkContinuationVolume;
    volumes.push_back({VolumeName(first_volume, i),
                       VolumeHeader(next, static_cast<std::uint16_t>(members.size()), kind) + bodies[i]});
  }
  return volumes;
}

}  // namespace files_test
