#include "install/files/shrink_archive.h"

#include <algorithm>
#include <array>

#include "codec/explode.h"
#include "install/edits/install_log.h"
#include "install/files/buffers.h"
#include "install/files/disk_prompt.h"
#include "install/files/file_progress.h"
#include "install/files/installation_pass.h"
#include "install/files/overwrite.h"
#include "install/files/retried_calls.h"
#include "install/installer.h"
#include "install/ui/dialogs.h"
#include "install/ui/ensure_directory.h"
#include "install/ui/exits.h"
#include "install/ui/progress.h"
#include "install/ui/timing.h"

namespace install {
namespace {

using platform::dos::Handle;
using platform::dos::OpenMode;
using platform::dos::SeekOrigin;

constexpr std::size_t kContinuationNameChars = 98;
constexpr std::uint32_t kRefusalShownMs = 1000;  // long enough to be read before the next member

std::string PrefixOf(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string WithBackslashes(std::string_view name) {
  std::string result(name);
  std::replace(result.begin(), result.end(), '/', '\\');
  return result;
}

bool ReadMemberHeader(Installer& installer, SourceFile& file, ShrinkMember& member) {
  formats::ShrinkMemberHeaderBytes bytes{};
  if (ReadSourceRetried(installer, file, bytes) != static_cast<int>(bytes.size())) return false;
  member = formats::DecodeShrinkMember(bytes);
  return true;
}

void CloseArchive(Installer& installer, ShrinkExtraction& extraction) {
  CloseSource(installer, std::move(extraction.archive));
}

void CloseOutput(Installer& installer, ShrinkExtraction& extraction) {
  if (extraction.output < 0) return;
  installer.machine.dos().Close(extraction.output);
  extraction.output = -1;
}

// The read function of the decoder: the member's data, continued from the next volume when this
// one ends first.
std::size_t ReadMemberData(Installer& installer, ShrinkExtraction& extraction,
                           std::span<std::uint8_t> buffer) {
  const std::size_t wanted =
      std::min<std::size_t>(buffer.size(), extraction.member.compressed_size - extraction.data_count);
  std::size_t total = 0;
  bool crossed = false;
  while (total < wanted) {
    const int got = ReadSourceRetried(installer, *extraction.archive, buffer.subspan(total, wanted - total));
    if (got < 0 || (got == 0 && crossed)) {
      AbandonDestination(installer, extraction.output, extraction.output_path, "  Reading disk error !!!\n");
    }
    if (got == 0) {
      if (extraction.volume.next_volume.empty() || NextVolume(installer, extraction) != 0) break;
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
void WriteMemberData(Installer& installer, ShrinkExtraction& extraction,
                     std::span<const std::uint8_t> block) {
  WriteDestination(installer, extraction.output, block, extraction.output_path);
  if (ProgressCountsBytes(installer)) AddProgress(installer, static_cast<std::uint32_t>(block.size()));
}

struct ExplodeContext {
  Installer& installer;
  ShrinkExtraction& extraction;
};

std::size_t ReadCallback(std::uint8_t* buffer, std::size_t size, void* context) {
  auto& [installer, extraction] = *static_cast<ExplodeContext*>(context);
  return ReadMemberData(installer, extraction, std::span(buffer, size));
}

bool WriteCallback(const std::uint8_t* buffer, std::size_t size, void* context) {
  auto& [installer, extraction] = *static_cast<ExplodeContext*>(context);
  WriteMemberData(installer, extraction, std::span(buffer, size));
  return true;
}

// Passes over the member's data, without showing or counting anything.
int SkipMemberData(Installer& installer, ShrinkExtraction& extraction, bool count_existing) {
  std::int64_t remaining = extraction.member.compressed_size;
  for (;;) {
    SourceFile& archive = *extraction.archive;
    const std::int32_t position = TellSource(installer, archive);
    const std::int32_t end = SeekSource(installer, archive, 0, SeekOrigin::kEnd);
    if (position < 0 || end < 0) return kExtractStopped;
    if (end - position >= remaining) {
      if (count_existing && ProgressCountsBytes(installer))
        AddProgress(installer, extraction.existing_length);
      SeekSource(installer, archive, static_cast<std::int32_t>(position + remaining), SeekOrigin::kStart);
      return kExtracted;
    }
    remaining -= end - position;
    if (extraction.volume.next_volume.empty() || NextVolume(installer, extraction) != 0)
      return kExtractStopped;
  }
}

enum class Decision : std::uint8_t { kCreate, kKeep };

std::uint32_t Stamp(std::uint16_t date, std::uint16_t time) {
  return static_cast<std::uint32_t>(date) << 16 | time;
}

// Whether the member replaces what is at the output path (or goes to a new file there).
Decision DecideOverwrite(Installer& installer, ShrinkExtraction& extraction, OverwriteMode overwrite) {
  platform::dos::Dos& dos = installer.machine.dos();
  if (overwrite == OverwriteMode::kYes) return Decision::kCreate;
  const platform::dos::Result<Handle> existing = dos.Open(extraction.output_path, OpenMode::kRead);
  if (!existing.ok()) return Decision::kCreate;
  const platform::dos::Result<std::uint32_t> length = dos.Length(existing.value);
  extraction.existing_length = length.ok() ? length.value : 0;
  bool replace = false;
  if (overwrite == OverwriteMode::kAsk) {
    replace = AskOverwrite(installer, extraction.output_path);
  } else if (overwrite == OverwriteMode::kNew) {
    const platform::dos::Result<platform::dos::PackedDateTime> stamp = dos.GetFileDateTime(existing.value);
    replace = stamp.ok() && Stamp(stamp.value.date, stamp.value.time) <
                                Stamp(extraction.member.date, extraction.member.time);
  }
  dos.Close(existing.value);
  return replace ? Decision::kCreate : Decision::kKeep;
}

void Release(Installer& installer, ShrinkExtraction& extraction) {
  CloseOutput(installer, extraction);
  CloseArchive(installer, extraction);
}

// One member whose header has been read: 0 to go on with the next member, -1 to stop.
int ExtractMember(Installer& installer, ShrinkExtraction& extraction, codec::ExplodeWorkArea& work_area,
                  OverwriteMode overwrite, std::uint16_t attributes, bool no_display) {
  platform::dos::Dos& dos = installer.machine.dos();
  const ShrinkMember& member = extraction.member;
  if (!formats::IsSafeMemberName(member.name)) {
    ShowMessage(installer, "Unsafe name, not installed: %s ", member.name.c_str());
    WaitMilliseconds(installer, kRefusalShownMs);
    return SkipMemberData(installer, extraction, false);
  }
  extraction.output_path = extraction.destination_prefix + WithBackslashes(member.name);
  const std::string directory = PrefixOf(extraction.output_path);
  EnsureDirectory(installer, directory.substr(0, directory.size() - 1), extraction.output_path.substr(0, 3));

  if (DecideOverwrite(installer, extraction, overwrite) == Decision::kKeep)
    return SkipMember(installer, extraction);
  dos.SetAttributes(extraction.output_path, 0);
  const platform::dos::Result<Handle> created = CreateRetried(installer, extraction.output_path);
  if (!created.ok()) {
    Release(installer, extraction);
    FatalExit(installer, " Cannot create file " + extraction.output_path + " ");
  }
  extraction.output = created.value;
  extraction.data_count = 0;
  if (no_display) {
    ShowMessage(installer, "%s", installer.settings.prompts[PromptId::kCopyFilePrompt].c_str());
  } else {
    ShowInstalling(installer, extraction.output_path);
  }

  if (member.compressed_size != 0) {
    ExplodeContext context{installer, extraction};
    if (codec::Explode(ReadCallback, WriteCallback, work_area, &context) != codec::ExplodeResult::kOk) {
      return kExtractStopped;
    }
  }

  dos.SetFileDateTime(extraction.output, {member.date, member.time});
  CloseOutput(installer, extraction);
  dos.SetAttributes(extraction.output_path,
                    static_cast<std::uint8_t>(attributes != 0 ? attributes : member.attributes));
  AppendLogRecord(installer, "FILE: " + extraction.output_path);
  return kExtracted;
}

}  // namespace

std::optional<ShrinkArchive> ReadVolumeHeader(Installer& installer, SourceFile& file) {
  formats::ShrinkVolumeHeaderBytes bytes{};
  if (ReadSourceRetried(installer, file, bytes) != static_cast<int>(bytes.size())) return std::nullopt;
  return formats::DecodeShrinkArchive(bytes);
}

int ExtractArchive(Installer& installer, std::string_view destination_path, std::string_view archive_path,
                   OverwriteMode overwrite, std::uint16_t attributes, bool no_display) {
  std::unique_ptr<SourceFile> archive = OpenSourceRetried(installer, archive_path);
  if (!archive) return kNotAnArchive;
  const std::optional<ShrinkArchive> header = ReadVolumeHeader(installer, *archive);
  if (!header || !header->IsVolume(formats::ShrinkVolumeKind::kFirst)) {
    CloseSource(installer, std::move(archive));
    return kNotAnArchive;
  }
  return ExtractOpenArchive(installer, destination_path, std::move(archive), *header, archive_path, overwrite,
                            attributes, no_display);
}

int ExtractOpenArchive(Installer& installer, std::string_view destination_path,
                       std::unique_ptr<SourceFile> archive, const ShrinkArchive& header,
                       std::string_view archive_path, OverwriteMode overwrite, std::uint16_t attributes,
                       bool no_display) {
  ForgetPreparedDestination(installer);  // the members' folders change the current directory
  ShrinkExtraction extraction;
  extraction.archive = std::move(archive);
  extraction.archive_path = archive_path;
  extraction.destination_prefix = PrefixOf(destination_path);
  extraction.archive_prefix = PrefixOf(archive_path);
  extraction.volume = header;
  extraction.members_to_come = extraction.volume.member_count;
  std::unique_ptr<codec::ExplodeWorkArea> work_area;
  if (FreeHeapBytes(installer) >= kExplodeWorkAreaBytes)
    work_area = std::make_unique<codec::ExplodeWorkArea>();
  if (!work_area) {
    CloseArchive(installer, extraction);
    FatalExit(installer, "Not enough memory unshrinking files");
  }

  for (;;) {
    if (!ReadMemberHeader(installer, *extraction.archive, extraction.member)) {
      if (extraction.members_to_come == 0) {
        CloseArchive(installer, extraction);
        return kExtracted;
      }
      bool read = false;
      if (!extraction.volume.next_volume.empty()) {
        if (NextVolume(installer, extraction) != 0) {
          CloseArchive(installer, extraction);
          return kExtractStopped;
        }
        read = ReadMemberHeader(installer, *extraction.archive, extraction.member);
      }
      if (!read) {
        ShowMessage(installer, "Reading file error: %s ", extraction.archive_path.c_str());
        CloseArchive(installer, extraction);
        return kExtractStopped;
      }
    }
    if (extraction.members_to_come > 0) --extraction.members_to_come;
    if (ExtractMember(installer, extraction, *work_area, overwrite, attributes, no_display) != kExtracted) {
      Release(installer, extraction);
      return kExtractStopped;
    }
  }
}

bool IsMultiVolumeStart(const std::optional<ShrinkArchive>& header) {
  return header && header->IsVolume(formats::ShrinkVolumeKind::kFirst) && !header->next_volume.empty();
}

int NextVolume(Installer& installer, ShrinkExtraction& extraction) {
  const std::string name = extraction.volume.next_volume;
  installer.files.continuation_volumes.push_back(name.substr(0, kContinuationNameChars));
  CloseArchive(installer, extraction);
  const std::string path = extraction.archive_prefix + name;

  NextDisk(installer, true);
  while (!(extraction.archive = OpenSourceRetried(installer, path))) NextDisk(installer, false);

  const std::optional<ShrinkArchive> header = ReadVolumeHeader(installer, *extraction.archive);
  if (!header || !header->IsVolume(formats::ShrinkVolumeKind::kContinuation)) {
    CloseArchive(installer, extraction);
    FatalExit(installer, " Invalid compressed file " + path + " \n");
  }
  extraction.volume = *header;
  return 0;
}

int SkipMember(Installer& installer, ShrinkExtraction& extraction) {
  ShowInstalling(installer, extraction.member.name);
  return SkipMemberData(installer, extraction, true);
}

}  // namespace install
