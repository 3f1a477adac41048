/*
 * Lays a program, its script and the script's files out on a set of floppy images, following the
 * order of the script's FILE and INSERTDISK lines. CreateFloppies checks the options and gathers
 * entries, steps and program bytes; Layout then walks the steps, starting a disk at each
 * INSERTDISK and placing files on the newest one. An archive too large for the room left is split,
 * which uses up the INSERTDISK steps after its FILE line. The images are built in memory, and
 * WriteImages writes them out only after the whole layout has succeeded.
 */
#include "tools/mkdist/floppy_set.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "formats/payload.h"
#include "formats/shrink_archive.h"
#include "platform/dos/find_rules.h"
#include "platform/dos/host_files.h"
#include "tools/common/archive_reader.h"
#include "tools/common/archive_writer.h"
#include "tools/common/replace_file.h"
#include "tools/common/volume_names.h"
#include "tools/mkdist/floppy_disk.h"
#include "tools/mkdist/program_stub.h"
#include "tools/mkdist/script_steps.h"

namespace mkdist {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCopyChunkBytes = 64 * 1024;

// Opens the error messages that concern a step, so the user can find the line to change.
std::string Line(const ScriptStep& step) {
  return "line " + std::to_string(step.line) + " of the script";
}

tools::Status ReadFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that cannot be opened leaves the stream failed without end of file, which is the case
  // caught here. An empty file passes and gives no bytes.
  if (!in.good() && !in.eof()) return tools::Status::Fail("cannot read " + path.string());
  return {};
}

// What the first bytes of an input say it is.
enum class ArchiveKind : std::uint8_t { kNone, kSingleVolume, kFirstOfSet };
// Only a first volume counts as an archive. Files shorter than a header and the later volumes of a
// set both come out as kNone, and a first volume that names a successor belongs to a set.
ArchiveKind ArchiveKindOf(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < formats::kShrinkVolumeHeaderBytes) return ArchiveKind::kNone;
  const formats::ShrinkArchive header =
      formats::DecodeShrinkArchive(std::span<const std::uint8_t, formats::kShrinkVolumeHeaderBytes>(
          bytes.data(), formats::kShrinkVolumeHeaderBytes));
  if (!header.IsVolume(formats::ShrinkVolumeKind::kFirst)) return ArchiveKind::kNone;
  return header.next_volume.empty() ? ArchiveKind::kSingleVolume : ArchiveKind::kFirstOfSet;
}

// The disk's position goes into the hash behind the label, so DISK1 as the first disk hashes the
// text DISK10. The label is hashed as the script writes it, so a change of case changes the
// serial.
std::uint32_t SerialOf(const std::string& label, std::size_t disk) {
  std::uint32_t hash = 2166136261u;  // FNV-1a: the same set gets the same serials every time
  for (const char c : label + std::to_string(disk)) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return hash;
}

// A folder of its own for the volumes of split archives, removed with everything in it.
class ScratchFolder {
 public:
  tools::Status Make() {
    std::string pattern = (fs::temp_directory_path() / "mkdist-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so the pattern needs a writable
    // buffer and holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
      return tools::Status::Fail("cannot make a temporary folder: " + std::string(std::strerror(errno)));
    path_ = pattern;
    return {};
  }
  // path_ stays empty until Make has succeeded, so nothing is removed when no folder was made.
  // Errors are ignored because a destructor has no way to report them.
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The state of one layout run. The last element of disks_ stands for the disk in the drive: files
// go onto it, and earlier disks are not written again. Run is meant to be called once, since it
// appends to matches_ and disks_ without clearing them.
class Layout {
 public:
  Layout(const FloppiesOptions& options, std::vector<PlannedEntry> entries, std::vector<ScriptStep> steps)
      : options_(options), entries_(std::move(entries)), steps_(std::move(steps)) {}

  tools::Status Run(const std::string& program, const std::vector<std::uint8_t>& program_bytes,
                    platform::dos::PackedDateTime program_stamp, std::size_t script_index);
  std::vector<FloppyDisk>& disks() { return disks_; }

 private:
  tools::Status CheckSteps();
  tools::Status StartDisk(const std::string& label);
  // How a FILE line names its files: only one named alone can be followed by the disks its archive
  // continues on.
  enum class Naming : bool { kOneName, kWildcard };
  // step_index is a reference because a split moves it past the INSERTDISK steps that it uses.
  tools::Status PlaceFile(std::size_t entry_index, std::size_t& step_index, Naming naming);
  tools::Status SplitArchive(const PlannedEntry& entry, std::size_t& step_index);
  tools::Status Put(const PlannedEntry& entry, const std::vector<std::uint8_t>& bytes);

  // Held by reference, so the options must outlive the layout.
  const FloppiesOptions& options_;
  std::vector<PlannedEntry> entries_;
  std::vector<ScriptStep> steps_;
  // Has one element for each step, in step order; the lists of disk steps stay empty.
  std::vector<std::vector<std::size_t>> matches_;  // the entries each step names
  std::vector<FloppyDisk> disks_;
  std::vector<std::optional<std::size_t>> disk_of_;  // by entry: the disk it was put on
  // The room on a freshly formatted disk, the same for each disk of the set because they share one
  // format. It decides whether a file could fit on any disk at all.
  std::uint64_t empty_room_ = 0;
  // Lives as long as the layout, so split volumes can be read back until the run is over.
  ScratchFolder scratch_;
};

// The volumes of a set lie side by side, where the disks want them one on each.
tools::Status RefuseSets(const std::vector<PlannedEntry>& entries) {
  for (const PlannedEntry& entry : entries) {
    std::array<std::uint8_t, formats::kShrinkVolumeHeaderBytes> header{};
    std::ifstream in(entry.host_path, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    // A file shorter than a header cannot be an archive and is let through. Only the header is
    // read, so large inputs cost little here.
    if (in.gcount() == static_cast<std::streamsize>(header.size()) &&
        ArchiveKindOf(header) == ArchiveKind::kFirstOfSet) {
      return tools::Status::Fail("input file " + entry.host_path.string() +
                                 ": the first volume of a multi-volume archive; give the archive as one "
                                 "volume, and mkdist splits it to fit the disks");
    }
  }
  return {};
}

// Checks every step before the first disk is formatted and fills matches_ on the way. Run and
// StartDisk rely on it: it settles which entries a FILE line names, and it proves that each label
// is valid and used once.
tools::Status Layout::CheckSteps() {
  // The first disk's label is in the list from the start, so an INSERTDISK line that repeats it is
  // refused too.
  std::vector<std::string> labels = {VolumeLabel(options_.first_label).value_or(options_.first_label)};
  for (const ScriptStep& step : steps_) {
    std::vector<std::size_t> named;
    if (step.kind == ScriptStep::Kind::kDisk) {
      if (step.conditional) {
        return tools::Status::Fail(Line(step) +
                                   ": an INSERTDISK line inside IF ... ENDIF; the disks of a set cannot "
                                   "depend on the machine or the answers");
      }
      if (step.label.empty()) {
        return tools::Status::Fail(Line(step) +
                                   ": INSERTDISK gives no volume label; give each disk one, as in "
                                   "INSERTDISK \"Disk 2\", \"DISK2\"");
      }
      const std::optional<std::string> label = VolumeLabel(step.label);
      if (!label) {
        return tools::Status::Fail(Line(step) + ": \"" + step.label +
                                   "\" is not a volume label (1 to 11 characters of a DOS name, no dot)");
      }
      if (std::find(labels.begin(), labels.end(), *label) != labels.end()) {
        return tools::Status::Fail(
            Line(step) + ": the label " + *label +
            " is already another disk's; the installer tells the disks by their labels");
      }
      labels.push_back(*label);
    } else {
      if (step.has_source) {
        return tools::Status::Fail(
            Line(step) + ": FILE with SOURCE=; the files of a disk set lie in the root of their disk");
      }
      if (step.name.find('$') != std::string::npos) {
        return tools::Status::Fail(Line(step) + ": the file name " + step.name +
                                   " holds a variable, so mkdist cannot tell which input it is");
      }
      // A pattern can name several entries, which are kept in input order. A name without
      // wildcards gives one at most, because PlanEntries refuses duplicate names.
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (platform::dos::MatchesPattern(step.name, entries_[i].info.name)) named.push_back(i);
      }
      if (named.empty() && !step.name.empty()) {
        return tools::Status::Fail(Line(step) + ": FILE names " + step.name +
                                   ", which is not among the inputs");
      }
    }
    // Added for disk steps as well, even though the list is empty, so that the index of a step is
    // also the index of its matches.
    matches_.push_back(std::move(named));
  }
  return {};
}

tools::Status Layout::StartDisk(const std::string& label) {
  std::optional<FloppyDisk> disk =
      FloppyDisk::Format(options_.kilobytes, *VolumeLabel(label), SerialOf(label, disks_.size()));
  if (!disk) return tools::Status::Fail("cannot format a " + std::to_string(options_.kilobytes) + "k image");
  empty_room_ = disk->room_bytes();
  disks_.push_back(std::move(*disk));
  return {};
}

tools::Status Layout::Put(const PlannedEntry& entry, const std::vector<std::uint8_t>& bytes) {
  return disks_.back().Add(entry.info.name, bytes, static_cast<std::uint8_t>(entry.info.attributes),
                           entry.info.stamp);
}

// Tries in turn: nothing to do because the entry is already placed, the whole file on the current
// disk, a split across disks, and then one of two errors.
tools::Status Layout::PlaceFile(std::size_t entry_index, std::size_t& step_index, Naming naming) {
  const PlannedEntry& entry = entries_[entry_index];
  // For example, the script file is put on disk 1 before the steps run. A FILE line naming it is
  // satisfied while disk 1 is in the drive, but after an INSERTDISK the same line fails.
  if (disk_of_[entry_index]) {
    // A wildcard takes what the disk in the drive holds; an earlier line installed the rest.
    if (*disk_of_[entry_index] == disks_.size() - 1 || naming == Naming::kWildcard) return {};
    return tools::Status::Fail(Line(steps_[step_index]) + ": " + entry.info.name + " is on disk " +
                               std::to_string(*disk_of_[entry_index] + 1) +
                               " already, and the installer looks for it on the disk in the drive");
  }
  std::vector<std::uint8_t> bytes;
  if (tools::Status status = ReadFile(entry.host_path, bytes); !status.ok()) return status;
  // This reference goes stale when a disk is added to disks_, which SplitArchive does, so that
  // call's result is returned directly and disk is not used after it.
  FloppyDisk& disk = disks_.back();
  const std::string what = entry.info.name + " (" + std::to_string(bytes.size()) + " bytes)";
  if (disk.Fits(bytes.size())) {
    disk_of_[entry_index] = disks_.size() - 1;
    return Put(entry, bytes);
  }
  const ArchiveKind kind = ArchiveKindOf(bytes);
  // A split needs a name that stands alone, because the disks it continues on are taken from the
  // steps right after this line; a wildcard line may still have other files to place. It also
  // needs a free directory entry and enough room for the smallest volume.
  if (kind == ArchiveKind::kSingleVolume && naming == Naming::kOneName && disk.entries_left() > 0 &&
      disk.room_bytes() >= tools::kMinVolumeBytes) {
    // Records the disk on which the archive begins, not the one on which it ends. After a split
    // the last disk is in the drive, so a second FILE line for this archive fails there.
    disk_of_[entry_index] = disks_.size() - 1;
    return SplitArchive(entry, step_index);
  }
  // Too large even for an empty disk, so another INSERTDISK line would not help, and the message
  // suggests an archive or a line of its own instead.
  if (disk.ClustersBytes(bytes.size()) > empty_room_) {
    return tools::Status::Fail(what + " is larger than a " + std::to_string(options_.kilobytes) +
                               "k disk holds (" + std::to_string(empty_room_) + " bytes); " +
                               (kind == ArchiveKind::kNone
                                    ? "pack it into a shrink archive, which can continue on the next disks"
                                    : "give it a FILE line of its own, after which it can continue on the "
                                      "next disks"));
  }
  // An empty disk would take this file, but the current one lacks the clusters or the directory
  // entry.
  return tools::Status::Fail(Line(steps_[step_index]) + ": " + what + " does not fit on disk " +
                             std::to_string(disks_.size()) + ", which has " +
                             std::to_string(disk.room_bytes()) + " bytes and " +
                             std::to_string(disk.entries_left()) +
                             " directory entries left; the script needs an INSERTDISK line before this "
                             "FILE line");
}

// Repacks the archive into volumes in the scratch folder, then puts the first on the current disk
// and each later one on a new disk. The number of volumes is known only after repacking, so the
// script's INSERTDISK lines are counted after that, but before any volume is placed.
tools::Status Layout::SplitArchive(const PlannedEntry& entry, std::size_t& step_index) {
  // The folder is made at the first split and shared by later ones, so a set without splits makes
  // none.
  if (scratch_.path().empty()) {
    if (tools::Status status = scratch_.Make(); !status.ok()) return status;
  }
  tools::ArchiveReader reader(entry.host_path);
  std::string error;
  if (reader.Open(error) != tools::ArchiveReader::OpenResult::kOk) return tools::Status::Fail(error);
  // The first volume may fill what is left of the current disk, the others a whole empty disk.
  // Both limits are whole numbers of clusters, so a volume within its limit still fits after
  // rounding up.
  tools::ArchiveWriter writer(scratch_.path() / entry.info.name, reader.member_count(),
                              tools::VolumeSizes{disks_.back().room_bytes(), empty_room_});
  tools::Status status = writer.Open();
  std::array<std::uint8_t, kCopyChunkBytes> chunk{};
  while (status.ok() && reader.members_read() < reader.member_count()) {
    const std::optional<formats::ShrinkMember> member = reader.NextMember(error);
    if (!member) return tools::Status::Fail(entry.host_path.string() + ": " + error);
    status = writer.BeginMember(*member);
    // Copies one member's data in pieces of up to 64 KiB. A read of 0 bytes ends the loop both at
    // the end of the data and after a read error, so the reader is asked which it was before the
    // member is closed.
    while (status.ok()) {
      const std::size_t got = reader.ReadData(chunk.data(), chunk.size());
      if (got == 0) break;
      status = writer.WriteData(std::span(chunk).first(got));
    }
    if (status.ok() && (reader.data_missing() || !reader.error().empty()))
      return tools::Status::Fail(entry.host_path.string() + ": the data of " + member->name +
                                 " is cut short");
    if (status.ok()) status = writer.EndMember();
  }
  if (status.ok()) status = writer.Commit();
  if (!status.ok()) return status;

  const std::vector<fs::path> volumes = writer.volume_paths();
  const std::size_t continuations = volumes.size() - 1;
  std::size_t disks_after = 0;
  // Counts the INSERTDISK steps directly behind the FILE step, up to the number needed. For three
  // volumes and the steps FILE, INSERTDISK, INSERTDISK, FILE it stops at 2, which is enough; with
  // a FILE step in second place it stops at 0 and the split is refused.
  while (disks_after < continuations && step_index + 1 + disks_after < steps_.size() &&
         steps_[step_index + 1 + disks_after].kind == ScriptStep::Kind::kDisk)
    ++disks_after;
  if (disks_after < continuations) {
    return tools::Status::Fail(
        Line(steps_[step_index]) + ": " + entry.info.name + " continues on " + std::to_string(continuations) +
        " more disk(s) after disk " + std::to_string(disks_.size()) + "; the script needs " +
        std::to_string(continuations) + " INSERTDISK line(s) right after its FILE line, and has " +
        std::to_string(disks_after));
  }
  for (std::size_t volume = 0; volume < volumes.size(); ++volume) {
    std::vector<std::uint8_t> bytes;
    if (tools::Status read = ReadFile(volumes[volume], bytes); !read.ok()) return read;
    if (volume > 0) {
      // Uses up the INSERTDISK step that belongs to this volume. At the end step_index stands on
      // the last one used, and the loop in Run goes on with the step after it, so no disk is
      // started twice.
      ++step_index;
      if (tools::Status started = StartDisk(steps_[step_index].label); !started.ok()) return started;
    }
    PlannedEntry part = entry;
    // Volumes are numbered from 1 in their names and from 0 here, so index 1 asks for the name of
    // volume 2. The part keeps the attributes and stamp of the whole archive.
    part.info.name =
        volume == 0 ? entry.info.name : *tools::ContinuationVolumeName(entry.info.name, volume + 1);
    if (tools::Status put = Put(part, bytes); !put.ok()) return put;
  }
  return {};
}

tools::Status Layout::Run(const std::string& program, const std::vector<std::uint8_t>& program_bytes,
                          platform::dos::PackedDateTime program_stamp, std::size_t script_index) {
  // The order matters: matches_ must be filled before the search for unnamed files, and disk_of_
  // sized before anything is placed. Both checks run before the first disk is formatted.
  if (tools::Status status = CheckSteps(); !status.ok()) return status;
  if (tools::Status status = RefuseSets(entries_); !status.ok()) return status;
  disk_of_.assign(entries_.size(), std::nullopt);
  if (tools::Status status = StartDisk(options_.first_label); !status.ok()) return status;
  if (!disks_.back().Fits(program_bytes.size())) {
    return tools::Status::Fail("the program image (" + std::to_string(program_bytes.size()) +
                               " bytes) is larger than a " + std::to_string(options_.kilobytes) +
                               "k disk holds");
  }
  PlannedEntry program_entry;
  program_entry.info.name = program;
  program_entry.info.stamp = program_stamp;
  // Goes on first, directly after the empty disk was found large enough. It is not one of
  // entries_, so it has no place in disk_of_.
  if (tools::Status status = Put(program_entry, program_bytes); !status.ok()) return status;

  // The script, then the inputs that no FILE line names: the installer reads them from the disk
  // it starts from (an introduction picture ...).
  std::vector<bool> named(entries_.size(), false);
  for (const std::vector<std::size_t>& match : matches_) {
    for (const std::size_t index : match) named[index] = true;
  }
  // The script leads the list even when a FILE line names it, since the installer needs it before
  // it can run any step.
  std::vector<std::size_t> first_disk = {script_index};
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i != script_index && !named[i]) first_disk.push_back(i);
  }
  for (const std::size_t index : first_disk) {
    std::vector<std::uint8_t> bytes;
    if (tools::Status status = ReadFile(entries_[index].host_path, bytes); !status.ok()) return status;
    if (!disks_.back().Fits(bytes.size())) {
      return tools::Status::Fail(entries_[index].info.name + " (" + std::to_string(bytes.size()) +
                                 " bytes), which no FILE line names and so goes on the first disk, does "
                                 "not fit on it beside the program and the files before it");
    }
    if (tools::Status status = Put(entries_[index], bytes); !status.ok()) return status;
    // Marks the file as being on the first disk, so a later FILE line that matches the script does
    // not store it twice.
    disk_of_[index] = 0;
  }
  // step is advanced by PlaceFile too when an archive is split. That happens only for a name
  // without wildcards, whose match list has a single element, so the inner loop ends right after
  // the jump.
  for (std::size_t step = 0; step < steps_.size(); ++step) {
    if (steps_[step].kind == ScriptStep::Kind::kDisk) {
      if (tools::Status status = StartDisk(steps_[step].label); !status.ok()) return status;
      continue;
    }
    const Naming naming =
        steps_[step].name.find_first_of("*?") == std::string::npos ? Naming::kOneName : Naming::kWildcard;
    for (const std::size_t index : matches_[step]) {
      if (tools::Status status = PlaceFile(index, step, naming); !status.ok()) return status;
    }
  }
  return {};
}

tools::Status WriteImages(const fs::path& folder, std::vector<FloppyDisk>& disks,
                          std::vector<FloppyImage>& written) {
  // The folder is empty when the output path is a bare file name; the images then go into the
  // current folder.
  if (!folder.empty()) {
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) return tools::Status::Fail("cannot create " + folder.string() + ": " + failure.message());
  }
  std::vector<std::unique_ptr<tools::ReplaceFile>> files;
  for (std::size_t i = 0; i < disks.size(); ++i) {
    tools::Status status;
    // Numbered from 1, so three disks give DISK1.IMG, DISK2.IMG and DISK3.IMG.
    files.push_back(tools::ReplaceFile::Create(folder / ("DISK" + std::to_string(i + 1) + ".IMG"), status));
    if (!files.back()) return status;
    if (status = files.back()->Write(disks[i].bytes()); !status.ok()) return status;
  }
  std::vector<tools::ReplaceFile*> set;
  for (const auto& file : files) set.push_back(file.get());
  // The set appears whole: every image is complete before the first is renamed into place.
  if (tools::Status status = tools::CommitTogether(set); !status.ok()) return status;
  // The report is filled in only after the commit, so after a failure written is as the caller
  // passed it.
  for (std::size_t i = 0; i < disks.size(); ++i)
    written.push_back(FloppyImage{files[i]->final_path(), disks[i].label(), disks[i].names()});
  return {};
}

}  // namespace

tools::Status CreateFloppies(const FloppiesOptions& options, std::vector<FloppyImage>& written) {
  namespace host = platform::dos::host;
  // Checked first, because the disks are formatted much later and the program's bytes are read
  // before that.
  if (std::find(std::begin(kFloppyKilobytes), std::end(kFloppyKilobytes), options.kilobytes) ==
      std::end(kFloppyKilobytes)) {
    return tools::Status::Fail(std::to_string(options.kilobytes) + "k is not a floppy format");
  }
  const std::string given = options.output_path.filename().string();
  if (!host::IsValidShortName(given))
    return tools::Status::Fail("the program's name \"" + given + "\" is not a DOS 8.3 name");
  const std::string program = host::ToUpperDos(given);
  if (!VolumeLabel(options.first_label)) {
    return tools::Status::Fail("\"" + options.first_label +
                               "\" is not a volume label (1 to 11 characters of a DOS name, no dot)");
  }
  std::vector<PlannedEntry> entries;
  if (tools::Status status = PlanEntries(options.inputs, entries); !status.ok()) return status;
  // Cuts the name at the dot, so INSTALL.EXE looks for INSTALL.CFG. A name without a dot is taken
  // whole, as substr stops at the end of the string.
  const std::string script = program.substr(0, program.find('.')) + ".CFG";
  std::optional<std::size_t> script_index;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Both files would lie in the root of the first disk, where a name can exist only once.
    if (entries[i].info.name == program) {
      return tools::Status::Fail("input file " + entries[i].host_path.string() + ": the name " + program +
                                 " is the program file's");
    }
    if (entries[i].info.name == script) script_index = i;
  }
  if (!script_index) {
    return tools::Status::Fail("no input is named " + script + ": install started as A:\\" + program +
                               " reads its script under that name");
  }
  std::vector<std::uint8_t> script_bytes;
  if (tools::Status status = ReadFile(entries[*script_index].host_path, script_bytes); !status.ok())
    return status;
  // The view points into script_bytes, which stays alive to the end of this function.
  std::vector<ScriptStep> steps = ReadScriptSteps(
      std::string_view(reinterpret_cast<const char*>(script_bytes.data()), script_bytes.size()));

  // Without an image the set gets a generated stub, dated like the script; an image replaces both
  // the bytes and the date.
  std::vector<std::uint8_t> program_bytes = ProgramStub(program);
  platform::dos::PackedDateTime program_stamp = entries[*script_index].info.stamp;
  if (options.image_path) {
    std::error_code failure;
    if (!fs::is_regular_file(*options.image_path, failure))
      return tools::Status::Fail("program image " + options.image_path->string() + ": not a regular file");
    if (tools::Status status = ReadFile(*options.image_path, program_bytes); !status.ok()) return status;
    // The installer looks in its program file's payload before the disk, and reads it while any
    // disk of the set may be in the drive.
    if (program_bytes.size() >= formats::kPayloadTrailerBytes &&
        formats::DecodePayloadTrailer(std::span<const std::uint8_t, formats::kPayloadTrailerBytes>(
            program_bytes.data() + program_bytes.size() - formats::kPayloadTrailerBytes,
            formats::kPayloadTrailerBytes))) {
      return tools::Status::Fail("program image " + options.image_path->string() +
                                 ": a distribution file, with a payload; give the program without one, "
                                 "as the files of a disk set lie on its disks");
    }
    // A stamp that cannot be read becomes a zero date and time instead of an error.
    program_stamp = host::ReadStamp(options.image_path->string()).value_or(platform::dos::PackedDateTime{});
  }
  // The entries keep their order when they are moved, so script_index still points at the script
  // inside the layout.
  Layout layout(options, std::move(entries), std::move(steps));
  if (tools::Status status = layout.Run(program, program_bytes, program_stamp, *script_index); !status.ok())
    return status;
  return WriteImages(options.output_path.parent_path(), layout.disks(), written);
}

}  // namespace mkdist
