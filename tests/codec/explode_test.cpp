/*
 * Checks the decoder against streams written by hand, assembled token by token with StreamBuilder,
 * or produced by the encoder. Where a test builds its own tokens, it grows the expected output
 * beside them, one byte at a time, so the decoder's faster copying is compared with the plain
 * definition. Decode runs from buffer to buffer; tests that care about block ends, read sizes or
 * refused writes call Explode with the ChunkedStreams callbacks instead. Byte counts are read back
 * from the work area after a decode.
 */
#include "codec/explode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "codec/buffer_codec.h"
#include "codec/implode.h"
#include "tests/codec/chunked_streams.h"
#include "tests/codec/sample_corpus.h"
#include "tests/codec/stream_builder.h"

namespace {

using codec::ExplodeResult;
using codec_samples::ChunkedStreams;
using codec_samples::ReadChunk;
using codec_samples::StreamBuilder;
using codec_samples::WriteBlock;
using Bytes = std::vector<std::uint8_t>;

Bytes FromString(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The framework builds a new fixture for each test, but within a test every decode shares one work
// area. Results therefore must not depend on what an earlier stream left there, even one that
// failed halfway.
class ExplodeTest : public ::testing::Test {
 protected:
  ExplodeResult Decode(const Bytes& stream, Bytes& output) {
    output.clear();
    return codec::ExplodeBuffer(stream, output, *work_);
  }

  std::unique_ptr<codec::ExplodeWorkArea> work_ = std::make_unique<codec::ExplodeWorkArea>();
};

TEST_F(ExplodeTest, DecodesTheWorkedExampleAndStopsAtItsEnd) {
  Bytes stream = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F};
  // What follows the end code is not part of the stream.
  stream.insert(stream.end(), {0xDE, 0xAD, 0xBE, 0xEF});
  Bytes output;
  EXPECT_EQ(Decode(stream, output), ExplodeResult::kOk);
  EXPECT_EQ(output, FromString("AIAIAIAIAIAIA"));
  // Of the 12 bytes supplied only the 8 up to the end code count as consumed, although the decoder
  // may already have buffered the rest.
  EXPECT_EQ(work_->stream_bytes(), 8u);
  EXPECT_EQ(work_->output_bytes(), 13u);
}

// The first byte is the mode, 0 or 1, and the second the dictionary code, 4 to 6. The header
// counts as consumed only when both bytes are present: one byte alone reports 0, while a full
// header with a cut end code reports 2, whatever part of the code was there.
TEST_F(ExplodeTest, HeaderAndEndCodeCases) {
  static const struct {
    const char* name;
    Bytes stream;
    ExplodeResult expected;
    std::uint64_t stream_bytes;
  } kCases[] = {
      {"no input", {}, ExplodeResult::kTruncated, 0},
      {"one header byte", {0x00}, ExplodeResult::kTruncated, 0},
      {"header only", {0x00, 0x06}, ExplodeResult::kTruncated, 2},
      {"mode 2", {0x02, 0x06, 0x01, 0xFF}, ExplodeResult::kInvalidMode, 0},
      {"mode 0xFF", {0xFF, 0x04, 0x01, 0xFF}, ExplodeResult::kInvalidMode, 0},
      {"dictionary code 3", {0x00, 0x03, 0x01, 0xFF}, ExplodeResult::kInvalidDictionary, 0},
      {"dictionary code 7", {0x01, 0x07, 0x01, 0xFF}, ExplodeResult::kInvalidDictionary, 0},
      {"bad mode checked first", {0x05, 0x09}, ExplodeResult::kInvalidMode, 0},
      {"empty payload, binary", {0x00, 0x06, 0x01, 0xFF}, ExplodeResult::kOk, 4},
      {"empty payload, ascii 1 KB", {0x01, 0x04, 0x01, 0xFF}, ExplodeResult::kOk, 4},
      {"end code cut short", {0x00, 0x05, 0x01}, ExplodeResult::kTruncated, 2},
      {"padding bits are ignored", {0x00, 0x06, 0x01, 0xFF, 0x00}, ExplodeResult::kOk, 4},
  };
  for (const auto& c : kCases) {
    Bytes output;
    EXPECT_EQ(Decode(c.stream, output), c.expected) << c.name;
    EXPECT_TRUE(output.empty()) << c.name;
    // For an invalid header only the result and the empty output are checked; the 0 in those rows
    // is a filler.
    if (c.expected == ExplodeResult::kOk || c.expected == ExplodeResult::kTruncated) {
      EXPECT_EQ(work_->stream_bytes(), c.stream_bytes) << c.name;
    }
  }
}

TEST_F(ExplodeTest, CopiesOfEveryLengthAndDistanceRepeatLikeAByteWiseCopy) {
  // Random token sequences over all length and distance codes; the expected output is built
  // byte by byte, as the format defines a copy.
  std::mt19937 random(11);
  for (const unsigned dictionary_code : {4u, 5u, 6u}) {
    for (const unsigned mode : {0u, 1u}) {
      StreamBuilder builder(mode, dictionary_code);
      Bytes expected;
      // Codes 4, 5 and 6 give 1024, 2048 and 4096 bytes.
      const unsigned max_distance = 1u << (dictionary_code + 6);
      while (expected.size() < 200000) {
        // The first token has to be a literal, as there is nothing yet to copy; later about one in
        // three is.
        if (expected.empty() || random() % 3 == 0) {
          const auto byte = static_cast<std::uint8_t>(random());
          builder.Literal(byte);
          expected.push_back(byte);
          continue;
        }
        // Half of the lengths fall in 2 to 17, the other half in the full range of 2 to 518, so
        // short copies are not crowded out by long ones.
        const unsigned length = random() % 2 == 0 ? 2 + random() % 16 : 2 + random() % 517;
        // A copy of two bytes has a shorter distance range than the others, whatever the
        // dictionary.
        const unsigned reach = length == 2 ? 256 : max_distance;
        // Half of the distances are 1 to 9, where source and destination usually overlap; the rest
        // reach back over the output, as far as the format allows.
        const unsigned distance =
            1 + (random() % 2 == 0 ? random() % 9 : random() % std::min<std::size_t>(reach, expected.size()));
        // The short distances ignore how much output exists, so a 9 drawn after four bytes is
        // dropped and a new token drawn.
        if (distance > expected.size()) continue;
        builder.Copy(length, distance);
        // The size grows with each byte, so the source moves along and can run into bytes this
        // same copy has just added: distance 1 repeats the last byte throughout.
        for (unsigned i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
      }
      const Bytes stream = builder.End().Bytes();
      Bytes output;
      ASSERT_EQ(Decode(stream, output), ExplodeResult::kOk)
          << "mode " << mode << " dictionary " << dictionary_code;
      EXPECT_EQ(output, expected) << "mode " << mode << " dictionary " << dictionary_code;
      EXPECT_EQ(work_->stream_bytes(), stream.size());
    }
  }
}

TEST_F(ExplodeTest, CopiesThatStartAtTheEndOfABlockStayInTheWindow) {
  // A copy may start on the last bytes of an output block and run, in whole words, past it: what
  // it writes there must not reach the input still to decode. Input read one byte at a time keeps
  // the unread bytes at the front of the input buffer, right behind the window.
  static const struct {
    // The pairs mix the longest copies with far, near and overlapping sources. The greatest
    // distance, 4000, is still below the 4076 bytes present at the earliest start, so each source
    // exists.
    unsigned length;
    unsigned distance;
  } kCopies[] = {{518, 16}, {518, 4000}, {517, 9}, {518, 3}, {17, 300}, {2, 200}};
  for (const std::size_t block_end : {std::size_t{4096}, std::size_t{2 * 4096}}) {
    for (std::size_t before = 1; before <= 20; ++before) {
      for (const auto& copy : kCopies) {
        StreamBuilder builder(0, 6);
        Bytes expected;
        // Writes block_end - before literals: with 4096 and 1 that is 4095, so the copy starts on
        // the last byte of the block.
        for (std::size_t i = 0; i + before < block_end; ++i) {
          // As a byte, i * 7 alone would repeat every 256 positions; the slow i / 251 term shifts
          // the pattern, so that a copy from a wrong distance shows.
          const auto byte = static_cast<std::uint8_t>(i * 7 + i / 251);
          builder.Literal(byte);
          expected.push_back(byte);
        }
        builder.Copy(copy.length, copy.distance);
        for (unsigned i = 0; i < copy.length; ++i)
          expected.push_back(expected[expected.size() - copy.distance]);
        // These literals are the input that a copy running too far would overwrite. Their 40
        // values all differ, so a damaged or displaced byte is seen in the comparison.
        for (int i = 0; i < 40; ++i) {
          builder.Literal(static_cast<std::uint8_t>(0xF0 ^ i));
          expected.push_back(static_cast<std::uint8_t>(0xF0 ^ i));
        }
        const Bytes stream = builder.End().Bytes();
        ChunkedStreams streams{stream, 1};
        ASSERT_EQ(codec::Explode(ReadChunk, WriteBlock, *work_, &streams), ExplodeResult::kOk)
            << block_end << " " << before << " " << copy.length << "/" << copy.distance;
        ASSERT_EQ(streams.output, expected)
            << block_end << " " << before << " " << copy.length << "/" << copy.distance;
      }
    }
  }
}

TEST_F(ExplodeTest, ACopyAfterLiteralsThatCrossABlockEndStaysInTheWindow) {
  // One or two binary literals and the copy after them are decoded as one step, so a copy may
  // start a little past the end of the block it began in. A first copy of 2 to 5 bytes moves
  // where the steps of the literal run before the long copy fall; the literals after it are
  // bytes still to read when it ends.
  for (const std::size_t block_end : {std::size_t{4096}, std::size_t{2 * 4096}}) {
    // With the copy start fixed, each extra byte here takes one literal away: for a start at 4096,
    // a first copy of 2 leaves 4093 literals and one of 3 leaves 4092. The odd and even counts
    // make steps of two literals end on different sides of the boundary.
    for (unsigned first_copy = 2; first_copy <= 5; ++first_copy) {
      // Covers starts from two bytes before the block end to three bytes after it.
      for (std::size_t copy_start = block_end - 2; copy_start <= block_end + 3; ++copy_start) {
        for (const unsigned distance : {16u, 4000u, 3u}) {
          StreamBuilder builder(0, 6);
          builder.Literal(0x5A).Copy(first_copy, 1);
          // The literal and its repeats at distance 1 are all the same byte.
          Bytes expected(1 + first_copy, 0x5A);
          const auto add_literal = [&](std::uint8_t byte) {
            builder.Literal(byte);
            expected.push_back(byte);
          };
          while (expected.size() < copy_start) {
            add_literal(static_cast<std::uint8_t>(expected.size() * 13 + expected.size() / 241));
          }
          builder.Copy(codec::format::kMaxCopy, distance);
          // Each pass takes its source relative to the grown output, which gives the overlapping
          // result for distances 3 and 16.
          while (expected.size() < copy_start + codec::format::kMaxCopy) {
            expected.push_back(expected[expected.size() - distance]);
          }
          while (expected.size() < copy_start + codec::format::kMaxCopy + 40) add_literal(0xA5);
          const Bytes stream = builder.End().Bytes();
          ChunkedStreams streams{stream, 1};
          const codec::ExplodeResult result = codec::Explode(ReadChunk, WriteBlock, *work_, &streams);
          ASSERT_TRUE(result == ExplodeResult::kOk && streams.output == expected)
              << block_end << " " << first_copy << " " << copy_start << " " << distance;
        }
      }
    }
  }
}

TEST_F(ExplodeTest, ACopyFromBeforeTheOutputFailsAfterDeliveringWhatCameBefore) {
  static const struct {
    const char* name;
    unsigned literals;
    unsigned length;
    unsigned distance;
  } kCases[] = {
      {"first token", 0, 3, 1},
      {"one byte back of two", 1, 2, 2},
      {"far back", 3, 10, 4096},
      {"just past the start", 100, 5, 101},
  };
  // Each distance exceeds the number of literals before it, by a single byte in three of the rows.
  // The 'z' after the bad copy must not come out: the output is exactly the literals, so the
  // failed copy adds nothing either.
  for (const auto& c : kCases) {
    StreamBuilder builder(0, 6);
    for (unsigned i = 0; i < c.literals; ++i) builder.Literal(static_cast<std::uint8_t>('a' + i % 26));
    const Bytes stream = builder.Copy(c.length, c.distance).Literal('z').End().Bytes();
    Bytes output;
    EXPECT_EQ(Decode(stream, output), ExplodeResult::kBadDistance) << c.name;
    EXPECT_EQ(output.size(), c.literals) << c.name;
  }
  // The same distance once enough output exists is fine.
  StreamBuilder builder(0, 6);
  // One literal more than in the last row above makes distance 101 reach the very first byte, the
  // furthest valid source; 101 + 5 gives the 106 bytes expected.
  for (int i = 0; i < 101; ++i) builder.Literal('q');
  Bytes output;
  EXPECT_EQ(Decode(builder.Copy(5, 101).End().Bytes(), output), ExplodeResult::kOk);
  EXPECT_EQ(output, Bytes(106, 'q'));
}

TEST_F(ExplodeTest, EveryCutOfAStreamIsTruncatedAndDeliversOnlyGoodBytes) {
  auto encoder = std::make_unique<codec::ImplodeWorkArea>();
  const Bytes original = codec_samples::ProseText(20000, 3);
  for (const auto mode : {codec::LiteralMode::kBinary, codec::LiteralMode::kAscii}) {
    const Bytes stream = codec::ImplodeBuffer(original, mode, codec::DictionarySize::k2048, *encoder);
    // Starts with no input at all and stops one byte short of the whole stream, where only the
    // tail of the end code is lost.
    for (std::size_t cut = 0; cut < stream.size(); ++cut) {
      const Bytes prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
      Bytes output;
      ASSERT_EQ(Decode(prefix, output), ExplodeResult::kTruncated) << "cut at " << cut;
      // Has to come before the comparison below, which reads as many bytes of original as output
      // holds.
      ASSERT_LE(output.size(), original.size());
      ASSERT_TRUE(std::equal(output.begin(), output.end(), original.begin())) << "cut at " << cut;
    }
  }
}

TEST_F(ExplodeTest, ReadsOfAnySizeGiveTheSameOutputInFewBlocks) {
  auto encoder = std::make_unique<codec::ImplodeWorkArea>();
  const Bytes original = codec_samples::ProgramText(300000, 8);
  const Bytes stream =
      codec::ImplodeBuffer(original, codec::LiteralMode::kAscii, codec::DictionarySize::k4096, *encoder);
  for (const std::size_t chunk :
       {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{4096}, stream.size()}) {
    // Built anew for each size, since the read position, the output and the counters carry over
    // between calls.
    ChunkedStreams streams{stream, chunk};
    ASSERT_EQ(codec::Explode(ReadChunk, WriteBlock, *work_, &streams), ExplodeResult::kOk)
        << "chunk " << chunk;
    EXPECT_EQ(streams.output, original) << "chunk " << chunk;
    EXPECT_EQ(work_->stream_bytes(), stream.size()) << "chunk " << chunk;
    // Output goes out in blocks of the window, not piece by piece.
    for (std::size_t i = 0; i + 1 < streams.blocks.size(); ++i) {
      // The last block is left out because it holds whatever remains and may be shorter.
      EXPECT_GE(streams.blocks[i], codec::ExplodeWorkArea::kBlockBytes) << "chunk " << chunk;
    }
    // The end of the input is asked for once, not again and again.
    EXPECT_LE(streams.reads, stream.size() / std::min(chunk, codec::ExplodeWorkArea::kInputBytes) + 2);
  }
}

TEST_F(ExplodeTest, ARefusedWriteStopsTheDecoder) {
  const Bytes stream = StreamBuilder(0, 4)
                           .Literal('x')
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .Copy(518, 1)
                           .End()
                           .Bytes();
  // The stream expands to 1 + 16 * 518 = 8289 bytes, more than one block, so after the first is
  // taken a second is offered and refused.
  ChunkedStreams streams{stream, stream.size()};
  streams.refuse_after_blocks = 1;
  EXPECT_EQ(codec::Explode(ReadChunk, WriteBlock, *work_, &streams), ExplodeResult::kWriteRefused);
  EXPECT_EQ(streams.blocks.size(), 1u);

  // A limit on the output stops a stream that would go on expanding.
  Bytes output;
  // 5000 lies below the 8289 bytes of the full output, so the limit is met partway and reported
  // like a refused write.
  EXPECT_EQ(codec::ExplodeBuffer(stream, output, *work_, 5000), ExplodeResult::kWriteRefused);
  EXPECT_LE(output.size(), 5000u);
}

TEST_F(ExplodeTest, ArbitraryBytesEndInBoundedTimeWithBoundedOutput) {
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    Bytes stream(2 + random() % 600);
    for (auto& byte : stream) byte = static_cast<std::uint8_t>(random());
    // A valid mode and dictionary code are forced in, as random ones would nearly always be
    // rejected at the header and leave the token decoding untried.
    stream[0] = static_cast<std::uint8_t>(random() % 2);
    stream[1] = static_cast<std::uint8_t>(4 + random() % 3);
    Bytes output;
    const ExplodeResult result = Decode(stream, output);
    // Any other result may come from noise, but Decode sets no output limit, so nothing should
    // refuse a write.
    EXPECT_NE(result, ExplodeResult::kWriteRefused);
    EXPECT_LE(work_->stream_bytes(), stream.size());
    // A copy of 518 bytes costs at least 22 bits.
    EXPECT_LE(output.size(), stream.size() * 8 / 22 * 518 + 518);
  }
}

}  // namespace
