#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/dos/host_files.h"
#include "tools/shr/archive_writer.h"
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
bool CollectInputs(const CreateOptions& options, std::vector<Input>& inputs, std::string& error) {
  std::map<std::string, fs::path> names;
  const auto add = [&](const fs::path& relative) {
    std::string why;
    const auto name = MemberNameFor(relative, why);
    if (!name) {
      error = "'" + relative.string() + "' " + why;
      return false;
    }
    const fs::path host_path = options.base / relative;
    std::error_code failure;
    const std::uint64_t size = fs::file_size(host_path, failure);
    if (failure) {
      error = "cannot read '" + host_path.string() + "': " + failure.message();
      return false;
    }
    if (size > kMaxFileBytes) {
      error = "'" + host_path.string() + "' is larger than a DOS file can be";
      return false;
    }
    const auto [existing, added] = names.emplace(*name, relative);
    if (!added) {
      error =
          "'" + relative.string() + "' and '" + existing->second.string() + "' would both be member " + *name;
      return false;
    }
    inputs.push_back({host_path, *name, size});
    return true;
  };

  for (const fs::path& input : options.inputs) {
    const fs::path host_path = options.base / input;
    std::error_code failure;
    const fs::file_status status = fs::status(host_path, failure);
    if (failure) {
      error = "cannot read '" + host_path.string() + "': " + failure.message();
      return false;
    }
    if (fs::is_regular_file(status)) {
      if (!add(input)) return false;
      continue;
    }
    if (!fs::is_directory(status)) {
      error = "'" + host_path.string() + "' is neither a file nor a folder";
      return false;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(host_path, failure); !failure && it != fs::end(it);
         it.increment(failure)) {
      if (it->is_regular_file()) files.push_back(input / fs::relative(it->path(), host_path));
    }
    if (failure) {
      error = "cannot read the folder '" + host_path.string() + "': " + failure.message();
      return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      if (!add(file)) return false;
    }
  }
  if (inputs.size() > UINT16_MAX) {
    error = "an archive holds at most " + std::to_string(UINT16_MAX) + " members";
    return false;
  }
  return true;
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

}  // namespace

int Create(const CreateOptions& options, const Console& console) {
  std::string error;
  std::vector<Input> inputs;
  if (!CollectInputs(options, inputs, error)) {
    console.err << "shr: " << error << "\nshr: no archive was written\n";
    return 1;
  }
  std::uint64_t total_bytes = 0;
  for (const Input& input : inputs) total_bytes += input.size;

  ArchiveWriter writer(options.archive, static_cast<std::uint16_t>(inputs.size()), options.volume_bytes);
  auto work = std::make_unique<codec::ImplodeWorkArea>();
  tools::ProgressBar progress(console.err, console.progress, total_bytes);
  std::uint64_t done_bytes = 0;
  std::uint64_t packed_bytes = 0;
  // Takes a writer's status into error.
  const auto succeeded = [&error](const tools::Status& status) {
    error = status.error;
    return status.ok();
  };
  bool ok = succeeded(writer.Open());
  for (std::size_t i = 0; ok && i < inputs.size(); ++i) {
    const Input& input = inputs[i];
    const auto header = HeaderFor(input, error);
    ok = header && succeeded(writer.BeginMember(*header));
    if (!ok) break;
    if (input.size != 0) {
      codec::LiteralMode mode =
          options.mode == ModeChoice::kAscii ? codec::LiteralMode::kAscii : codec::LiteralMode::kBinary;
      if (options.mode == ModeChoice::kAuto) {
        const auto chosen = ChooseLiteralMode(input.host_path, error);
        ok = chosen.has_value();
        if (!ok) break;
        mode = *chosen;
      }
      std::uint64_t read_bytes = 0;
      ok = PackFile(input.host_path, {mode, options.dictionary, *work}, writer, progress, done_bytes,
                    read_bytes, error);
      if (!ok) break;
      if (read_bytes != input.size) {
        error = "'" + input.host_path.string() + "' changed while it was read";
        ok = false;
        break;
      }
      packed_bytes += work->stream_bytes();
    }
    done_bytes += input.size;
    ok = succeeded(writer.EndMember());
  }
  ok = ok && succeeded(writer.Commit());
  progress.Clear();
  if (!ok) {
    console.err << "shr: " << error << "\nshr: no archive was written\n";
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
