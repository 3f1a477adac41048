#pragma once

// Writes implode streams token by token, for tests that need exact or deliberately damaged streams
// (the encoder only ever writes good ones).

#include <cstdint>
#include <vector>

#include "codec/implode_format.h"

namespace codec_samples {

class StreamBuilder {
 public:
  // Writes the two header bytes as given, valid or not.
  StreamBuilder(unsigned mode_byte, unsigned dictionary_byte);

  StreamBuilder& Literal(std::uint8_t byte);
  // Any length 2..519 and distance 1..4096 that the codes can carry; 519 is the end code.
  StreamBuilder& Copy(unsigned length, unsigned distance);
  StreamBuilder& End() { return Copy(codec::format::kEndOfStream, 1); }
  StreamBuilder& Bits(std::uint32_t value, unsigned count);

  // The stream so far, its last byte padded with zeros.
  std::vector<std::uint8_t> Bytes() const;

 private:
  unsigned mode_;
  unsigned dictionary_bits_;
  std::vector<bool> bits_;
};

}  // namespace codec_samples
