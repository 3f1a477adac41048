/*
 * Builds a distribution file from a program image, a chain of payload entries and a trailer, in
 * that order. PlanEntries turns the inputs into entries with checked, unique names, and
 * WriteDistribution lays them out and writes them. The layout is worked out in full before the
 * output is created, because each header stores the offset of the next one and the trailer stores
 * offsets from the start of the chain. The bytes go through a ReplaceFile, which takes the
 * output's name only at Commit, after the last write has succeeded.
 */
#include "tools/mkdist/distribution_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "platform/dos/host_files.h"
#include "tools/common/replace_file.h"
#include "tools/mkdist/distribution_naming.h"

namespace mkdist {

namespace {

// The copy buffer's size; it limits memory use, not the size of an input.
constexpr std::size_t kCopyChunkBytes = 1u << 20;

namespace fs = std::filesystem;

struct FileFacts {
  std::uint64_t size = 0;
  fs::perms permissions = fs::perms::none;
};

// Follows symbolic links, as fs::status does, so a link to a regular file passes, while folders
// and devices are refused. role opens the error message and tells the user which kind of argument
// was wrong.
tools::Status StatRegularFile(const fs::path& path, const char* role, FileFacts& facts) {
  std::error_code failure;
  const fs::file_status status = fs::status(path, failure);
  if (failure) return tools::Status::Fail(std::string(role) + " " + path.string() + ": " + failure.message());
  if (!fs::is_regular_file(status)) {
    return tools::Status::Fail(std::string(role) + " " + path.string() + ": not a regular file");
  }
  facts.size = fs::file_size(path, failure);
  if (failure) return tools::Status::Fail(std::string(role) + " " + path.string() + ": " + failure.message());
  facts.permissions = status.permissions();
  return {};
}

// Appends exactly count bytes of the file at path to out.
tools::Status CopyInto(tools::ReplaceFile& out, const fs::path& path, std::uint64_t count,
                       const std::string& what, std::uint64_t& done, std::uint64_t total,
                       Progress& progress) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!in) return tools::Status::Fail("cannot read " + path.string() + ": " + std::strerror(errno));
  std::vector<std::uint8_t> chunk(kCopyChunkBytes);
  // The count comes from the earlier size check, and the offsets already rest on it. A file that
  // has grown since is cut at count, and one that has shrunk fails, since a short copy would shift
  // every header after it.
  while (count > 0) {
    const std::size_t want = count < chunk.size() ? static_cast<std::size_t>(count) : chunk.size();
    const std::size_t got = std::fread(chunk.data(), 1, want, in.get());
    if (got != want) {
      return tools::Status::Fail("cannot read " + path.string() + ": the file shrank or a read failed");
    }
    if (tools::Status status = out.Write(std::span(chunk).first(got)); !status.ok()) return status;
    count -= got;
    done += got;
    progress.Update(what, done, total);
  }
  return {};
}

}  // namespace

tools::Status WriteDistribution(const fs::path& output_path, const fs::path& image_path,
                                std::vector<PlannedEntry> entries, Progress& progress) {
  FileFacts image;
  if (tools::Status status = StatRegularFile(image_path, "program image", image); !status.ok()) return status;
  if (entries.empty()) return tools::Status::Fail("no payload entries given");

  // Gives each entry its header offset. With an image of 1000 bytes, headers of H bytes and files
  // of 50 and 70 bytes, the headers start at 1000 and 1050 + H, and the trailer at 1120 + 2H.
  std::uint64_t offset = image.size;
  for (PlannedEntry& entry : entries) {
    FileFacts facts;
    // Sizes are measured again here instead of taken from info.size, because PlanEntries caps that
    // value and callers may pass entries that never went through it.
    if (tools::Status status = StatRegularFile(entry.host_path, "input file", facts); !status.ok())
      return status;
    entry.info.header_offset = static_cast<std::uint32_t>(offset);
    entry.info.size = static_cast<std::uint32_t>(facts.size);
    offset += formats::kPayloadEntryHeaderBytes + facts.size;
    // The sums are 64-bit, so they show the overflow that the 32-bit fields cannot hold. The
    // values cast above are not used when this test fails.
    if (facts.size > kMaxDistributionBytes ||
        offset + formats::kPayloadTrailerBytes > kMaxDistributionBytes) {
      return tools::Status::Fail("the distribution would pass 4 GB at " + entry.host_path.string() +
                                 ": its offsets are 32-bit numbers");
    }
  }
  const std::uint64_t total = offset + formats::kPayloadTrailerBytes;

  // Made only now, so that refused inputs leave no folder behind either.
  if (output_path.has_parent_path()) {
    std::error_code failure;
    fs::create_directories(output_path.parent_path(), failure);
    if (failure) {
      return tools::Status::Fail("cannot create " + output_path.parent_path().string() + ": " +
                                 failure.message());
    }
  }
  tools::Status status;
  const auto out = tools::ReplaceFile::Create(output_path, status);
  if (!out) return status;
  std::uint64_t done = 0;
  // From here on a failure is kept in status instead of returned, so that progress.Finish runs on
  // every path.
  status = CopyInto(*out, image_path, image.size, "writing the program image", done, total, progress);
  for (std::size_t i = 0; status.ok() && i < entries.size(); ++i) {
    const bool last = i + 1 == entries.size();
    // The last header gets 0 as its next offset, which ends the chain. A header is refused when
    // the name does not fit in it.
    const auto header = EncodeEntryHeader(entries[i].info, last ? 0 : entries[i + 1].info.header_offset);
    if (!header) {
      status =
          tools::Status::Fail("the entry name \"" + entries[i].info.name + "\" is too long for its header");
      break;
    }
    status = out->Write(*header);
    if (!status.ok()) break;
    done += header->size();
    status = CopyInto(*out, entries[i].host_path, entries[i].info.size, "writing " + entries[i].info.name,
                      done, total, progress);
  }
  if (status.ok()) {
    // The trailer holds the offsets of the first two headers, with 0 for the second when there is
    // only one entry.
    const formats::PayloadTrailerBytes trailer = formats::EncodePayloadTrailer(
        {entries[0].info.header_offset, entries.size() > 1 ? entries[1].info.header_offset : 0});
    status = out->Write(trailer);
  }
  progress.Finish();
  if (!status.ok()) return status;
  // The output takes over the image's permissions, so an executable program image gives an
  // executable distribution.
  return out->Commit(image.permissions);
}

tools::Status PlanEntries(const std::vector<InputFile>& inputs, std::vector<PlannedEntry>& entries) {
  std::set<std::string> names;
  for (const InputFile& input : inputs) {
    FileFacts facts;
    if (tools::Status status = StatRegularFile(input.host_path, "input file", facts); !status.ok())
      return status;
    const std::string given = GivenEntryName(input);
    if (!platform::dos::host::IsValidShortName(given)) {
      return tools::Status::Fail("input file " + input.host_path.string() + ": \"" + given +
                                 "\" is not a valid DOS 8.3 name");
    }
    // Names are folded to upper case before the duplicate test, so a.txt and A.TXT from two
    // folders clash.
    const std::string name = platform::dos::host::ToUpperDos(given);
    if (!names.insert(name).second) {
      return tools::Status::Fail("input file " + input.host_path.string() + ": the name " + name +
                                 " is given twice");
    }
    PlannedEntry entry;
    entry.host_path = input.host_path;
    entry.info.name = name;
    // Attributes or a stamp that cannot be read become zero values and do not stop the plan.
    entry.info.attributes = platform::dos::host::ReadAttributes(input.host_path.string()).value_or(0);
    entry.info.stamp =
        platform::dos::host::ReadStamp(input.host_path.string()).value_or(platform::dos::PackedDateTime{});
    // Capped before the cast, since 32 bits would turn a 5 GiB file into one of 1 GiB.
    entry.info.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(facts.size, kMaxDistributionBytes));
    entries.push_back(std::move(entry));
  }
  return {};
}

tools::Status CreateDistribution(const CreateOptions& options, Progress& progress) {
  std::vector<PlannedEntry> entries;
  if (tools::Status status = PlanEntries(options.inputs, entries); !status.ok()) return status;
  return WriteDistribution(options.output_path, options.image_path, std::move(entries), progress);
}

}  // namespace mkdist
