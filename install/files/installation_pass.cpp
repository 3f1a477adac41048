/*
 * Walks the script's entries in order and, for a selected file entry, works out a destination
 * directory and the source files, then has each file expanded by an outside program, extracted or
 * copied. InstallationPass drives the loop through files.pass_position, which ReachDisk moves too.
 * InstallEntry prepares the directory, InstallFile locates the files and asks for a disk when none
 * is found, and InstallFromSource picks the way to install one. Multi-volume archives wait until
 * the located files have been gone through. The state in run.files outlives a single call, so
 * cached directories and positions may change while an entry is being installed.
 */
#include "install/files/installation_pass.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "install/edits/install_log.h"
#include "install/files/copy_file.h"
#include "install/files/disk_errors.h"
#include "install/files/disk_prompt.h"
#include "install/files/ensure_directory.h"
#include "install/files/external_decompressor.h"
#include "install/files/files_run.h"
#include "install/files/not_installed.h"
#include "install/files/output_file.h"
#include "install/files/overwrite.h"
#include "install/files/retried_calls.h"
#include "install/files/shrink_archive.h"
#include "install/script/tokens.h"
#include "install/script/variables.h"
#include "install/ui/exits.h"
#include "install/ui/progress.h"
#include "install/ui/screen.h"
#include "install/ui/timing.h"
#include "platform/dos/dos.h"
#include "platform/video/text_output.h"

namespace install {
namespace {

using platform::dos::PackedDateTime;

// How long the full bar stays on the screen before the background is painted over it.
constexpr std::uint32_t kFinalDisplayMs = 250;
// The progress window's rectangle; its top row is the window offset + 7.
constexpr int kProgressColumn = 19, kProgressTop = 7, kProgressWidth = 44, kProgressHeight = 9;

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

// "A:\" stays as it is and "A:\SETUP" becomes "A:\SETUP\", so a name can be appended to either. An
// empty path becomes "\", the root of the current drive.
std::string WithTrailingBackslash(std::string_view path) {
  std::string result(path);
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

// Compares base names only, without regard to case; a directory in name would keep it from
// matching.
bool IsContinuationVolume(const FilesRun& run, std::string_view name) {
  const std::vector<std::string>& volumes = run.files.continuation_volumes;
  return std::any_of(volumes.begin(), volumes.end(),
                     [name](const std::string& volume) { return EqualsIgnoringCase(volume, name); });
}

// A file the source name finds: its base name and, when locating opened it, the open source.
struct LocatedFile {
  std::string base;
  // Null for a file the disk search found; InstallFromSource opens that one when its turn comes.
  std::unique_ptr<SourceFile> source;
};

// The one file the name opens (in the payload or on disk), or the disk's matches of a pattern.
std::vector<LocatedFile> LocateFiles(FilesRun& run, std::string_view source, std::string_view name) {
  std::vector<LocatedFile> found;
  if (!HasWildcard(name)) {
    if (std::unique_ptr<SourceFile> file = run.sources.Open(source)) {
      found.push_back({std::string(name), std::move(file)});
      return found;
    }
  }
  // A plain name that Sources could not open is searched for here too. When the search finds it,
  // it is returned without a source, and the open is tried again later with retries.
  platform::dos::Dos& dos = run.dos;
  platform::dos::Result<platform::dos::FindData> match;
  do {
    match = dos.FindFirst(source, 0);
  } while (RetryOnDiskError(run, static_cast<std::int32_t>(match.error), FailureConvention::kNonZero));
  // An empty list is how InstallFile learns that it has to ask for a disk.
  if (!match.ok()) return found;
  platform::dos::FindData data = std::move(match.value);
  for (;;) {
    found.push_back({data.name, nullptr});
    platform::dos::Error next;
    do {
      next = dos.FindNext(data);
    } while (RetryOnDiskError(run, static_cast<std::int32_t>(next), FailureConvention::kNonZero));
    // The end of the matches arrives as an error as well, so whatever is not retried ends the list
    // and keeps the names gathered so far.
    if (next != platform::dos::Error::kNone) return found;
  }
}

// None when the file cannot be opened or its stamp cannot be read; CopyWithPolicy then treats the
// destination as free.
std::optional<std::uint32_t> DestinationStamp(FilesRun& run, std::string_view path) {
  platform::dos::Dos& dos = run.dos;
  const platform::dos::Result<platform::dos::Handle> file = dos.Open(path, platform::dos::OpenMode::kRead);
  if (!file.ok()) return std::nullopt;
  const platform::dos::Result<PackedDateTime> stamp = dos.GetFileDateTime(file.value);
  dos.Close(file.value);
  if (!stamp.ok()) return std::nullopt;
  // With the date in the high half, comparing two numbers compares the moments: date 0x5021 and
  // time 0x6000 give 0x50216000, and a later date outweighs any time.
  return static_cast<std::uint32_t>(stamp.value.date) << 16 | stamp.value.time;
}

// A file that is not a shrink archive: the overwrite policy, then the copy.
void CopyWithPolicy(FilesRun& run, const FileEntry& entry, const std::string& base,
                    std::string_view source_path, std::unique_ptr<SourceFile> source,
                    const std::string& destination_path) {
  // Checked before the destination is touched: a file installed under the temporary name would be
  // overwritten by the next file that needs that name.
  if (IsTemporaryName(destination_path)) {
    run.sources.Close(std::move(source));
    ShowRefusal(run, "Unsafe name, not installed: %s ", base);
    run.files.not_installed.push_back({NotInstalledReason::kUnsafeName, base});
    return;
  }
  // Replacing whatever is there needs no look at it.
  const std::optional<std::uint32_t> existing =
      entry.overwrite == OverwriteMode::kYes ? std::nullopt : DestinationStamp(run, destination_path);
  // Under kYes no stamp was read, so existing is empty. Past this line a file is known to be
  // there, which the kNew case needs when it reads *existing.
  bool copy = !existing || entry.overwrite == OverwriteMode::kYes;
  if (!copy) {
    switch (entry.overwrite) {
      case OverwriteMode::kAsk:
        copy = AskOverwrite(run.screen, run.startup.saved_cursor_shape, base);
        break;
      case OverwriteMode::kNew: {
        const PackedDateTime stamp = SourceDateTime(*source);
        // Only a strictly older file is replaced. With 0x50216000 on both sides the file is kept;
        // a source of 0x50216001, one two-second step later, is copied.
        copy = *existing < (static_cast<std::uint32_t>(stamp.date) << 16 | stamp.time);
        if (!copy) ShowInstalling(run.screen, run.progress, destination_path);
        break;
      }
      // kNo leaves copy false. kYes has already set it and cannot get here; it is listed to
      // complete the switch.
      case OverwriteMode::kNo:
      case OverwriteMode::kYes:
        break;
    }
  }
  if (copy) {
    CopyFile(run, destination_path, std::move(source), source_path, entry.attributes, entry.no_display);
  } else {
    run.sources.Close(std::move(source));
    RemoveLeftover(run, destination_path);
    SkipFile(run, base, destination_path);
  }
}

// What an entry's files leave for after the last of them: a multi-volume archive is extracted
// then, and a continuation volume that it did not read is refused then.
struct DeferredVolumes {
  std::optional<std::string> multi_volume_start;
  std::vector<std::string> continuations;
};

// One file of the entry: expanded by the outside program, set aside when it is a volume of a
// multi-volume archive, extracted, or copied. The source is opened once for all of it.
void InstallFromSource(FilesRun& run, std::size_t entry_index, LocatedFile located,
                       std::string_view destination, DeferredVolumes& deferred) {
  const FileEntry& entry = run.files.entries[entry_index];
  // Built from the file's own base name, so a match of "*.TXT" gets its real path and not the
  // pattern.
  const std::string source_path = SourceName(run, entry_index, located.base);
  std::unique_ptr<SourceFile> source = std::move(located.source);
  if (entry.compression != EntryCompression::kNone) {
    // The outside program is given the path, so the source need not stay open while it runs.
    run.sources.Close(std::move(source));
    RunDecompressor(run, entry, located.base, source_path, destination);
    return;
  }
  if (!source) source = OpenSourceRetried(run, source_path);
  if (!source) FatalExit(run.screen, " Cannot read file " + source_path + " ");
  const std::optional<ShrinkArchive> header = ReadVolumeHeader(run, *source);
  if (IsMultiVolumeStart(header)) {
    // Extracted after the list: crossing to the next disk would end a search still in progress.
    run.sources.Close(std::move(source));
    deferred.multi_volume_start = located.base;
    return;
  }
  if (header && header->IsVolume(formats::ShrinkVolumeKind::kContinuation)) {
    run.sources.Close(std::move(source));
    // Its archive's start may come later in the list, so whether this volume gets read is known
    // only after the extraction in InstallFile.
    deferred.continuations.push_back(located.base);
    return;
  }
  const std::string destination_path = WithTrailingBackslash(destination) + located.base;
  if (header && header->IsVolume(formats::ShrinkVolumeKind::kFirst)) {
    ExtractOpenArchive(run, destination_path, std::move(source), *header, source_path, entry.overwrite,
                       entry.attributes, entry.no_display);
    return;
  }
  // Reading the header moved the position; without going back to the start the copy would lack the
  // file's first bytes.
  run.sources.Seek(*source, 0, platform::dos::SeekOrigin::kStart);
  CopyWithPolicy(run, entry, located.base, source_path, std::move(source), destination_path);
}

// The destination directory of an entry's directory part (empty: DEFAULTDIR), created as needed.
std::optional<std::string> PrepareDestination(FilesRun& run, std::string_view directory_part) {
  const std::string& default_dir = run.settings.default_dir.directory;
  // DEFAULTDIR is taken as existing already: nothing is created and the current directory is not
  // changed.
  if (directory_part.empty()) return default_dir;
  std::string destination(directory_part);
  std::string start;
  const bool absolute = destination.front() == '\\' || (destination.size() > 1 && destination[1] == ':');
  if (absolute) {
    // "C:\APP\" loses its last backslash, but "\" and "C:\" keep it: without it the first would be
    // empty and the second would mean the current directory of drive C.
    const bool root = destination == "\\" || (destination.size() == 3 && destination[1] == ':');
    if (!root) destination.pop_back();
  } else {
    destination.pop_back();
    // "SUB\" under a DEFAULTDIR of "C:\APP" gives "C:\APP\SUB".
    destination = default_dir + "\\" + destination;
    start = default_dir;
  }
  if (EnsureDirectory(run, destination, start) != 0) return std::nullopt;

  platform::dos::Dos& dos = run.dos;
  if (!default_dir.empty()) {
    // current_drive counts from 1 and SetCurrentDrive from 0: for "C:\APP" drive is 3 and the call
    // gets 2. The comparison holds only while current_drive follows the real drive.
    const auto drive = static_cast<std::uint8_t>(ToUpper(default_dir.substr(0, 1)).front() - 'A' + 1);
    if (run.files.current_drive != drive) {
      dos.SetCurrentDrive(static_cast<std::uint8_t>(drive - 1));
      run.files.current_drive = drive;
    }
  }
  // DEFAULTDIR is made current again after the directory work. A bare "C:" would name that drive's
  // current directory, so it gets a backslash to reach the root.
  dos.ChangeDirectory(!default_dir.empty() && default_dir.back() == ':' ? default_dir + "\\" : default_dir);
  return destination;
}

// The entry's name with its variables substituted (in place), split at its last "\": the
// directory part keeps that "\"; without one it is empty.
std::pair<std::string, std::string> SubstitutedName(FilesRun& run, FileEntry& entry) {
  std::string name(entry.name);
  SubstituteVariables(run.script_run, name);
  entry.name = name;
  // "BIN\TOOL.EXE" gives "BIN\" and "TOOL.EXE"; "BIN\" gives an empty file part, for which
  // InstallEntry only prepares the directory.
  const std::size_t slash = name.rfind('\\');
  if (slash == std::string::npos) return {std::string(), name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

void InstallEntry(FilesRun& run, std::size_t index) {
  FileEntry& entry = run.files.entries[index];
  const auto [directory_part, file_part] = SubstitutedName(run, entry);
  // An archive extracted earlier has already read this volume, so it is neither looked for nor
  // installed as a file.
  if (IsContinuationVolume(run, file_part)) return;

  // Keyed by the directory part as written in the entry, after substitution, so that a run of
  // entries for one directory prepares it once.
  std::map<std::string, std::string, std::less<>>& prepared = run.files.prepared_destinations;
  auto destination = prepared.find(directory_part);
  if (destination == prepared.end()) {
    std::optional<std::string> made = PrepareDestination(run, directory_part);
    if (!made) return;
    // Without a default directory a preparation ends on its own drive: only the last one holds.
    if (run.settings.default_dir.directory.empty()) prepared.clear();
    destination = prepared.emplace(directory_part, std::move(*made)).first;
  }
  // The destination is passed as a copy: a disk change or an extraction inside InstallFile can
  // clear the map, and a view of its string would then dangle.
  if (!file_part.empty()) InstallFile(run, index, file_part, std::string(destination->second));
  // One step per entry, only when progress is not measured in bytes.
  if (!run.progress.CountsBytes()) AddProgress(run.screen, run.progress, 1);
}

// A disk entry: the disk is asked for when a selected file entry follows before the next disk
// entry; the file entries that are not selected are passed over.
void ReachDisk(FilesRun& run, std::size_t index) {
  FileInstallState& files = run.files;
  // Set even when no disk is asked for below, since InstallFile asks for this entry's disk when a
  // name is not found.
  files.current_disk_entry = static_cast<int>(index);
  std::size_t next = index + 1;
  while (next < files.entries.size() && files.entries[next].kind == EntryKind::kFile &&
         !IsEntrySelected(run, next)) {
    ++next;
  }
  // The pass's own increment then lands on next. With the disk entry at 4, files 5 and 6 not
  // selected and 7 selected, next is 7, the position becomes 6 and the loop goes on at 7.
  files.pass_position = next - 1;
  if (next < files.entries.size() && files.entries[next].kind == EntryKind::kFile) {
    PromptForDisk(run, index, std::nullopt);
  }
}

}  // namespace

void PassOverEntry(FilesRun& run, std::size_t entry_index) {
  FileEntry& entry = run.files.entries[entry_index];
  if (!IsEntrySelected(run, entry_index)) return;
  // SubstitutedName must run before the name is recorded: it writes the substituted text back into
  // the entry, and the report shows that.
  if (IsContinuationVolume(run, SubstitutedName(run, entry).second)) return;
  run.files.not_installed.push_back({NotInstalledReason::kPassedOver, std::string(entry.name)});
}

void ForgetPreparedDestinations(FilesRun& run) {
  run.files.prepared_destinations.clear();
  // With this cleared, OutputFile::Create looks for a leftover temporary file again at the next
  // unnamed file in a folder.
  run.files.swept_folders.clear();
  run.files.member_folder.clear();
}

bool IsEntrySelected(const FilesRun& run, std::size_t entry_index) {
  const FileEntry& entry = run.files.entries[entry_index];
  // A first group of -1 means the entry has no GROUP option. The list must hold at least one
  // element for front() to be valid.
  if (entry.groups.front() == -1) return true;
  const auto& selected = run.script.items.selected;
  return std::any_of(entry.groups.begin(), entry.groups.end(), [&selected](std::int16_t ordinal) {
    // Negative ordinals and those past the end of the list count as not selected. With four items
    // and groups 2 and 5, only item 2 can allow the entry.
    return ordinal >= 0 && static_cast<std::size_t>(ordinal) < selected.size() && selected[ordinal] == 1;
  });
}

std::string SourceName(FilesRun& run, std::size_t entry_index, std::optional<std::string_view> name) {
  std::string path = run.startup.source_directory;
  const std::unique_ptr<std::string>& source = run.files.entries[entry_index].source;
  if (source) {
    SubstituteVariables(run.script_run, *source);
    // With a source directory of "A:\SETUP" and source drive A, "\DATA" gives "A:\DATA", "D:\DATA"
    // stays as it is, and "DATA" gives "A:\SETUP\DATA".
    if (!source->empty() && source->front() == '\\') {
      path = std::string(1, run.startup.source_drive) + ":" + *source;
    } else if (source->size() > 1 && (*source)[1] == ':') {
      path = *source;
    } else {
      path = WithTrailingBackslash(path) + *source;
    }
  }
  if (name) path = WithTrailingBackslash(path) + std::string(*name);
  return path.substr(0, kSourceNameBytes - 1);
}

void InstallFile(FilesRun& run, std::size_t entry_index, std::string_view name,
                 std::string_view destination) {
  std::vector<LocatedFile> files;
  // Goes round until a disk holds the name. The path is built and searched afresh after each
  // prompt.
  for (;;) {
    files = LocateFiles(run, SourceName(run, entry_index, name), name);
    if (!files.empty()) break;
    const std::string message = run.settings.prompts[PromptId::kFileNotFoundPrompt] + " " + std::string(name);
    // Negative until the pass meets its first disk entry, so there is no disk that could be asked
    // for.
    if (run.files.current_disk_entry < 0) FatalExit(run.screen, message);
    PromptForDisk(run, static_cast<std::size_t>(run.files.current_disk_entry), name);
  }

  DeferredVolumes deferred;
  for (LocatedFile& file : files) InstallFromSource(run, entry_index, std::move(file), destination, deferred);
  if (deferred.multi_volume_start) {
    const FileEntry& entry = run.files.entries[entry_index];
    ExtractArchive(run, WithTrailingBackslash(destination) + *deferred.multi_volume_start,
                   SourceName(run, entry_index, *deferred.multi_volume_start), entry.overwrite,
                   entry.attributes, entry.no_display);
  }
  // A continuation volume's bytes are never a file to install.
  for (const std::string& base : deferred.continuations) {
    // The extraction above has had its chance to read these volumes; one still not listed as read
    // belongs to no archive extracted so far and is refused.
    if (!IsContinuationVolume(run, base)) RefuseContinuationVolume(run, SourceName(run, entry_index, base));
  }
}

void InstallationPass(FilesRun& run) {
  FileInstallState& files = run.files;
  if (files.entries.empty()) return;
  RequestProgressRedraw(run.progress);
  DrawProgress(run.screen, run.progress, 0, 100);
  run.progress.done = 0;
  run.progress.entry_total = static_cast<std::uint32_t>(files.entries.size());
  run.text.SetCursorShape(kCursorHidden);
  // Must be negative before the loop, as InstallFile tells by it whether a disk can be asked for.
  files.current_disk_entry = -1;
  ForgetPreparedDestinations(run);

  for (files.pass_position = 0; files.pass_position < files.entries.size(); ++files.pass_position) {
    // Copied because the calls below may move pass_position: ReachDisk passes over entries, and so
    // may a disk change for an archive's next volume.
    const std::size_t index = files.pass_position;
    const FileEntry& entry = files.entries[index];
    // Shown before the selection is looked at, so an unselected entry the loop stops at still
    // shows its message. A negative pop_id means none.
    if (entry.pop_id >= 0)
      ShowPopMessage(run.screen, run.progress, CompletePopMessages(run.script), entry.pop_id);
    if (entry.kind == EntryKind::kDisk) {
      ReachDisk(run, index);
    } else if (IsEntrySelected(run, index)) {
      InstallEntry(run, index);
    }
  }

  CloseInstallLog(run.log);
  // Drawn full whatever was counted: entry_total includes disk entries and unselected files, which
  // add no step of their own.
  DrawProgress(run.screen, run.progress, 100, 100);
  WaitMilliseconds(run.screen, kFinalDisplayMs);
  run.text.SetCursorShape(kCursorHidden);
  PaintBackground(run.screen, kProgressColumn, run.progress.window_offset + kProgressTop, kProgressWidth,
                  kProgressHeight);
}

}  // namespace install
