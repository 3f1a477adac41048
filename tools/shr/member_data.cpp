/*
 * Moves a member's bytes between a host file and an archive through the codec. PackFile drives
 * codec::Implode with ReadFile and WriteArchive, UnpackMember drives codec::Explode with
 * ReadMember and WriteMember, and each pair shares one context struct on its caller's stack. The
 * callbacks can return only a count or a bool, so the reason for a failure waits in the struct,
 * the reader or the sink until the codec has returned. ChooseLiteralMode makes its own pass over
 * the file and does not touch the archive.
 */
#include "tools/shr/member_data.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/shr/member_format.h"

namespace shr {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kModeSampleBytes = 1 << 20;

// Only borrows what it points to: PackFile closes the file, and label must be a named string that
// lives through the Implode call.
struct FileSource {
  FileSource(std::FILE* f, tools::ArchiveWriter& w, tools::ProgressBar& p, std::uint64_t base,
             const std::string& l)
      : file(f), writer(w), progress(p), progress_base(base), label(l) {}
  std::FILE* file;
  tools::ArchiveWriter& writer;
  tools::ProgressBar& progress;
  std::uint64_t progress_base;
  const std::string& label;
  std::uint64_t bytes = 0;
  bool read_failed = false;
  std::string write_error;
};

std::size_t ReadFile(std::uint8_t* buffer, std::size_t size, void* context) {
  auto& source = *static_cast<FileSource*>(context);
  const std::size_t got = std::fread(buffer, 1, size, source.file);
  // fread comes back short both at the end and on an error. The codec cannot tell these apart, so
  // the flag records the error for PackFile.
  if (got < size && std::ferror(source.file)) source.read_failed = true;
  source.bytes += got;
  source.progress.Update(source.progress_base + source.bytes, source.label);
  return got;
}

bool WriteArchive(const std::uint8_t* buffer, std::size_t size, void* context) {
  auto& source = *static_cast<FileSource*>(context);
  const tools::Status status = source.writer.WriteData({buffer, size});
  // Empty after a good write. The codec learns only the bool, so the message is kept here.
  source.write_error = status.error;
  return status.ok();
}

// The decoder has one context for both directions.
struct MemberStreams {
  tools::ArchiveReader& reader;
  tools::ProgressBar& progress;
  const std::string& label;
  const Sink& sink;
};

std::size_t ReadMember(std::uint8_t* buffer, std::size_t size, void* context) {
  auto& streams = *static_cast<MemberStreams*>(context);
  const std::size_t got = streams.reader.ReadData(buffer, size);
  // Progress follows the reader's position in the whole set, so it needs no base for each member
  // as packing does.
  streams.progress.Update(streams.reader.bytes_read(), streams.label);
  return got;
}

bool WriteMember(const std::uint8_t* buffer, std::size_t size, void* context) {
  auto& streams = *static_cast<MemberStreams*>(context);
  return streams.sink.write(buffer, size, streams.sink.context);
}

// Empty for the results that UnpackMember settles before it calls this.
std::string DescribeDamage(codec::ExplodeResult result) {
  switch (result) {
    case codec::ExplodeResult::kInvalidMode:
    case codec::ExplodeResult::kInvalidDictionary:
      return "its data is not in the implode format";
    case codec::ExplodeResult::kBadDistance:
      return "its data is damaged (a copy reaches before the start of the file)";
    case codec::ExplodeResult::kTruncated:
      return "its data is damaged (it ends before its end code)";
    default:
      return "";
  }
}

}  // namespace

std::optional<codec::LiteralMode> ChooseLiteralMode(const fs::path& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read '" + path.string() + "': " + std::strerror(errno);
    return std::nullopt;
  }
  std::uint64_t ascii_bits = 0;
  std::uint64_t bytes = 0;
  std::uint8_t buffer[65536];
  std::size_t got;
  // The limit is tested between reads: full reads of 65536 bytes reach it after 16 rounds. A read
  // of 0 means the end or an error, which ferror tells apart after the loop.
  while (bytes < kModeSampleBytes && (got = std::fread(buffer, 1, sizeof buffer, file)) != 0) {
    for (std::size_t i = 0; i < got; ++i) ascii_bits += codec::format::kAsciiBits[buffer[i]];
    bytes += got;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    error = "cannot read '" + path.string() + "'";
    return std::nullopt;
  }
  // A raw byte costs 8 bits. 1000 bytes that cost 7900 bits in the table give ASCII; 8000 bits, or
  // an empty file (0 < 0), give binary.
  return ascii_bits < 8 * bytes ? codec::LiteralMode::kAscii : codec::LiteralMode::kBinary;
}

tools::Status PackFile(const fs::path& path, const Packing& packing, tools::ArchiveWriter& writer,
                       tools::ProgressBar& progress, std::uint64_t progress_base,
                       std::uint64_t& input_bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr)
    return tools::Status::Fail("cannot read '" + path.string() + "': " + std::strerror(errno));
  const std::string label = path.filename().string();
  FileSource source{file, writer, progress, progress_base, label};
  const codec::ImplodeResult result =
      codec::Implode(ReadFile, WriteArchive, packing.work, &source, packing.mode, packing.dictionary);
  std::fclose(file);
  input_bytes = source.bytes;
  // Tested before the result, because a read error looks like the end of the input to Implode,
  // which can then succeed on a file cut short.
  if (source.read_failed) return tools::Status::Fail("cannot read '" + path.string() + "'");
  if (result != codec::ImplodeResult::kOk) return tools::Status::Fail(source.write_error);
  return {};
}

Unpacked UnpackMember(tools::ArchiveReader& reader, const formats::ShrinkMember& header, const Sink& sink,
                      codec::ExplodeWorkArea& work, tools::ProgressBar& progress) {
  Unpacked unpacked;
  // An empty file has no data at all.
  if (header.compressed_size == 0) {
    unpacked.good = true;
    return unpacked;
  }
  const std::string label = MemberNameText(header.name);
  MemberStreams streams{reader, progress, label, sink};
  const codec::ExplodeResult result = codec::Explode(ReadMember, WriteMember, work, &streams);
  unpacked.output_bytes = work.output_bytes();
  const std::uint64_t unread = reader.data_left();
  // What the decoder was handed but did not use. With 1000 compressed bytes, 100 unread and 880
  // used, this is 20, and 120 bytes follow the end code. It has a meaning only once Explode has
  // returned kOk.
  const std::uint64_t after_end = header.compressed_size - unread - work.stream_bytes();
  // The reader's own errors come first: they cut the input short, which the decoder would report
  // as damage to this member.
  if (!reader.error().empty()) {
    unpacked.damage = reader.error();
  } else if (reader.data_missing()) {
    unpacked.damage = "the archive ends inside its data";
  } else if (result == codec::ExplodeResult::kWriteRefused) {
    // good stays false and damage empty, which tells the caller to take the message from its sink.
    return unpacked;
  } else if (result != codec::ExplodeResult::kOk) {
    unpacked.damage = DescribeDamage(result);
  } else if (unread != 0 || after_end != 0) {
    unpacked.damage =
        "its data is damaged (" + std::to_string(unread + after_end) + " bytes follow the end code)";
  } else {
    unpacked.good = true;
  }
  return unpacked;
}

}  // namespace shr
