#include "install/files/shrink_archive.h"

#include <algorithm>
#include <array>

#include "codec/explode.h"
#include "install/edits/install_log.h"
#include "install/edits/log_records.h"
#include "install/files/buffers.h"
#include "install/files/disk_prompt.h"
#include "install/files/ensure_directory.h"
#include "install/files/files_run.h"
#include "install/files/installation_pass.h"
#include "install/files/overwrite.h"
#include "install/files/retried_calls.h"
#include "install/ui/dialogs.h"
#include "install/ui/exits.h"
#include "install/ui/progress.h"
#include "install/ui/timing.h"
#include "platform/dos/dos.h"

namespace install {
namespace {

using platform::dos::Handle;
using platform::dos::OpenMode;
using platform::dos::SeekOrigin;

constexpr std::size_t kContinuationNameChars = 98;
// A member's decoded data are written in pieces of this size (or all at once when smaller).
constexpr std::size_t kMemberWriteBytes = 64 * 1024;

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
void DiscardDamagedMember(FilesRun& run, ShrinkExtraction& extraction) {
  extraction.output.reset();
  ShowMessage(run.screen, "Damaged file, not installed: %s ", extraction.member.name.c_str());
  WaitMilliseconds(run.screen, kNotInstalledShownMs);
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
    ShowUnsafeName(run.screen, member.name);
    return SkipMemberData(run, extraction, false);
  }
  extraction.output_path = extraction.destination_prefix + WithBackslashes(member.name);
  const std::string directory = PrefixOf(extraction.output_path);
  EnsureDirectory(run, directory.substr(0, directory.size() - 1), extraction.output_path.substr(0, 3));

  if (DecideOverwrite(run, extraction, overwrite) == Decision::kKeep) {
    RemoveLeftover(run, extraction.output_path);
    return SkipMember(run, extraction);
  }
  extraction.output = OutputFile::Create(run, extraction.output_path, extraction.output_buffer);
  if (!extraction.output) RefuseOutput(run, extraction);
  extraction.data_count = 0;
  if (no_display) {
    ShowMessage(run.screen, "%s", run.settings.prompts[PromptId::kCopyFilePrompt].c_str());
  } else {
    ShowInstalling(run.screen, run.progress, extraction.output_path);
  }

  if (member.compressed_size != 0) {
    ExplodeContext context{run, extraction};
    if (codec::Explode(ReadCallback, WriteCallback, work_area, &context) != codec::ExplodeResult::kOk) {
      DiscardDamagedMember(run, extraction);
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
  ForgetPreparedDestination(run);  // the members' folders change the current directory
  ShrinkExtraction extraction;
  extraction.archive = std::move(archive);
  extraction.archive_path = archive_path;
  extraction.destination_prefix = PrefixOf(destination_path);
  extraction.archive_prefix = PrefixOf(archive_path);
  extraction.volume = header;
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
      bool read = false;
      if (!extraction.volume.next_volume.empty()) {
        if (NextVolume(run, extraction) != 0) {
          CloseArchive(run, extraction);
          return kExtractStopped;
        }
        read = ReadMemberHeader(run, *extraction.archive, extraction.member);
      }
      if (!read) {
        ShowMessage(run.screen, "Reading file error: %s ", extraction.archive_path.c_str());
        CloseArchive(run, extraction);
        return kExtractStopped;
      }
    }
    if (extraction.members_to_come > 0) --extraction.members_to_come;
    if (ExtractMember(run, extraction, *work_area, overwrite, attributes, no_display) != kExtracted) {
      Release(run, extraction);
      return kExtractStopped;
    }
  }
}

bool IsMultiVolumeStart(const std::optional<ShrinkArchive>& header) {
  return header && header->IsVolume(formats::ShrinkVolumeKind::kFirst) && !header->next_volume.empty();
}

int NextVolume(FilesRun& run, ShrinkExtraction& extraction) {
  const std::string name = extraction.volume.next_volume;
  run.files.continuation_volumes.push_back(name.substr(0, kContinuationNameChars));
  CloseArchive(run, extraction);
  const std::string path = extraction.archive_prefix + name;

  NextDisk(run, true);
  while (!(extraction.archive = OpenSourceRetried(run, path))) NextDisk(run, false);

  const std::optional<ShrinkArchive> header = ReadVolumeHeader(run, *extraction.archive);
  if (!header || !header->IsVolume(formats::ShrinkVolumeKind::kContinuation)) {
    CloseArchive(run, extraction);
    FatalExit(run.screen, " Invalid compressed file " + path + " \n");
  }
  extraction.volume = *header;
  return 0;
}

int SkipMember(FilesRun& run, ShrinkExtraction& extraction) {
  ShowInstalling(run.screen, run.progress, extraction.member.name);
  return SkipMemberData(run, extraction, true);
}

}  // namespace install
