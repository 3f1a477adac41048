/*
 * Lists the payload entries of a distribution file and copies chosen ones out to host files. Both
 * public functions open the file and have ReadDirectory turn its chain into a Directory, which
 * carries the entries found and an error text when the chain is damaged. Listing prints the
 * entries first and reports the error afterwards, while extraction stops on the error at once.
 * Extraction then settles the whole selection, makes the folder, and copies the entries one after
 * another from the same open file, each through a ReplaceFile that is renamed into place when
 * complete.
 */
#include "tools/mkdist/distribution_reader.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "platform/dos/host_files.h"
#include "platform/dos/types.h"
#include "tools/common/dos_listing.h"
#include "tools/common/escaped_text.h"
#include "tools/common/replace_file.h"
#include "tools/mkdist/distribution_format.h"

namespace mkdist {

namespace {

namespace attr = platform::dos::attr;
namespace fs = std::filesystem;
using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

constexpr std::size_t kCopyChunkBytes = 1u << 20;
constexpr fs::perms kExtractedPermissions =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kWritePermissions =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// The caller passes a FilePtr that already has fclose as its deleter; reset swaps only the pointer
// and keeps the deleter. After a failed open the pointer is null and nothing gets closed.
tools::Status OpenDistribution(const fs::path& path, FilePtr& file) {
  file.reset(std::fopen(path.c_str(), "rb"));
  if (!file) return tools::Status::Fail("cannot read " + path.string() + ": " + std::strerror(errno));
  return {};
}

std::string UpperName(const std::string& name) {
  return platform::dos::host::ToUpperDos(name);
}

// The entries to extract: the first of each name, limited to the chosen names.
tools::Status ChooseEntries(const Directory& directory, const std::vector<std::string>& names,
                            std::vector<EntryInfo>& chosen, std::FILE* log) {
  // Names are compared in DOS upper case, so install.cfg and INSTALL.CFG ask for the same entry,
  // and a name given twice counts once.
  std::set<std::string> wanted;
  for (const std::string& name : names) wanted.insert(UpperName(name));
  std::set<std::string> seen;
  for (const EntryInfo& entry : directory.entries) {
    const std::string key = UpperName(entry.name);
    // An empty set means that no names were given, so every entry passes. This test comes before
    // the name check, so an entry with a bad name stops the extraction only when it is among the
    // chosen.
    if (!wanted.empty() && wanted.count(key) == 0) continue;
    // ExtractEntry joins this name to the output folder, so it is checked here, before any file or
    // folder is made.
    if (!platform::dos::host::IsValidShortName(entry.name)) {
      return tools::Status::Fail("the entry \"" + entry.name +
                                 "\" is not a valid DOS 8.3 name; nothing extracted");
    }
    if (!seen.insert(key).second) {
      std::fprintf(log, "skipped a second entry named %s (install reads the first)\n",
                   tools::Escaped(entry.name).c_str());
      continue;
    }
    chosen.push_back(entry);
  }
  // Every wanted name that matched an entry is in seen by now, so a name not found there has no
  // entry.
  for (const std::string& name : wanted) {
    if (seen.count(name) == 0) return tools::Status::Fail("no entry named " + name + "; nothing extracted");
  }
  return {};
}

tools::Status ExtractEntry(std::FILE* in, const EntryInfo& entry, const fs::path& into, std::uint64_t& done,
                           std::uint64_t total, Progress& progress) {
  const fs::path path = into / entry.name;
  tools::Status status;
  const auto out = tools::ReplaceFile::Create(path, status);
  if (!out) return status;
  // All entries share one FILE, and skipped entries leave gaps between the copied ones, so each
  // copy seeks to its own data.
  if (fseeko(in, entry.data_offset(), SEEK_SET) != 0) return tools::Status::Fail("cannot read " + entry.name);
  std::vector<std::uint8_t> chunk(kCopyChunkBytes);
  // With 1 MiB chunks an entry of 2.5 MiB takes three turns: 1 MiB, 1 MiB, then 512 KiB. An empty
  // entry takes none and still gives an empty file.
  for (std::uint64_t left = entry.size; left > 0;) {
    const std::size_t want = left < chunk.size() ? static_cast<std::size_t>(left) : chunk.size();
    if (std::fread(chunk.data(), 1, want, in) != want)
      return tools::Status::Fail("cannot read the data of " + entry.name);
    if (tools::Status written = out->Write(std::span(chunk).first(want)); !written.ok()) return written;
    left -= want;
    done += want;
    progress.Update("extracting " + entry.name, done, total);
  }
  // The stamp and attributes go on before the rename, so the file never shows without them.
  if (!platform::dos::host::WriteStamp(out->temporary_path().string(), entry.stamp)) {
    return tools::Status::Fail("cannot set the date of " + path.string());
  }
  // Only kFailed stops the extraction; the other results of StoreAttributes are accepted.
  if (platform::dos::host::StoreAttributes(out->temporary_path().string(),
                                           static_cast<std::uint8_t>(entry.attributes)) ==
      platform::dos::host::AttributeWrite::kFailed) {
    return tools::Status::Fail("cannot set the attributes of " + path.string());
  }
  // The host mode follows the DOS read-only bit: rw-r--r-- without it, r--r--r-- with it.
  const fs::perms permissions = (entry.attributes & attr::kReadOnly) != 0
                                    ? (kExtractedPermissions & ~kWritePermissions)
                                    : kExtractedPermissions;
  return out->Commit(permissions);
}

}  // namespace

tools::Status ListDistribution(const fs::path& distribution_path, std::FILE* out) {
  FilePtr file(nullptr, std::fclose);
  if (tools::Status status = OpenDistribution(distribution_path, file); !status.ok()) return status;
  const Directory directory = ReadDirectory(file.get());
  std::uint64_t bytes = 0;
  if (!directory.entries.empty())
    std::fprintf(out, "%-12s %10s  %-4s  %-10s  %s\n", "Name", "Size", "Attr", "Date", "Time");
  for (const EntryInfo& entry : directory.entries) {
    std::fprintf(out, "%-12s %10u  %s  %s  %s\n", tools::Escaped(entry.name).c_str(), entry.size,
                 tools::AttributeLetters(entry.attributes).c_str(), tools::DosDate(entry.stamp.date).c_str(),
                 tools::DosTime(entry.stamp.time).c_str());
    bytes += entry.size;
  }
  // Checked after the loop, so the closing line with the totals is printed only when the whole
  // chain was read.
  if (!directory.error.empty())
    return tools::Status::Fail(distribution_path.string() + ": " + directory.error);
  std::fprintf(out, "%zu entries, %llu bytes\n", directory.entries.size(),
               static_cast<unsigned long long>(bytes));
  return {};
}

tools::Status ExtractDistribution(const ExtractOptions& options, Progress& progress, std::FILE* log) {
  FilePtr file(nullptr, std::fclose);
  if (tools::Status status = OpenDistribution(options.distribution_path, file); !status.ok()) return status;
  const Directory directory = ReadDirectory(file.get());
  if (!directory.error.empty()) {
    return tools::Status::Fail(options.distribution_path.string() + ": " + directory.error +
                               "; nothing extracted");
  }
  std::vector<EntryInfo> chosen;
  if (tools::Status status = ChooseEntries(directory, options.names, chosen, log); !status.ok())
    return status;
  std::error_code failure;
  // A folder that exists already is no error here. Only the last part of the path is made, so its
  // parent must exist.
  fs::create_directory(options.into_directory, failure);
  if (failure) {
    return tools::Status::Fail("cannot create " + options.into_directory.string() + ": " + failure.message());
  }
  std::uint64_t total = 0;
  for (const EntryInfo& entry : chosen) total += entry.size;
  std::uint64_t done = 0;
  // Each entry is committed by itself, so when a later one fails, those extracted before it stay
  // in the folder.
  for (const EntryInfo& entry : chosen) {
    tools::Status status = ExtractEntry(file.get(), entry, options.into_directory, done, total, progress);
    if (!status.ok()) {
      progress.Finish();
      return status;
    }
    std::fprintf(log, "%s\n", tools::Escaped(entry.name).c_str());
  }
  progress.Finish();
  return {};
}

}  // namespace mkdist
