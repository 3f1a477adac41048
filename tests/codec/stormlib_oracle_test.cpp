// Our codec against the independent implementation in StormLib, both ways.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codec/buffer_codec.h"
#include "tests/codec/sample_corpus.h"
#include "tests/codec/stormlib_reference.h"

namespace {

using codec::DictionarySize;
using codec::LiteralMode;
using Bytes = std::vector<std::uint8_t>;

// One combination of encoder parameters. Name() labels a failure with the mode and the dictionary
// enumerator's numeric value.
struct Setting {
  LiteralMode mode;
  DictionarySize dictionary;
  std::string Name() const {
    return std::string(mode == LiteralMode::kBinary ? "binary" : "ascii") + "/" +
           std::to_string(static_cast<int>(dictionary));
  }
};

// Two modes times three dictionary sizes, six settings in all.
std::vector<Setting> AllSettings() {
  std::vector<Setting> settings;
  for (const LiteralMode mode : {LiteralMode::kBinary, LiteralMode::kAscii}) {
    for (const DictionarySize dictionary :
         {DictionarySize::k1024, DictionarySize::k2048, DictionarySize::k4096}) {
      settings.push_back({mode, dictionary});
    }
  }
  return settings;
}

// GoogleTest builds a new fixture for each test, so the corpus and the work areas are made afresh.
// Within a test the same work area serves up to 48 streams (8 samples times 6 settings), so state
// left over from one stream can show up as a failure in a later one.
class StormLibOracleTest : public ::testing::Test {
 protected:
  const std::vector<codec_samples::Sample> corpus_ = codec_samples::SampleCorpus(100000);
  std::unique_ptr<codec::ImplodeWorkArea> encoder_ = std::make_unique<codec::ImplodeWorkArea>();
  std::unique_ptr<codec::ExplodeWorkArea> decoder_ = std::make_unique<codec::ExplodeWorkArea>();
};

TEST_F(StormLibOracleTest, StormLibDecodesOurStreams) {
  for (const auto& sample : corpus_) {
    for (const Setting& setting : AllSettings()) {
      const Bytes stream = codec::ImplodeBuffer(sample.bytes, setting.mode, setting.dictionary, *encoder_);
      // With nothing to decode, the length is what can be checked: two header bytes, and two more
      // for the end code.
      if (sample.bytes.empty()) {
        // StormLib refuses any stream of four bytes or fewer, the empty one included.
        EXPECT_EQ(stream.size(), 4u);
        continue;
      }
      const stormlib::Exploded decoded = stormlib::Explode(stream);
      // EXPECT rather than ASSERT lets the loops go on, so one run reports every sample and
      // setting that fails.
      EXPECT_EQ(decoded.result, 0u) << sample.name << " " << setting.Name();
      EXPECT_EQ(decoded.output, sample.bytes) << sample.name << " " << setting.Name();
    }
  }
}

TEST_F(StormLibOracleTest, WeDecodeStormLibsStreams) {
  for (const auto& sample : corpus_) {
    for (const Setting& setting : AllSettings()) {
      const Bytes stream = stormlib::Implode(sample.bytes, setting.mode, setting.dictionary);
      Bytes output;
      EXPECT_EQ(codec::ExplodeBuffer(stream, output, *decoder_), codec::ExplodeResult::kOk)
          << sample.name << " " << setting.Name();
      EXPECT_EQ(output, sample.bytes) << sample.name << " " << setting.Name();
      // The right output is not enough: the decoder must also have used up the stream exactly,
      // neither stopping early nor counting bytes past its end. The empty sample takes part here
      // too.
      EXPECT_EQ(decoder_->stream_bytes(), stream.size()) << sample.name << " " << setting.Name();
    }
  }
}

TEST_F(StormLibOracleTest, OurStreamsAreNoLongerThanStormLibs) {
  for (const auto& sample : corpus_) {
    for (const Setting& setting : AllSettings()) {
      const Bytes ours = codec::ImplodeBuffer(sample.bytes, setting.mode, setting.dictionary, *encoder_);
      const Bytes theirs = stormlib::Implode(sample.bytes, setting.mode, setting.dictionary);
      // The two encoders may choose different copies, so the streams are compared by size and not
      // byte for byte. The limit holds for each sample and setting by itself; a gain on one cannot
      // hide a loss on another.
      EXPECT_LE(ours.size(), theirs.size()) << sample.name << " " << setting.Name();
    }
  }
}

}  // namespace
