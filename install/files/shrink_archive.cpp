#include "install/files/shrink_archive.h"

#include <algorithm>
#include <array>

#include "codec/explode.h"
#include "formats/file_names.h"
#include "install/edits/install_log.h"
#include "install/edits/log_records.h"
#include "install/files/buffers.h"
#include "install/files/disk_prompt.h"
#include "install/files/ensure_directory.h"
#include "install/files/files_run.h"
#include "install/files/installation_pass.h"
#include "install/files/not_installed.h"
#include "install/files/overwrite.h"
#include "install/files/retried_calls.h"
#include "install/ui/dialogs.h"
#include "install/ui/exits.h"
#include "install/ui/progress.h"
#include "install/ui/timing.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"

namespace install {
namespace {

using platform::dos::Handle;
using platform::dos::OpenMode;
using platform::dos::SeekOrigin;

constexpr std::size_t kContinuationNameChars = 98;
// A member's decoded data are written in pieces of this size (or all at once when smaller).
constexpr std::size_t kMemberWriteBytes = 64 * 1024;
// A volume, or an archive's member header, that cannot be read as the set goes on.
constexpr const char* kReadingFileError = "Reading file error: %s ";

void AddNotInstalled(FilesRun& run, NotInstalledReason reason, std::string_view name) {
  run.files.not_installed.push_back({reason, std::string(name)});
}

// A volume's name as DOS reads it, so that another spelling of a volume already read ("data.s02.")
// is known for it; none for a name that is no file beside the current volume.
std::optional<std::string> VolumeKey(std::string_view name) {
  if (!formats::IsPlainFileName(name)) return std::nullopt;
  return platform::dos::CanonicalName(name, platform::dos::Wildcards::kRefused);
}

std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string PrefixOf(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string WithBackslashes(std::string_view name) {
  std::string result(name);
  std::replace(result.begin(), result.end(), '/', '\\');
  return result;
}

bool ReadMemberHeader(FilesRun& run, SourceFile& file, ShrinkMember& member) {
  formats::ShrinkMemberHeaderBytes bytes{};
  if (ReadSourceRetried(run, file, bytes) != static_cast<int>(bytes.size())) return false;
  member = formats::DecodeShrinkMember(bytes);
  return true;
}

void CloseArchive(FilesRun& run, ShrinkExtraction& extraction) {
  run.sources.Close(std::move(extraction.archive));
}

// The read function of the decoder: the member's data, continued from the next volume when this
// one ends first.
std::size_t ReadMemberData(FilesRun& run, ShrinkExtraction& extraction, std::span<std::uint8_t> buffer) {
  if (extraction.chain_broken) return 0;
  const std::size_t wanted =
      std::min<std::size_t>(buffer.size(), extraction.member.compressed_size - extraction.data_count);
  std::size_t total = 0;
  bool crossed = false;
  while (total < wanted) {
    const int got = ReadSourceRetried(run, *extraction.archive, buffer.subspan(total, wanted - total));
    if (got < 0) extraction.output->Abandon("  Reading disk error !!!\n");
    // A volume that ends the data early, or a next one that holds none, leaves the decoder short.
    if (got == 0) {
      if (crossed || extraction.volume.next_volume.empty() || NextVolume(run, extraction) != 0) break;
      crossed = true;
      continue;
    }
    total += static_cast<std::size_t>(got);
    crossed = false;
  }
  if (total < wanted) extraction.data_ended_early = true;
  extraction.data_count += static_cast<std::uint32_t>(total);
  return total;
}

// The write function of the decoder.
void WriteMemberData(FilesRun& run, ShrinkExtraction& extraction, std::span<const std::uint8_t> block) {
  extraction.output->Write(block);
  if (run.progress.CountsBytes())
    AddProgress(run.screen, run.progress, static_cast<std::uint32_t>(block.size()));
}

struct ExplodeContext {
  FilesRun& run;
  ShrinkExtraction& extraction;
};

std::size_t ReadCallback(std::uint8_t* buffer, std::size_t size, void* context) {
  auto& [run, extraction] = *static_cast<ExplodeContext*>(context);
  return ReadMemberData(run, extraction, std::span(buffer, size));
}

bool WriteCallback(const std::uint8_t* buffer, std::size_t size, void* context) {
  auto& [run, extraction] = *static_cast<ExplodeContext*>(context);
  WriteMemberData(run, extraction, std::span(buffer, size));
  return true;
}

// Passes over the member's data, without showing or counting anything.
int SkipMemberData(FilesRun& run, ShrinkExtraction& extraction, bool count_existing) {
  std::int64_t remaining = extraction.member.compressed_size;
  for (;;) {
    SourceFile& archive = *extraction.archive;
    const std::int32_t position = run.sources.Tell(archive);
    const std::int32_t end = run.sources.Seek(archive, 0, SeekOrigin::kEnd);
    if (position < 0 || end < 0) return kExtractStopped;
    if (end - position >= remaining) {
      if (count_existing && run.progress.CountsBytes())
        AddProgress(run.screen, run.progress, extraction.existing_length);
      run.sources.Seek(archive, static_cast<std::int32_t>(position + remaining), SeekOrigin::kStart);
      return kExtracted;
    }
    remaining -= end - position;
    if (extraction.volume.next_volume.empty() || NextVolume(run, extraction) != 0) return kExtractStopped;
  }
}

enum class Decision : std::uint8_t { kCreate, kKeep };

std::uint32_t Stamp(std::uint16_t date, std::uint16_t time) {
  return static_cast<std::uint32_t>(date) << 16 | time;
}

// Whether the member replaces what is at the output path (or goes to a new file there).
Decision DecideOverwrite(FilesRun& run, ShrinkExtraction& extraction, OverwriteMode overwrite) {
  platform::dos::Dos& dos = run.dos;
  if (overwrite == OverwriteMode::kYes) return Decision::kCreate;
  const platform::dos::Result<Handle> existing = dos.Open(extraction.output_path, OpenMode::kRead);
  if (!existing.ok()) return Decision::kCreate;
  const platform::dos::Result<std::uint32_t> length = dos.Length(existing.value);
  extraction.existing_length = length.ok() ? length.value : 0;
  bool replace = false;
  if (overwrite == OverwriteMode::kAsk) {
    replace = AskOverwrite(run.screen, run.startup.saved_cursor_shape, extraction.output_path);
  } else if (overwrite == OverwriteMode::kNew) {
    const platform::dos::Result<platform::dos::PackedDateTime> stamp = dos.GetFileDateTime(existing.value);
    replace = stamp.ok() && Stamp(stamp.value.date, stamp.value.time) <
                                Stamp(extraction.member.date, extraction.member.time);
  }
  dos.Close(existing.value);
  return replace ? Decision::kCreate : Decision::kKeep;
}

// A member the decoder could not finish leaves nothing behind that looks installed.
void DiscardUnfinishedMember(FilesRun& run, ShrinkExtraction& extraction) {
  extraction.output.reset();
  if (extraction.chain_broken) {  // the progress window has named the volume at fault
    AddNotInstalled(run, NotInstalledReason::kBrokenVolumeChain, extraction.output_path);
    return;
  }
  ShowRefusal(run, "Damaged file, not installed: %s ", extraction.member.name);
  AddNotInstalled(
      run, extraction.data_ended_early ? NotInstalledReason::kDataEndEarly : NotInstalledReason::kDamaged,
      extraction.output_path);
}

// Ends the chain: no further volume is read, and the progress window names the volume at fault.
int BreakChain(FilesRun& run, ShrinkExtraction& extraction, std::string_view volume_path) {
  extraction.chain_broken = true;
  ShowRefusal(run, kReadingFileError, volume_path);
  return kExtractStopped;
}

// The next member's header from the next volume, when the current one ends before it; false when
// there is none (the progress window says so).
bool ReadHeaderFromNextVolume(FilesRun& run, ShrinkExtraction& extraction) {
  if (!extraction.volume.next_volume.empty()) {
    if (NextVolume(run, extraction) != 0) return false;
    if (ReadMemberHeader(run, *extraction.archive, extraction.member)) return true;
  }
  ShowRefusal(run, kReadingFileError, extraction.archive_path);
  return false;
}

void Release(FilesRun& run, ShrinkExtraction& extraction) {
  extraction.output.reset();
  CloseArchive(run, extraction);
}

[[noreturn]] void RefuseOutput(FilesRun& run, ShrinkExtraction& extraction) {
  Release(run, extraction);
  FatalExit(run.screen, " Cannot create file " + extraction.output_path + " ");
}

// One member whose header has been read: 0 to go on with the next member, -1 to stop.
int ExtractMember(FilesRun& run, ShrinkExtraction& extraction, codec::ExplodeWorkArea& work_area,
                  OverwriteMode overwrite, std::uint16_t attributes, bool no_display) {
  const ShrinkMember& member = extraction.member;
  if (!formats::IsSafeMemberName(member.name) || IsTemporaryName(member.name)) {
    ShowRefusal(run, "Unsafe name, not installed: %s ", member.name);
    AddNotInstalled(run, NotInstalledReason::kUnsafeName, member.name);
    return SkipMemberData(run, extraction, false);
  }
  extraction.output_path = extraction.destination_prefix + WithBackslashes(member.name);
  const std::string directory = PrefixOf(extraction.output_path);
  // A folder given from the root stays current until something forgets it; one given relative is
  // walked again from wherever the last member left the current directory.
  if (directory != run.files.member_folder) {
    const bool made = EnsureDirectory(run, directory.substr(0, directory.size() - 1),
                                      extraction.output_path.substr(0, 3)) == 0;
    const bool absolute = directory.size() > 2 && directory[1] == ':' && directory[2] == '\\';
    run.files.member_folder = made && absolute ? directory : std::string();
  }

  if (DecideOverwrite(run, extraction, overwrite) == Decision::kKeep) {
    RemoveLeftover(run, extraction.output_path);
    return SkipMember(run, extraction);
  }
  extraction.output = OutputFile::Create(run, extraction.output_path, extraction.output_buffer);
  if (!extraction.output) RefuseOutput(run, extraction);
  extraction.data_count = 0;
  extraction.data_ended_early = false;
  if (no_display) {
    ShowMessage(run.screen, "%s", run.settings.prompts[PromptId::kCopyFilePrompt].c_str());
  } else {
    ShowInstalling(run.screen, run.progress, extraction.output_path);
  }

  if (member.compressed_size != 0) {
    ExplodeContext context{run, extraction};
    if (codec::Explode(ReadCallback, WriteCallback, work_area, &context) != codec::ExplodeResult::kOk) {
      DiscardUnfinishedMember(run, extraction);
      return kExtractStopped;
    }
  }

  const auto given = static_cast<std::uint8_t>(attributes != 0 ? attributes : member.attributes);
  if (!extraction.output->Commit({member.date, member.time}, given)) RefuseOutput(run, extraction);
  extraction.output.reset();
  AppendLogRecord(run.log, PathRecord(formats::RecordKind::kFile, extraction.output_path));
  return kExtracted;
}

}  // namespace

std::optional<ShrinkArchive> ReadVolumeHeader(FilesRun& run, SourceFile& file) {
  formats::ShrinkVolumeHeaderBytes bytes{};
  if (ReadSourceRetried(run, file, bytes) != static_cast<int>(bytes.size())) return std::nullopt;
  return formats::DecodeShrinkArchive(bytes);
}

int ExtractArchive(FilesRun& run, std::string_view destination_path, std::string_view archive_path,
                   OverwriteMode overwrite, std::uint16_t attributes, bool no_display) {
  std::unique_ptr<SourceFile> archive = OpenSourceRetried(run, archive_path);
  if (!archive) return kNotAnArchive;
  const std::optional<ShrinkArchive> header = ReadVolumeHeader(run, *archive);
  if (!header || !header->IsVolume(formats::ShrinkVolumeKind::kFirst)) {
    run.sources.Close(std::move(archive));
    return kNotAnArchive;
  }
  return ExtractOpenArchive(run, destination_path, std::move(archive), *header, archive_path, overwrite,
                            attributes, no_display);
}

int ExtractOpenArchive(FilesRun& run, std::string_view destination_path, std::unique_ptr<SourceFile> archive,
                       const ShrinkArchive& header, std::string_view archive_path, OverwriteMode overwrite,
                       std::uint16_t attributes, bool no_display) {
  ForgetPreparedDestinations(run);  // the members' folders change the current directory
  ShrinkExtraction extraction;
  extraction.archive = std::move(archive);
  extraction.archive_path = archive_path;
  extraction.destination_prefix = PrefixOf(destination_path);
  extraction.archive_prefix = PrefixOf(archive_path);
  extraction.volume = header;
  const std::string first_volume = FileNameOf(archive_path);
  extraction.volume_names.push_back(VolumeKey(first_volume).value_or(first_volume));
  extraction.members_to_come = extraction.volume.member_count;
  std::unique_ptr<codec::ExplodeWorkArea> work_area;
  if (FreeHeapBytes(run) >= kExplodeWorkAreaBytes) work_area = std::make_unique<codec::ExplodeWorkArea>();
  if (!work_area) {
    CloseArchive(run, extraction);
    FatalExit(run.screen, "Not enough memory unshrinking files");
  }
  // Taken from what the work area leaves; with less, the blocks are written as they come.
  extraction.output_buffer.resize(std::min(kMemberWriteBytes, FreeHeapBytes(run) - kExplodeWorkAreaBytes));

  for (;;) {
    if (!ReadMemberHeader(run, *extraction.archive, extraction.member)) {
      if (extraction.members_to_come == 0) {
        CloseArchive(run, extraction);
        return kExtracted;
      }
      if (!ReadHeaderFromNextVolume(run, extraction)) break;
    }
    if (extraction.members_to_come > 0) --extraction.members_to_come;
    if (ExtractMember(run, extraction, *work_area, overwrite, attributes, no_display) != kExtracted) break;
  }
  if (extraction.members_to_come > 0) {
    AddNotInstalled(run,
                    extraction.chain_broken ? NotInstalledReason::kBrokenVolumeChain
                                            : NotInstalledReason::kArchiveStopped,
                    MembersNotReached(extraction.members_to_come, extraction.archive_path));
  }
  Release(run, extraction);
  return kExtractStopped;
}

bool IsMultiVolumeStart(const std::optional<ShrinkArchive>& header) {
  return header && header->IsVolume(formats::ShrinkVolumeKind::kFirst) && !header->next_volume.empty();
}

int NextVolume(FilesRun& run, ShrinkExtraction& extraction) {
  const std::string name = extraction.volume.next_volume;
  std::vector<std::string>& names = extraction.volume_names;
  const std::optional<std::string> key = VolumeKey(name);
  // Followed, a loop would read the same volumes for ever (without a disk change once they lie
  // in one place).
  if (!key || std::find(names.begin(), names.end(), *key) != names.end())
    return BreakChain(run, extraction, extraction.archive_prefix + names.back());
  run.files.continuation_volumes.push_back(name.substr(0, kContinuationNameChars));
  CloseArchive(run, extraction);
  const std::string path = extraction.archive_prefix + name;

  // Volumes that share a disk (or the payload) need no disk change, which would pass over the
  // entries that follow the set on that disk.
  extraction.archive = OpenSourceRetried(run, path);
  if (!extraction.archive) {
    NextDisk(run, true);
    while (!(extraction.archive = OpenSourceRetried(run, path))) NextDisk(run, false);
  }

  const std::optional<ShrinkArchive> header = ReadVolumeHeader(run, *extraction.archive);
  if (!header || !header->IsVolume(formats::ShrinkVolumeKind::kContinuation)) {
    CloseArchive(run, extraction);
    return BreakChain(run, extraction, path);
  }
  extraction.volume = *header;
  names.push_back(*key);
  return 0;
}

void RefuseContinuationVolume(FilesRun& run, std::string_view path) {
  ShowRefusal(run, kReadingFileError, path);
  AddNotInstalled(run, NotInstalledReason::kBrokenVolumeChain, path);
}

int SkipMember(FilesRun& run, ShrinkExtraction& extraction) {
  ShowInstalling(run.screen, run.progress, extraction.member.name);
  return SkipMemberData(run, extraction, true);
}

}  // namespace install
