/*
 * Extracts the members of an archive set below one folder, in archive order. Run opens the reader,
 * creates the output folder and hands each header to ExtractMember, which settles the name and the
 * folders first, then decodes into a temporary file, stamps it and commits it under its real name.
 * A member that fails is reported and counted, and the loop goes on with the next one. The reader,
 * the decoder's work area and the flag for the attribute warning are shared by all members of a
 * run.
 */
#include <memory>
#include <optional>
#include <string>

#include "formats/shrink_archive.h"
#include "platform/dos/host_files.h"
#include "tools/common/archive_reader.h"
#include "tools/common/escaped_text.h"
#include "tools/common/replace_file.h"
#include "tools/shr/commands.h"
#include "tools/shr/dos_names.h"
#include "tools/shr/member_data.h"
#include "tools/shr/member_format.h"
#include "tools/shr/output_blocks.h"

namespace shr {

namespace fs = std::filesystem;
namespace host = platform::dos::host;

namespace {

// The decoder's output callback; context must be the OutputBlocks of the member being extracted. A
// false from Append stops the decoding.
bool WriteFile(const std::uint8_t* buffer, std::size_t size, void* context) {
  return static_cast<OutputBlocks*>(context)->Append({buffer, size});
}

// The folder for `relative` below `root`, created part by part. None, with the reason, when a
// part is a symbolic link (it could lead anywhere) or a file.
std::optional<fs::path> MakeFolders(const fs::path& root, const fs::path& relative, std::string& why) {
  fs::path folder = root;
  // parent_path drops the file name, so "A\B\C.TXT" checks or creates A, then A/B. A name without
  // folders skips the loop and gives root itself.
  for (const auto& part : relative.parent_path()) {
    folder /= part;
    std::error_code failure;
    // symlink_status looks at the link itself; status would follow it and report a link to a
    // folder as an ordinary folder.
    const fs::file_status status = fs::symlink_status(folder, failure);
    if (fs::is_symlink(status)) {
      why = "its folder '" + folder.string() + "' is a symbolic link";
      return std::nullopt;
    }
    if (fs::exists(status)) {
      if (!fs::is_directory(status)) {
        why = "'" + folder.string() + "' is not a folder";
        return std::nullopt;
      }
      continue;
    }
    if (!fs::create_directory(folder, failure)) {
      why = "cannot create the folder '" + folder.string() + "': " + failure.message();
      return std::nullopt;
    }
  }
  return folder;
}

// Keeps references to the options and the console, so both must outlive it; Extract builds it as a
// temporary and runs it at once.
class Extraction {
 public:
  Extraction(const ExtractOptions& options, const Console& console)
      : options_(options), console_(console), reader_(options.archive) {}
  int Run();

 private:
  // Extracts the member just read, or reads over it; false when it was not extracted.
  bool ExtractMember(const formats::ShrinkMember& header, tools::ProgressBar& progress);
  // The bar is drawn on the same stream, so it is cleared before the message. The whole text is
  // escaped here, so callers need not escape the names and paths they put in.
  void Complain(tools::ProgressBar& progress, const std::string& text) {
    progress.Clear();
    console_.err << "shr: " << tools::Escaped(text) << "\n";
  }

  const ExtractOptions& options_;
  const Console& console_;
  tools::ArchiveReader reader_;
  std::unique_ptr<codec::ExplodeWorkArea> work_ = std::make_unique<codec::ExplodeWorkArea>();
  // Set with the first warning that attributes are not kept, so that a run gives it once and not
  // for each member.
  bool attributes_lost_ = false;
};

bool Extraction::ExtractMember(const formats::ShrinkMember& header, tools::ProgressBar& progress) {
  const auto relative = ExtractionPathFor(header.name);
  if (!relative) {
    // ExtractionPathFor gives none for either cause; HoldsControlBytes tells them apart for the
    // message.
    Complain(progress, "refused member \"" + MemberNameText(header.name) + "\": " +
                           (formats::HoldsControlBytes(header.name)
                                ? "its name holds control characters, which no DOS name has"
                                : "its name would leave the folder extracted to"));
    return false;
  }
  std::string why;
  const auto folder = MakeFolders(options_.directory, *relative, why);
  if (!folder) {
    Complain(progress, "refused member \"" + MemberNameText(header.name) + "\": " + why);
    return false;
  }
  const fs::path target = *folder / relative->filename();
  std::error_code ignored;
  // symlink_status makes a link that leads to nothing count as existing too, so it is not replaced
  // without --force.
  if (!options_.overwrite && fs::exists(fs::symlink_status(target, ignored))) {
    Complain(progress, "'" + target.string() + "' exists (use --force to replace it)");
    return false;
  }

  // The member lands under a temporary name and takes the real one only once it is whole.
  tools::Status created;
  const auto file = tools::ReplaceFile::Create(target, created);
  if (!file) {
    Complain(progress, created.error);
    return false;
  }
  // Declared after file, because the lambda writes through it: output is then destroyed first.
  OutputBlocks output([&file](std::span<const std::uint8_t> bytes) { return file->Write(bytes); });
  const Unpacked unpacked = UnpackMember(reader_, header, {WriteFile, &output}, *work_, progress);
  // What a damaged member decoded to is not written out: its temporary goes with it.
  const tools::Status flushed = unpacked.good ? output.Flush() : output.status();
  // Whole data can still fail in the last flush, and a refused write leaves damage empty. In both
  // cases the message comes from the output, otherwise from the decoder.
  if (!unpacked.good || !flushed.ok()) {
    Complain(progress, unpacked.damage.empty() ? flushed.error
                                               : "member \"" + MemberNameText(header.name) +
                                                     "\" not extracted: " + unpacked.damage);
    return false;
  }
  // Date and attributes go on before the sync, so that they are as durable as the data.
  const std::string temporary = file->temporary_path().string();
  // A date or attributes that cannot be set are reported, but the member still counts as
  // extracted.
  if (!host::WriteStamp(temporary, {header.date, header.time})) {
    Complain(progress, "cannot set the date of '" + target.string() + "'");
  }
  const host::AttributeWrite written =
      host::StoreAttributes(temporary, static_cast<std::uint8_t>(header.attributes));
  if (written == host::AttributeWrite::kUnsupported && !attributes_lost_) {
    attributes_lost_ = true;
    Complain(progress, "warning: the file system of '" + options_.directory.string() +
                           "' keeps no DOS attributes (user.DOSATTRIB); only read-only is kept");
  } else if (written == host::AttributeWrite::kFailed) {
    Complain(progress, "cannot set the attributes of '" + target.string() + "'");
  }
  // The target gets its new content only here; any return before this leaves an existing file as
  // it was, even with --force.
  if (const tools::Status committed = file->Commit(); !committed.ok()) {
    Complain(progress, committed.error);
    return false;
  }
  return true;
}

// Gives the exit status, 0 only when no member failed and the reader ended without an error. The
// early returns come before there is a progress bar, so they write to err without Complain.
int Extraction::Run() {
  std::string error;
  if (reader_.Open(error) != tools::ArchiveReader::OpenResult::kOk) {
    console_.err << "shr: " << tools::Escaped(error) << "\n";
    return 1;
  }
  std::error_code failure;
  fs::create_directories(options_.directory, failure);
  if (failure) {
    console_.err << "shr: cannot create '" << options_.directory.string() << "': " << failure.message()
                 << "\n";
    return 1;
  }
  // Counted in archive bytes over all volumes, to match the reader's bytes_read() with which the
  // bar is moved.
  std::uint64_t total = 0;
  for (const fs::path& volume : tools::ArchiveReader::VolumeChain(options_.archive))
    total += fs::file_size(volume, failure);
  tools::ProgressBar progress(console_.err, console_.progress, total);
  unsigned extracted = 0;
  unsigned failed = 0;
  while (const auto header = reader_.NextMember(error)) {
    if (ExtractMember(*header, progress)) {
      ++extracted;
    } else {
      ++failed;
    }
  }
  progress.Clear();
  // NextMember gives none both at the end and on an error, and only error tells them apart. It
  // counts as one failure: a set that breaks after 5 good members reports 5 extracted and 1 not,
  // and returns 1.
  if (!error.empty()) {
    console_.err << "shr: " << tools::Escaped(error) << "\n";
    ++failed;
  }
  console_.out << extracted << " members extracted to " << options_.directory.string();
  if (failed != 0) console_.out << ", " << failed << " not";
  console_.out << "\n";
  return failed == 0 ? 0 : 1;
}

}  // namespace

int Extract(const ExtractOptions& options, const Console& console) {
  return Extraction(options, console).Run();
}

}  // namespace shr
