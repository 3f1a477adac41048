/*
 * Carries out the create command in two stages: it collects and checks all inputs, then packs
 * them. CollectInputs supplies files with their member names and sizes, and a problem it reports
 * ends the command before the writer is set up. WriteMembers takes the files in order through
 * BeginMember, PackFile and EndMember, and commits the set as its last step. Failures travel back
 * as a Status to Create, which prints them and chooses the exit status.
 */
#include <memory>
#include <optional>
#include <string>

#include "platform/dos/host_files.h"
#include "tools/common/archive_writer.h"
#include "tools/common/escaped_text.h"
#include "tools/shr/commands.h"
#include "tools/shr/create_inputs.h"
#include "tools/shr/member_data.h"
#include "tools/shr/member_format.h"

namespace shr {

namespace fs = std::filesystem;
namespace host = platform::dos::host;

namespace {

// DOS keeps these attribute bits on files; the directory and volume bits are not a file's.
constexpr std::uint8_t kFileAttributes = platform::dos::attr::kReadOnly | platform::dos::attr::kHidden |
                                         platform::dos::attr::kSystem | platform::dos::attr::kArchive;

// Leaves the compressed size unset, as it is known only after packing. Both the attributes and the
// time stamp must be readable, or there is no header.
std::optional<formats::ShrinkMember> HeaderFor(const Input& input, std::string& error) {
  const auto attributes = host::ReadAttributes(input.host_path.string());
  const auto stamp = host::ReadStamp(input.host_path.string());
  if (!attributes || !stamp) {
    error = "cannot read '" + input.host_path.string() + "'";
    return std::nullopt;
  }
  formats::ShrinkMember header;
  header.name = input.member_name;
  header.attributes = *attributes & kFileAttributes;
  header.date = stamp->date;
  header.time = stamp->time;
  return header;
}

// Writes every input as a member of the set and commits it; packed_bytes counts the members' data.
tools::Status WriteMembers(const CreateOptions& options, const std::vector<Input>& inputs,
                           tools::ArchiveWriter& writer, tools::ProgressBar& progress,
                           std::uint64_t& packed_bytes) {
  // One work area on the heap serves all members in turn, instead of a new one for each file.
  auto work = std::make_unique<codec::ImplodeWorkArea>();
  if (tools::Status status = writer.Open(); !status.ok()) return status;
  std::uint64_t done_bytes = 0;
  for (const Input& input : inputs) {
    std::string error;
    const auto header = HeaderFor(input, error);
    if (!header) return tools::Status::Fail(error);
    if (tools::Status status = writer.BeginMember(*header); !status.ok()) return status;
    // An empty file becomes a header without data, so no mode is chosen and nothing is packed.
    if (input.size != 0) {
      // Binary also stands in for auto until the block below replaces it with the choice for this
      // file, so one archive can mix both modes.
      codec::LiteralMode mode =
          options.mode == ModeChoice::kAscii ? codec::LiteralMode::kAscii : codec::LiteralMode::kBinary;
      if (options.mode == ModeChoice::kAuto) {
        const auto chosen = ChooseLiteralMode(input.host_path, error);
        if (!chosen) return tools::Status::Fail(error);
        mode = *chosen;
      }
      std::uint64_t read_bytes = 0;
      if (tools::Status status = PackFile(input.host_path, {mode, options.dictionary, *work}, writer,
                                          progress, done_bytes, read_bytes);
          !status.ok()) {
        return status;
      }
      // The size was taken when the inputs were collected. A file that grew or shrank since then
      // fails the whole create before Commit is reached.
      if (read_bytes != input.size) {
        return tools::Status::Fail("'" + input.host_path.string() + "' changed while it was read");
      }
      packed_bytes += work->stream_bytes();
    }
    // Advances by the whole file, so the next member's progress starts where this one ended: for
    // files of 100 and 50 bytes it goes 0, 100, 150.
    done_bytes += input.size;
    if (tools::Status status = writer.EndMember(); !status.ok()) return status;
  }
  return writer.Commit();
}

}  // namespace

int Create(const CreateOptions& options, const Console& console) {
  const Inputs collected = CollectInputs(options.base, options.inputs, options.names);
  for (const std::string& note : collected.notes) console.err << "shr: " << tools::Escaped(note) << "\n";
  // All problems are printed before giving up, so one run shows everything that has to be
  // corrected.
  if (!collected.problems.empty()) {
    for (const std::string& problem : collected.problems)
      console.err << "shr: " << tools::Escaped(problem) << "\n";
    console.err << "shr: no archive was written\n";
    return 1;
  }
  const std::vector<Input>& inputs = collected.files;
  for (const Input& input : inputs) {
    if (input.renamed) {
      console.out << tools::Escaped(input.shown_path.string()) << " -> "
                  << tools::Escaped(MemberNameText(input.member_name)) << "\n";
    }
  }
  std::uint64_t total_bytes = 0;
  for (const Input& input : inputs) total_bytes += input.size;

  // The cast is exact: CollectInputs reports more than 65535 files as a problem, and problems have
  // already ended the command.
  tools::ArchiveWriter writer(options.archive, static_cast<std::uint16_t>(inputs.size()),
                              options.volume_bytes);
  tools::ProgressBar progress(console.err, console.progress, total_bytes);
  std::uint64_t packed_bytes = 0;
  const tools::Status written = WriteMembers(options, inputs, writer, progress, packed_bytes);
  progress.Clear();
  if (!written.ok()) {
    console.err << "shr: " << tools::Escaped(written.error) << "\nshr: no archive was written\n";
    return 1;
  }
  const auto volumes = writer.volume_paths();
  // packed_bytes counts compressed data only, without the volume and member headers.
  console.out << options.archive.string() << ": " << inputs.size() << " members, " << total_bytes
              << " bytes packed into " << packed_bytes << " (" << PackedPercent(packed_bytes, total_bytes)
              << ")";
  if (volumes.size() > 1) {
    console.out << ", " << volumes.size() << " volumes:";
    for (const fs::path& volume : volumes) console.out << " " << volume.filename().string();
  }
  console.out << "\n";
  return 0;
}

}  // namespace shr
