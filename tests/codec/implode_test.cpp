/*
 * Checks the encoder from two sides: its streams must decode to the input again, and they must be
 * small enough to prove that matches are found. Round trips run through the fixture's Encode and
 * Decode, so they rely on the decoder being right. The remaining tests fix the exact bytes for
 * empty input, feed the input in pieces of several sizes, and refuse a write, the last two through
 * Implode's callbacks.
 */
#include "codec/implode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "codec/buffer_codec.h"
#include "codec/explode.h"
#include "tests/codec/chunked_streams.h"
#include "tests/codec/sample_corpus.h"

namespace {

using codec::DictionarySize;
using codec::LiteralMode;
using codec_samples::ChunkedStreams;
using codec_samples::ReadChunk;
using codec_samples::WriteBlock;
using Bytes = std::vector<std::uint8_t>;

constexpr LiteralMode kModes[] = {LiteralMode::kBinary, LiteralMode::kAscii};
constexpr DictionarySize kDictionaries[] = {DictionarySize::k1024, DictionarySize::k2048,
                                            DictionarySize::k4096};

const char* ModeName(LiteralMode mode) {
  return mode == LiteralMode::kBinary ? "binary" : "ascii";
}

// Takes the block offered and refuses to go on.
bool WriteThenRefuse(const std::uint8_t* buffer, std::size_t size, void* context) {
  auto& s = *static_cast<codec_samples::ChunkedStreams*>(context);
  s.output.insert(s.output.end(), buffer, buffer + size);
  // Unlike WriteBlock at its limit, this keeps the bytes before refusing, so output shows
  // everything the encoder offered, including a block offered after the refusal.
  return false;
}

// Both work areas are reused by every call within a test, so each stream also checks that nothing
// of the previous one leaks in. Decode itself expects success and a stream consumed to its last
// byte; a failure there is recorded and the test goes on with the output it got.
class ImplodeTest : public ::testing::Test {
 protected:
  Bytes Encode(const Bytes& input, LiteralMode mode, DictionarySize dictionary) {
    return codec::ImplodeBuffer(input, mode, dictionary, *encoder_);
  }
  Bytes Decode(const Bytes& stream) {
    Bytes output;
    EXPECT_EQ(codec::ExplodeBuffer(stream, output, *decoder_), codec::ExplodeResult::kOk);
    EXPECT_EQ(decoder_->stream_bytes(), stream.size());
    return output;
  }

  std::unique_ptr<codec::ImplodeWorkArea> encoder_ = std::make_unique<codec::ImplodeWorkArea>();
  std::unique_ptr<codec::ExplodeWorkArea> decoder_ = std::make_unique<codec::ExplodeWorkArea>();
};

TEST_F(ImplodeTest, RoundTripsTheCorpusInEveryModeAndDictionary) {
  // Large enough for the window to slide several times.
  for (const auto& sample : codec_samples::SampleCorpus(200000)) {
    for (const LiteralMode mode : kModes) {
      for (const DictionarySize dictionary : kDictionaries) {
        const Bytes stream = Encode(sample.bytes, mode, dictionary);
        const auto where =
            sample.name + " " + ModeName(mode) + " " + std::to_string(static_cast<int>(dictionary));
        // Header and end code alone take four bytes. This one is an assertion because the next
        // lines index the stream.
        ASSERT_GE(stream.size(), 4u) << where;
        EXPECT_EQ(stream[0], static_cast<std::uint8_t>(mode)) << where;
        EXPECT_EQ(stream[1], codec::format::DictionaryCode(dictionary)) << where;
        EXPECT_EQ(Decode(stream), sample.bytes) << where;
        EXPECT_EQ(encoder_->input_bytes(), sample.bytes.size()) << where;
        EXPECT_EQ(encoder_->stream_bytes(), stream.size()) << where;
      }
    }
  }
}

TEST_F(ImplodeTest, EmptyInputIsTheHeaderAndTheEndCode) {
  // Two header bytes, mode and dictionary code, then the 16 bits of the end code; only the header
  // differs between the two cases.
  EXPECT_EQ(Encode({}, LiteralMode::kBinary, DictionarySize::k4096), (Bytes{0x00, 0x06, 0x01, 0xFF}));
  EXPECT_EQ(Encode({}, LiteralMode::kAscii, DictionarySize::k1024), (Bytes{0x01, 0x04, 0x01, 0xFF}));
}

TEST_F(ImplodeTest, FindsRealMatches) {
  static const struct {
    const char* name;
    Bytes input;
    // Upper bounds that literals alone could not meet. The repeated byte gets 2024 * 24 / 8 + 16 =
    // 6088 bytes for 1 MiB. The repeated noise gets 1125 bytes for the first block at 9 bits a
    // literal, plus 16 for each of 49 repeats, 1909 in all. The pairs get 18 bits per three bytes,
    // 9000 in all, where a literal and a two-byte copy need 17 and three literals 27.
    std::size_t max_stream_bytes;
  } kCases[] = {
      // 1 MiB of one byte: copies of 518 bytes at 24 bits each (16 for the length, 8 for the distance).
      {"one byte repeated", Bytes(1 << 20, 0xAA), (1 << 20) / 518 * 24 / 8 + 16},
      // A 1000-byte block of noise repeated: the repeats cost a few copies each.
      {"noise repeated",
       [] {
         const Bytes block = codec_samples::RandomBytes(1000, 9);
         Bytes input;
         for (int i = 0; i < 50; ++i) input.insert(input.end(), block.begin(), block.end());
         return input;
       }(),
       1000 * 9 / 8 + 49 * 16},
      // A pair after every noise byte: a copy of two bytes costs 8 bits, two literals 18.
      {"pairs",
       [] {
         const Bytes noise = codec_samples::RandomBytes(4000, 10);
         Bytes input;
         for (const std::uint8_t byte : noise) input.insert(input.end(), {byte, 0x55, 0xC3});
         return input;
       }(),
       4000 * 18 / 8},
  };
  for (const auto& c : kCases) {
    const Bytes stream = Encode(c.input, LiteralMode::kBinary, DictionarySize::k4096);
    EXPECT_LE(stream.size(), c.max_stream_bytes) << c.name;
    EXPECT_EQ(Decode(stream), c.input) << c.name;
  }
}

TEST_F(ImplodeTest, IsNeverLongerThanLiteralsAlone) {
  for (const LiteralMode mode : kModes) {
    for (const auto& sample : codec_samples::SampleCorpus(50000)) {
      // 16 bits of header and 16 of end code, which every stream carries.
      std::size_t literal_bits = 16 + 16;
      for (const std::uint8_t byte : sample.bytes) {
        // One flag bit precedes each literal; its code is 8 bits in binary mode and depends on the
        // byte in ASCII mode.
        literal_bits += 1 + (mode == LiteralMode::kBinary ? 8 : codec::format::kAsciiBits[byte]);
      }
      // Bits are rounded up to whole bytes: empty input gives 32 bits and so a limit of 4.
      EXPECT_LE(Encode(sample.bytes, mode, DictionarySize::k1024).size(), (literal_bits + 7) / 8)
          << sample.name << " " << ModeName(mode);
    }
  }
}

TEST_F(ImplodeTest, OutputDoesNotDependOnHowTheInputArrives) {
  const Bytes input = codec_samples::MachineCode(150000, 4);
  const Bytes whole = Encode(input, LiteralMode::kBinary, DictionarySize::k2048);
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{4096}, std::size_t{70000}}) {
    // The chunk is only an upper limit, as ReadChunk also keeps to the size the encoder asks for;
    // 70000 therefore means reads as large as the encoder wants.
    ChunkedStreams streams{input, chunk};
    ASSERT_EQ(codec::Implode(ReadChunk, WriteBlock, *encoder_, &streams, LiteralMode::kBinary,
                             DictionarySize::k2048),
              codec::ImplodeResult::kOk);
    EXPECT_EQ(streams.output, whole) << "chunk " << chunk;
  }
}

TEST_F(ImplodeTest, ARefusedWriteStopsTheEncoder) {
  // Noise hardly compresses, so the encoder has to write long before its input ends.
  const Bytes input = codec_samples::RandomBytes(100000, 2);
  ChunkedStreams streams{input, input.size()};
  EXPECT_EQ(codec::Implode(ReadChunk, WriteThenRefuse, *encoder_, &streams, LiteralMode::kBinary,
                           DictionarySize::k4096),
            codec::ImplodeResult::kWriteRefused);
  // Nothing more is offered after the refused block.
  EXPECT_LE(streams.output.size(), codec::ImplodeWorkArea::kOutputBytes + 8);
}

}  // namespace
