#include "tools/mkdist/distribution_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "platform/dos/host_files.h"
#include "tools/mkdist/atomic_file.h"

namespace mkdist {

namespace {

constexpr std::size_t kCopyChunkBytes = 1u << 20;

struct FileFacts {
  std::uint64_t size = 0;
  mode_t mode = 0;
};

Status StatRegularFile(const std::string& path, const char* role, FileFacts& facts) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    return Status::Fail(std::string(role) + " " + path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) return Status::Fail(std::string(role) + " " + path + ": not a regular file");
  facts.size = static_cast<std::uint64_t>(info.st_size);
  facts.mode = info.st_mode & 07777;
  return {};
}

std::string HostFileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Appends exactly count bytes of the file at path to out.
Status CopyInto(AtomicFile& out, const std::string& path, std::uint64_t count, const std::string& what,
                std::uint64_t& done, std::uint64_t total, Progress& progress) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!in) return Status::Fail("cannot read " + path + ": " + std::strerror(errno));
  std::vector<char> chunk(kCopyChunkBytes);
  while (count > 0) {
    const std::size_t want = count < chunk.size() ? static_cast<std::size_t>(count) : chunk.size();
    const std::size_t got = std::fread(chunk.data(), 1, want, in.get());
    if (got != want) return Status::Fail("cannot read " + path + ": the file shrank or a read failed");
    if (!out.Write(chunk.data(), got))
      return Status::Fail("cannot write " + out.temporary_path() + ": " + std::strerror(errno));
    count -= got;
    done += got;
    progress.Update(what, done, total);
  }
  return {};
}

}  // namespace

Status WriteDistribution(const std::string& output_path, const std::string& image_path,
                         std::vector<PlannedEntry> entries, Progress& progress) {
  FileFacts image;
  if (Status status = StatRegularFile(image_path, "program image", image); !status.ok()) return status;
  if (entries.empty()) return Status::Fail("no payload entries given");

  std::uint64_t offset = image.size;
  for (PlannedEntry& entry : entries) {
    FileFacts facts;
    if (Status status = StatRegularFile(entry.host_path, "input file", facts); !status.ok()) return status;
    entry.info.header_offset = static_cast<std::uint32_t>(offset);
    entry.info.size = static_cast<std::uint32_t>(facts.size);
    offset += formats::kPayloadEntryHeaderBytes + facts.size;
    if (facts.size > kMaxDistributionBytes ||
        offset + formats::kPayloadTrailerBytes > kMaxDistributionBytes) {
      return Status::Fail("the distribution would pass 4 GB at " + entry.host_path +
                          ": its offsets are 32-bit numbers");
    }
  }
  const std::uint64_t total = offset + formats::kPayloadTrailerBytes;

  Status status;
  const auto out = AtomicFile::Create(output_path, status);
  if (!out) return status;
  std::uint64_t done = 0;
  status = CopyInto(*out, image_path, image.size, "writing the program image", done, total, progress);
  for (std::size_t i = 0; status.ok() && i < entries.size(); ++i) {
    const bool last = i + 1 == entries.size();
    const auto header = EncodeEntryHeader(entries[i].info, last ? 0 : entries[i + 1].info.header_offset);
    if (!header) {
      status = Status::Fail("the entry name \"" + entries[i].info.name + "\" is too long for its header");
      break;
    }
    if (!out->Write(header->data(), header->size())) {
      status = Status::Fail("cannot write " + out->temporary_path() + ": " + std::strerror(errno));
      break;
    }
    done += header->size();
    status = CopyInto(*out, entries[i].host_path, entries[i].info.size, "writing " + entries[i].info.name,
                      done, total, progress);
  }
  if (status.ok()) {
    const formats::PayloadTrailerBytes trailer = formats::EncodePayloadTrailer(
        {entries[0].info.header_offset, entries.size() > 1 ? entries[1].info.header_offset : 0});
    if (!out->Write(trailer.data(), trailer.size())) {
      status = Status::Fail("cannot write " + out->temporary_path() + ": " + std::strerror(errno));
    }
  }
  progress.Finish();
  if (!status.ok()) return status;
  return out->Commit(image.mode);
}

Status CreateDistribution(const CreateOptions& options, Progress& progress) {
  std::vector<PlannedEntry> entries;
  std::set<std::string> names;
  for (const InputFile& input : options.inputs) {
    FileFacts facts;
    if (Status status = StatRegularFile(input.host_path, "input file", facts); !status.ok()) return status;
    const std::string given = input.entry_name.empty() ? HostFileName(input.host_path) : input.entry_name;
    if (!platform::dos::host::IsValidShortName(given)) {
      return Status::Fail("input file " + input.host_path + ": \"" + given +
                          "\" is not a valid DOS 8.3 name");
    }
    const std::string name = platform::dos::host::ToUpperDos(given);
    if (!names.insert(name).second) {
      return Status::Fail("input file " + input.host_path + ": the name " + name + " is given twice");
    }
    PlannedEntry entry;
    entry.host_path = input.host_path;
    entry.info.name = name;
    entry.info.attributes = platform::dos::host::ReadAttributes(input.host_path).value_or(0);
    entry.info.stamp =
        platform::dos::host::ReadStamp(input.host_path).value_or(platform::dos::PackedDateTime{});
    entries.push_back(std::move(entry));
  }
  return WriteDistribution(options.output_path, options.image_path, std::move(entries), progress);
}

}  // namespace mkdist
