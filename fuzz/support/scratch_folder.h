#pragma once

// A host folder that lives for a whole fuzzing run, for targets whose reader takes files.

#include <cstdint>
#include <span>
#include <string>

namespace fuzz_support {

// The run's folder ("/tmp/NAME-XXXXXX"), made at the first call and removed with its files at exit.
const std::string& ScratchFolder(const std::string& name);

// Writes bytes as the host file at path, replacing it; aborts when that fails.
void WriteHostFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace fuzz_support
