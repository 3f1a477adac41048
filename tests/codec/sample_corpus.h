#pragma once

// Deterministic sample inputs for the codec's oracle tests, fuzz seeds and benchmarks: every kind
// of data the format meets (prose, program text, machine code and tables, long runs, noise) and
// the edge cases (empty, one byte), generated from a fixed seed so that nothing big is committed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace codec_samples {

struct Sample {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Every kind at about `size_bytes` bytes each (the edge cases at their own size).
std::vector<Sample> SampleCorpus(std::size_t size_bytes);

std::vector<std::uint8_t> ProseText(std::size_t size_bytes, std::uint64_t seed);
std::vector<std::uint8_t> ProgramText(std::size_t size_bytes, std::uint64_t seed);
std::vector<std::uint8_t> MachineCode(std::size_t size_bytes, std::uint64_t seed);
std::vector<std::uint8_t> RecordTable(std::size_t size_bytes, std::uint64_t seed);
std::vector<std::uint8_t> Repetitive(std::size_t size_bytes, std::uint64_t seed);
std::vector<std::uint8_t> RandomBytes(std::size_t size_bytes, std::uint64_t seed);

}  // namespace codec_samples
