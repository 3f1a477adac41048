// list and test: both read every member through the decoder, list to give the sizes, test to
// find damage.
#include <cstdio>
#include <memory>
#include <string>

#include "tools/common/archive_reader.h"
#include "tools/common/dos_listing.h"
#include "tools/common/escaped_text.h"
#include "tools/common/status.h"
#include "tools/shr/commands.h"
#include "tools/shr/member_data.h"
#include "tools/shr/member_format.h"

namespace shr {

namespace fs = std::filesystem;

namespace {

// Accepts and drops the output: list and test need only the decoder's verdict and its count of
// bytes.
bool Discard(const std::uint8_t*, std::size_t, void*) {
  return true;
}

// The full length of the progress bar, which UnpackMember moves by archive bytes read, not by
// bytes decoded.
std::uint64_t SetBytes(const fs::path& archive) {
  std::uint64_t total = 0;
  std::error_code ignored;
  for (const fs::path& volume : tools::ArchiveReader::VolumeChain(archive))
    total += fs::file_size(volume, ignored);
  return total;
}

// Holds copies of the header and the result, so a report stays valid after the loop has moved to
// the next member.
struct MemberReport {
  formats::ShrinkMember header;
  Unpacked unpacked;
};

// Reads every member; calls `report` for each. Fails when the set itself cannot be read on (the
// members reported so far stand).
template <typename Report>
tools::Status ForEachMember(tools::ArchiveReader& reader, const Console& console, Report report) {
  auto work = std::make_unique<codec::ExplodeWorkArea>();
  // front() needs at least one volume in the reader, so callers open it successfully first.
  tools::ProgressBar bar(console.err, console.progress, SetBytes(reader.volumes().front()));
  std::string error;
  // NextMember gives none both at the end of the set and on an error. error stays empty at a
  // normal end, and the Status made from it after the loop is then ok.
  while (const auto header = reader.NextMember(error)) {
    const Unpacked unpacked = UnpackMember(reader, *header, {Discard, nullptr}, *work, bar);
    // The report prints a line, which would run into the bar on a terminal if the bar were still
    // drawn.
    bar.Clear();
    report(MemberReport{*header, unpacked});
  }
  return tools::Status{error};
}

// Gives the exit status: 1 after the reason has been printed, else 0.
int OpenOrFail(tools::ArchiveReader& reader, const Console& console) {
  std::string error;
  if (reader.Open(error) != tools::ArchiveReader::OpenResult::kOk) {
    console.err << "shr: " << tools::Escaped(error) << "\n";
    return 1;
  }
  return 0;
}

// Aligns to the right: "42" at width 5 gets three spaces in front. Longer text is returned uncut,
// and the test also keeps the unsigned width - text.size() from wrapping.
std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

int List(const fs::path& archive, const Console& console) {
  tools::ArchiveReader reader(archive);
  if (OpenOrFail(reader, console) != 0) return 1;
  console.out << "      Size     Packed  Packed%  Date       Time      Attr  Name\n";
  std::uint64_t total_size = 0;
  std::uint64_t total_packed = 0;
  unsigned damaged = 0;
  const tools::Status read = ForEachMember(reader, console, [&](const MemberReport& member) {
    const std::uint64_t packed = member.header.compressed_size;
    // The packed size comes from the header, so damaged members count in this total. The unpacked
    // size is known only from decoding, so theirs is shown as ? and left out of total_size.
    total_packed += packed;
    std::string size = "?";
    std::string percent = "?";
    if (member.unpacked.good) {
      total_size += member.unpacked.output_bytes;
      size = std::to_string(member.unpacked.output_bytes);
      percent = PackedPercent(packed, member.unpacked.output_bytes);
    } else {
      ++damaged;
    }
    console.out << Padded(size, 10) << " " << Padded(std::to_string(packed), 10) << " " << Padded(percent, 8)
                << "  " << tools::DosDate(member.header.date) << " " << tools::DosTime(member.header.time)
                << "  " << tools::AttributeLetters(member.header.attributes) << "  "
                << tools::Escaped(MemberNameText(member.header.name)) << "\n";
  });
  // members_read() is the full count only now that the loop has run. The totals are printed after
  // a read error too, for the members reported until then.
  console.out << "---------- ---------- --------\n"
              << Padded(std::to_string(total_size), 10) << " " << Padded(std::to_string(total_packed), 10)
              << " " << Padded(PackedPercent(total_packed, total_size), 8) << "  " << reader.members_read()
              << " members in " << reader.volumes().size()
              << (reader.volumes().size() == 1 ? " volume" : " volumes") << "\n";
  if (!read.ok()) console.err << "shr: " << tools::Escaped(read.error) << "\n";
  if (damaged != 0)
    console.err << "shr: " << damaged << " damaged members (sizes shown as ?); see shr test\n";
  return read.ok() && damaged == 0 ? 0 : 1;
}

// Three things make an archive damaged: a member that does not decode, a set that cannot be read
// to its end, and a member count that differs from the header's.
int Test(const fs::path& archive, const Console& console) {
  tools::ArchiveReader reader(archive);
  if (OpenOrFail(reader, console) != 0) return 1;
  unsigned damaged = 0;
  const tools::Status read = ForEachMember(reader, console, [&](const MemberReport& member) {
    if (member.unpacked.good) {
      console.out << "ok       " << tools::Escaped(MemberNameText(member.header.name)) << "\n";
    } else {
      ++damaged;
      console.out << "DAMAGED  " << tools::Escaped(MemberNameText(member.header.name)) << ": "
                  << member.unpacked.damage << "\n";
    }
  });
  // The counts are compared only when the set was read to its end; after an early stop they could
  // differ for that reason alone.
  if (!read.ok()) {
    console.out << "DAMAGED  " << tools::Escaped(archive.string()) << ": " << tools::Escaped(read.error)
                << "\n";
  } else if (reader.members_read() != reader.member_count()) {
    console.out << "DAMAGED  " << tools::Escaped(archive.string()) << ": it holds " << reader.members_read()
                << " members, its header says " << reader.member_count() << "\n";
    // Withholds the good verdict even when each member passed: 3 members read against 4 in the
    // header leave damaged at 1. A read error needs no such step, as read.ok() is tested below.
    ++damaged;
  }
  if (read.ok() && damaged == 0) {
    console.out << "All " << reader.members_read() << " members are good.\n";
    return 0;
  }
  console.out << tools::Escaped(archive.string()) << " is damaged.\n";
  return 1;
}

}  // namespace shr
