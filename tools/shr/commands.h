#pragma once

// The commands of the shr tool. Each reports what it did on `out`, problems on `err` (prefixed
// "shr: "), and returns the exit status: 0 when all went well, 1 otherwise.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

#include "codec/implode_format.h"

namespace shr {

struct Console {
  std::ostream& out;
  std::ostream& err;
  // Whether err is a terminal, where a progress bar may be drawn.
  bool progress;
};

enum class ModeChoice : std::uint8_t { kAuto, kBinary, kAscii };

enum class NameChoice : std::uint8_t {
  // Every part of a path must be a DOS 8.3 name of its own.
  kDosNamesOnly,
  // Host names that are none get the "~N" names a drive over the base folder shows.
  kShortNames,
};

struct CreateOptions {
  std::filesystem::path archive;
  // The paths are taken relative to this folder and the member names keep their folders.
  std::filesystem::path base = ".";
  std::vector<std::filesystem::path> inputs;
  ModeChoice mode = ModeChoice::kAuto;
  codec::DictionarySize dictionary = codec::DictionarySize::k4096;
  // 0: one volume.
  std::uint64_t volume_bytes = 0;
  NameChoice names = NameChoice::kDosNamesOnly;
};

struct ExtractOptions {
  std::filesystem::path archive;
  std::filesystem::path directory = ".";
  // Replace files that exist.
  bool overwrite = false;
};

int Create(const CreateOptions& options, const Console& console);
int List(const std::filesystem::path& archive, const Console& console);
int Test(const std::filesystem::path& archive, const Console& console);
int Extract(const ExtractOptions& options, const Console& console);

}  // namespace shr
