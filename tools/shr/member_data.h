#pragma once

// A member's data in both directions: a host file compressed into the archive being written, and a
// member's stream decoded out of the archive being read, with what went wrong in words.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "codec/explode.h"
#include "codec/implode.h"
#include "tools/common/archive_reader.h"
#include "tools/common/archive_writer.h"
#include "tools/common/progress_bar.h"
#include "tools/common/status.h"

namespace shr {

// The literal mode that should code a file shorter: ASCII when its bytes cost fewer bits in the
// ASCII code than raw (judged from the first megabyte). None if the file cannot be read.
std::optional<codec::LiteralMode> ChooseLiteralMode(const std::filesystem::path& path, std::string& error);

struct Packing {
  codec::LiteralMode mode;
  codec::DictionarySize dictionary;
  codec::ImplodeWorkArea& work;
};

// Compresses the file into the member begun last in `writer`; the file's size goes to
// `input_bytes`. Progress counts the bytes read on from `progress_base`.
tools::Status PackFile(const std::filesystem::path& path, const Packing& packing,
                       tools::ArchiveWriter& writer, tools::ProgressBar& progress,
                       std::uint64_t progress_base, std::uint64_t& input_bytes);

// Where decoded output goes: false from `write` stops decoding (a failed write; its message is
// the sink's to keep).
struct Sink {
  codec::WriteFunction write;
  void* context;
};

struct Unpacked {
  bool good = false;
  std::uint64_t output_bytes = 0;
  // What is wrong with the member when not good (empty when the sink stopped it).
  std::string damage;
};

// Decodes the member that `reader` has just read the header of, up to the end of its data.
Unpacked UnpackMember(tools::ArchiveReader& reader, const formats::ShrinkMember& header, const Sink& sink,
                      codec::ExplodeWorkArea& work, tools::ProgressBar& progress);

}  // namespace shr
