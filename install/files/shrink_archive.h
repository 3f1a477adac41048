#pragma once

// Extracting a shrink archive: every member into the FILE entry's destination directory, with the
// entry's overwrite policy, crossing from volume to volume (and disk to disk) as the data goes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/explode.h"
#include "formats/shrink_archive.h"
#include "install/files/output_file.h"
#include "install/files/source_file.h"
#include "install/script/settings.h"

namespace install {

struct FilesRun;

using formats::ShrinkArchive;
using formats::ShrinkMember;

// The decoder's work area, as the memory the extraction asks for.
inline constexpr std::size_t kExplodeWorkAreaBytes = codec::kExplodeWorkAreaLimit;

// One extraction.
struct ShrinkExtraction {
  std::unique_ptr<SourceFile> archive;  // the current volume
  std::string archive_path;             // the path the extraction was asked for
  std::string destination_prefix;       // up to and including its last "\"
  std::string archive_prefix;           // up to and including its last "\"
  ShrinkArchive volume;                 // header of the current volume
  ShrinkMember member;                  // header of the current member
  std::uint16_t members_to_come = 0;
  std::uint32_t data_count = 0;  // data bytes of the member handed to the decoder
  std::string output_path;       // where the current member goes
  // The decoder's blocks gathered into large writes.
  std::vector<std::uint8_t> output_buffer;
  std::unique_ptr<OutputFile> output;
  std::uint32_t existing_length = 0;  // of the file found where a skipped member would go
  // The names of the set's volumes read so far (as DOS reads them, upper-case 8.3), the first
  // one's included: a next volume may not repeat one of them.
  std::vector<std::string> volume_names;
  bool data_ended_early = false;  // the archive ended before the current member's data
  bool chain_broken = false;      // no further volume of the set is to be read
};

// Results of ExtractArchive.
inline constexpr int kExtracted = 0;
inline constexpr int kExtractStopped = -1;
inline constexpr int kNotAnArchive = -2;

// destination_path: the destination directory + "\" + the archive's name (only its directory is
// used). 0 when every member is done, -1 when an error stopped it, -2 when the file is not a
// shrink archive (nothing written). A damaged member (its data do not decode, or end early) stops
// the archive: its partly written file is deleted (an older file of its name stays), no FILE record
// is logged and the progress window says so. A member whose name would leave the destination
// directory, or is the temporary name of installed files (output_file.h), is not written: the
// progress window says so and the next member follows. A broken volume chain (a volume naming
// itself or an earlier volume of the set as the next, in any spelling, or naming no file beside
// it; a next volume without the continuation marks) stops the archive with "Reading file error: <volume> ",
// and so does a member header missing at the end. Each member not installed, and the number of members the
// archive still held when it stopped, is added to the run's files not installed. Unrecoverable errors end the
// run through FatalExit.
int ExtractArchive(FilesRun& run, std::string_view destination_path, std::string_view archive_path,
                   OverwriteMode overwrite, std::uint16_t attributes, bool no_display);

// The same for an archive already open, its first volume's header read (checked by the caller).
int ExtractOpenArchive(FilesRun& run, std::string_view destination_path, std::unique_ptr<SourceFile> archive,
                       const ShrinkArchive& header, std::string_view archive_path, OverwriteMode overwrite,
                       std::uint16_t attributes, bool no_display);

// The 58-byte volume header at the file's read position; none when fewer bytes arrive.
std::optional<ShrinkArchive> ReadVolumeHeader(FilesRun& run, SourceFile& file);

// The header of a valid first volume whose next-volume name is not empty.
bool IsMultiVolumeStart(const std::optional<ShrinkArchive>& header);

// Records the next volume as a continuation, closes the current one, opens the next (from the
// same place when it is there, otherwise after the next disk has been inserted, until it opens)
// and reads its header: 0, or -1 when the chain breaks (the progress window says where; no
// further volume is read).
int NextVolume(FilesRun& run, ShrinkExtraction& extraction);

// A continuation volume that no extraction reached (its first volume stopped early, or is
// missing): never copied as a plain file; the progress window says "Reading file error: <path> "
// and it counts as not installed.
void RefuseContinuationVolume(FilesRun& run, std::string_view path);

// Passes over the current member's data (into the following volumes as needed); shows the member
// name and, when the progress counts bytes, adds the existing file's length. 0, or -1.
int SkipMember(FilesRun& run, ShrinkExtraction& extraction);

}  // namespace install
