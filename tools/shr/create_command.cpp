#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/dos/host_files.h"
#include "tools/common/escaped_text.h"
#include "tools/common/archive_writer.h"
#include "tools/shr/commands.h"
#include "tools/shr/dos_names.h"
#include "tools/shr/member_data.h"
#include "tools/shr/member_format.h"

namespace shr {

namespace fs = std::filesystem;
namespace host = platform::dos::host;

namespace {

// DOS keeps these attribute bits on files; the directory and volume bits are not a file's.
constexpr std::uint8_t kFileAttributes = platform::dos::attr::kReadOnly | platform::dos::attr::kHidden |
                                         platform::dos::attr::kSystem | platform::dos::attr::kArchive;
constexpr std::uint64_t kMaxFileBytes = 0xFFFFFFFFu;

struct Input {
  fs::path host_path;
  std::string member_name;
  std::uint64_t size;
};

// The files that the paths name, directories walked in name order, with their member names.
tools::Status CollectInputs(const CreateOptions& options, std::vector<Input>& inputs) {
  std::map<std::string, fs::path> names;
  const auto add = [&](const fs::path& relative) {
    std::string why;
    const auto name = MemberNameFor(relative, why);
    if (!name) return tools::Status::Fail("'" + relative.string() + "' " + why);
    const fs::path host_path = options.base / relative;
    std::error_code failure;
    const std::uint64_t size = fs::file_size(host_path, failure);
    if (failure) return tools::Status::Fail("cannot read '" + host_path.string() + "': " + failure.message());
    if (size > kMaxFileBytes) {
      return tools::Status::Fail("'" + host_path.string() + "' is larger than a DOS file can be");
    }
    const auto [existing, added] = names.emplace(*name, relative);
    if (!added) {
      return tools::Status::Fail("'" + relative.string() + "' and '" + existing->second.string() +
                                 "' would both be member " + *name);
    }
    inputs.push_back({host_path, *name, size});
    return tools::Status{};
  };

  for (const fs::path& input : options.inputs) {
    const fs::path host_path = options.base / input;
    std::error_code failure;
    const fs::file_status status = fs::status(host_path, failure);
    if (failure) return tools::Status::Fail("cannot read '" + host_path.string() + "': " + failure.message());
    if (fs::is_regular_file(status)) {
      if (tools::Status added = add(input); !added.ok()) return added;
      continue;
    }
    if (!fs::is_directory(status)) {
      return tools::Status::Fail("'" + host_path.string() + "' is neither a file nor a folder");
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(host_path, failure); !failure && it != fs::end(it);
         it.increment(failure)) {
      if (it->is_regular_file()) files.push_back(input / fs::relative(it->path(), host_path));
    }
    if (failure) {
      return tools::Status::Fail("cannot read the folder '" + host_path.string() + "': " + failure.message());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      if (tools::Status added = add(file); !added.ok()) return added;
    }
  }
  if (inputs.size() > UINT16_MAX) {
    return tools::Status::Fail("an archive holds at most " + std::to_string(UINT16_MAX) + " members");
  }
  return {};
}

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
                           tools::ArchiveWriter& writer, tools::ProgressBar& progress, std::uint64_t& packed_bytes) {
  auto work = std::make_unique<codec::ImplodeWorkArea>();
  if (tools::Status status = writer.Open(); !status.ok()) return status;
  std::uint64_t done_bytes = 0;
  for (const Input& input : inputs) {
    std::string error;
    const auto header = HeaderFor(input, error);
    if (!header) return tools::Status::Fail(error);
    if (tools::Status status = writer.BeginMember(*header); !status.ok()) return status;
    if (input.size != 0) {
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
      if (read_bytes != input.size) {
        return tools::Status::Fail("'" + input.host_path.string() + "' changed while it was read");
      }
      packed_bytes += work->stream_bytes();
    }
    done_bytes += input.size;
    if (tools::Status status = writer.EndMember(); !status.ok()) return status;
  }
  return writer.Commit();
}

}  // namespace

int Create(const CreateOptions& options, const Console& console) {
  std::vector<Input> inputs;
  if (tools::Status status = CollectInputs(options, inputs); !status.ok()) {
    console.err << "shr: " << tools::Escaped(status.error) << "\nshr: no archive was written\n";
    return 1;
  }
  std::uint64_t total_bytes = 0;
  for (const Input& input : inputs) total_bytes += input.size;

  tools::ArchiveWriter writer(options.archive, static_cast<std::uint16_t>(inputs.size()), options.volume_bytes);
  tools::ProgressBar progress(console.err, console.progress, total_bytes);
  std::uint64_t packed_bytes = 0;
  const tools::Status written = WriteMembers(options, inputs, writer, progress, packed_bytes);
  progress.Clear();
  if (!written.ok()) {
    console.err << "shr: " << tools::Escaped(written.error) << "\nshr: no archive was written\n";
    return 1;
  }
  const auto volumes = writer.volume_paths();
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
