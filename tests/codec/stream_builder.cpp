/*
 * Collects a stream as single bits in the order a decoder reads them, and packs them into bytes on
 * request. Literal and Copy look their codes up in the format tables and append them through Bits;
 * the calls return the builder, so they can be chained.
 */
#include "tests/codec/stream_builder.h"

namespace codec_samples {

namespace format = codec::format;

StreamBuilder::StreamBuilder(unsigned mode_byte, unsigned dictionary_byte)
    : mode_(mode_byte), dictionary_bits_(dictionary_byte) {
  Bits(mode_byte, 8);
  Bits(dictionary_byte, 8);
}

// Appends the lowest bit first: value 6 in 3 bits goes in as 0, 1, 1. A count of 0 adds nothing.
StreamBuilder& StreamBuilder::Bits(std::uint32_t value, unsigned count) {
  for (unsigned i = 0; i < count; ++i) bits_.push_back(((value >> i) & 1) != 0);
  return *this;
}

StreamBuilder& StreamBuilder::Literal(std::uint8_t byte) {
  Bits(0, 1);
  if (mode_ == static_cast<unsigned>(codec::LiteralMode::kAscii))
    return Bits(format::kAsciiValues[byte], format::kAsciiBits[byte]);
  return Bits(byte, 8);
}

StreamBuilder& StreamBuilder::Copy(unsigned length, unsigned distance) {
  // Finds the last symbol whose base is not above the length; the extra bits carry the rest.
  unsigned symbol = format::kLengthSymbols - 1;
  while (format::kLengthBase[symbol] > length) --symbol;
  Bits(1, 1);
  Bits(format::kLengthCodes[symbol].value, format::kLengthCodes[symbol].bits);
  Bits(length - format::kLengthBase[symbol], format::kLengthExtraBits[symbol]);
  // The end code has no distance, so the one passed in is ignored.
  if (length == format::kEndOfStream) return *this;
  const unsigned low_bits = length == format::kMinCopy ? format::kShortCopyLowBits : dictionary_bits_;
  // With 6 low bits, distance 100 splits 99 into high part 1 and low part 35.
  const unsigned high = (distance - 1) >> low_bits;
  Bits(format::kDistanceValues[high], format::kDistanceBits[high]);
  return Bits(distance - 1, low_bits);
}

std::vector<std::uint8_t> StreamBuilder::Bytes() const {
  std::vector<std::uint8_t> bytes((bits_.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits_.size(); ++i) {
    if (bits_[i]) bytes[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
  }
  return bytes;
}

}  // namespace codec_samples
