// The codec against StormLib, side by side in one run. For every corpus file, literal mode and
// dictionary:
//   Explode/...  both decoders on the same stream (ours): counter speedup = StormLib's time / ours
//   Implode/...  both encoders on the same input: size_ratio = our stream / StormLib's, speedup
// and Memory/... the heap a streaming call allocates and the work area it uses, for growing inputs.
//
// Run: cmake --preset bench && cmake --build --preset bench && build-bench/bench/codec/codec_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/codec/heap_counter.h"
#include "codec/buffer_codec.h"
#include "codec/explode.h"
#include "codec/implode.h"
#include "tests/codec/sample_corpus.h"
#include "tests/codec/stormlib_reference.h"

namespace {

using codec::DictionarySize;
using codec::LiteralMode;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// One mebibyte, 1,048,576 bytes. It is the size asked of the generated corpus and the cap on each
// header; the executable may take twice that.
constexpr std::size_t kSampleBytes = 1 << 20;

// A file that cannot be opened gives an empty result, not an error, because the iterators over a
// failed stream are equal from the start. The whole file is read before the cut to `limit`, so the
// limit bounds the result and not the reading.
Bytes ReadHostFile(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

// The generated corpus, and two files of real data that every build has: this program's own
// machine code and the C library's headers.
std::vector<codec_samples::Sample> BenchCorpus() {
  std::vector<codec_samples::Sample> corpus;
  for (auto& sample : codec_samples::SampleCorpus(kSampleBytes)) {
    // This also keeps empty samples out, for which the packed percentage in BenchImplode would
    // divide by zero.
    if (sample.bytes.size() >= 1024) corpus.push_back(std::move(sample));
  }
  corpus.push_back({"elf-executable", ReadHostFile("/proc/self/exe", 2 * kSampleBytes)});
  Bytes headers;
  for (const char* header : {"/usr/include/stdlib.h", "/usr/include/stdio.h", "/usr/include/string.h",
                             "/usr/include/unistd.h", "/usr/include/math.h", "/usr/include/signal.h",
                             "/usr/include/fcntl.h", "/usr/include/wchar.h", "/usr/include/time.h"}) {
    const Bytes bytes = ReadHostFile(header, kSampleBytes);
    // The headers are joined into one sample; a header missing on this host adds nothing to it.
    headers.insert(headers.end(), bytes.begin(), bytes.end());
  }
  corpus.push_back({"c-headers", headers});
  return corpus;
}

// Callbacks that read from memory and only count the output, for both sides alike.
struct MemoryStreams {
  // Held by reference: the input must outlive the streams. The position only moves forward, so
  // each run needs a new MemoryStreams to start at the first byte.
  const Bytes& input;
  std::size_t position = 0;
  std::uint64_t output_bytes = 0;
};

// Hands out the input in pieces and returns 0 once it is used up. For 10,000 bytes and a buffer of
// 4,096 the calls return 4,096, 4,096, 1,808 and then 0. The position never passes the input's
// size, so the subtraction cannot wrap.
std::size_t ReadMemory(std::uint8_t* buffer, std::size_t size, void* context) {
  auto& streams = *static_cast<MemoryStreams*>(context);
  const std::size_t count = std::min(size, streams.input.size() - streams.position);
  std::memcpy(buffer, streams.input.data() + streams.position, count);
  streams.position += count;
  return count;
}

// Returns true for every block and drops the bytes, so no time goes into storing output and the
// callers learn only its length.
bool CountOutput(const std::uint8_t*, std::size_t size, void* context) {
  static_cast<MemoryStreams*>(context)->output_bytes += size;
  return true;
}

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// Both times are totals over all iterations, which is why the bytes are multiplied by the
// iterations while the speedup needs no scaling. With 1,048,576 bytes, 100 iterations, 0.5 s for
// ours and 1 s for StormLib, the speedup is 2 and the rates are about 209.7 and 104.9 MB/s, a
// megabyte being 1e6 bytes here.
void SetSpeeds(benchmark::State& state, std::size_t bytes, double ours_seconds, double stormlib_seconds) {
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["speedup"] = stormlib_seconds / ours_seconds;
  state.counters["ours_MBps"] = static_cast<double>(bytes) * iterations / ours_seconds / 1e6;
  state.counters["stormlib_MBps"] = static_cast<double>(bytes) * iterations / stormlib_seconds / 1e6;
}

void BenchExplode(benchmark::State& state, const Bytes& original, LiteralMode mode,
                  DictionarySize dictionary) {
  // The stream is encoded once and the work area allocated once, both before the loop, so neither
  // is part of a measured time.
  auto encoder = std::make_unique<codec::ImplodeWorkArea>();
  const Bytes stream = codec::ImplodeBuffer(original, mode, dictionary, *encoder);
  auto work = std::make_unique<codec::ExplodeWorkArea>();
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    MemoryStreams streams{stream};
    const codec::ExplodeResult result = codec::Explode(ReadMemory, CountOutput, *work, &streams);
    // One clock reading ends our interval and starts StormLib's; nothing may be put between the
    // two calls without being charged to one of them.
    const auto middle = Clock::now();
    std::uint64_t stormlib_bytes = 0;
    const unsigned stormlib_result = stormlib::ExplodeCounting(stream, stormlib_bytes);
    const auto end = Clock::now();
    // Checked after the last clock reading, so the comparison costs neither side time. Both
    // lengths must equal the original's; otherwise the benchmark stops with an error and sets no
    // counters.
    if (result != codec::ExplodeResult::kOk || streams.output_bytes != original.size() ||
        stormlib_result != 0 || stormlib_bytes != original.size()) {
      state.SkipWithError("a decoder failed");
      return;
    }
    ours += Seconds(middle - start);
    theirs += Seconds(end - middle);
    // Only our time is reported as the iteration's, through UseManualTime in main. StormLib's time
    // shows up in the counters alone.
    state.SetIterationTime(Seconds(middle - start));
  }
  SetSpeeds(state, original.size(), ours, theirs);
  // Throughput is counted in decoded bytes, not in bytes of the compressed stream.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * original.size()));
}

void BenchImplode(benchmark::State& state, const Bytes& original, LiteralMode mode,
                  DictionarySize dictionary) {
  auto work = std::make_unique<codec::ImplodeWorkArea>();
  double ours = 0;
  double theirs = 0;
  std::uint64_t our_bytes = 0;
  std::size_t stormlib_bytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    MemoryStreams streams{original};
    codec::Implode(ReadMemory, CountOutput, *work, &streams, mode, dictionary);
    const auto middle = Clock::now();
    stormlib_bytes = stormlib::Implode(original, mode, dictionary).size();
    const auto end = Clock::now();
    // Overwritten, not added up: every iteration encodes the same input, and the ratios below need
    // the size of a single stream.
    our_bytes = streams.output_bytes;
    ours += Seconds(middle - start);
    theirs += Seconds(end - middle);
    state.SetIterationTime(Seconds(middle - start));
  }
  SetSpeeds(state, original.size(), ours, theirs);
  // Below 1 our stream is the smaller one: 500,000 bytes against 505,000 gives about 0.99.
  state.counters["size_ratio"] = static_cast<double>(our_bytes) / static_cast<double>(stormlib_bytes);
  state.counters["ours_packed%"] =
      100.0 * static_cast<double>(our_bytes) / static_cast<double>(original.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * original.size()));
}

// The input, the stream and both work areas are allocated before the first reset, so they belong
// to the starting level and not to the measured heap. The work area's size is reported as a
// counter of its own.
void BenchMemory(benchmark::State& state, bool decode) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const Bytes input = codec_samples::ProseText(size, 77);
  auto encoder = std::make_unique<codec::ImplodeWorkArea>();
  const Bytes stream = codec::ImplodeBuffer(input, LiteralMode::kAscii, DictionarySize::k4096, *encoder);
  auto decoder = std::make_unique<codec::ExplodeWorkArea>();
  std::size_t heap = 0;
  for (auto _ : state) {
    // The reset must come before the call under test, or a higher peak from earlier work would be
    // taken for this call's. It sets the peak to the present use, so the peak cannot be below
    // `before` and the unsigned difference cannot wrap.
    codec_bench::ResetHeapPeak();
    const std::size_t before = codec_bench::HeapInUse();
    if (decode) {
      MemoryStreams streams{stream};
      codec::Explode(ReadMemory, CountOutput, *decoder, &streams);
    } else {
      MemoryStreams streams{input};
      codec::Implode(ReadMemory, CountOutput, *encoder, &streams, LiteralMode::kAscii, DictionarySize::k4096);
    }
    // With 3,000,000 bytes in use before and a peak of 3,004,096, the call needed 4,096 at once.
    // The largest figure of all iterations is kept.
    heap = std::max(heap, codec_bench::HeapPeak() - before);
  }
  state.counters["heap_bytes"] = static_cast<double>(heap);
  state.counters["work_area_bytes"] =
      static_cast<double>(decode ? sizeof(codec::ExplodeWorkArea) : sizeof(codec::ImplodeWorkArea));
  // Counts the bytes read by the call: the compressed stream when decoding, unlike BenchExplode,
  // and the plain text when encoding.
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * (decode ? stream.size() : input.size())));
}

const char* ModeName(LiteralMode mode) {
  return mode == LiteralMode::kBinary ? "binary" : "ascii";
}

}  // namespace

// The benchmarks are registered at run time because their names and number depend on the corpus.
// That has to be done before RunSpecifiedBenchmarks.
int main(int argc, char** argv) {
  // The samples live for the whole run; the benchmarks refer to them.
  static const std::vector<codec_samples::Sample> corpus = BenchCorpus();
  for (const auto& sample : corpus) {
    for (const LiteralMode mode : {LiteralMode::kBinary, LiteralMode::kAscii}) {
      for (const DictionarySize dictionary :
           {DictionarySize::k1024, DictionarySize::k2048, DictionarySize::k4096}) {
        const std::string suffix =
            sample.name + "/" + ModeName(mode) + "/" + std::to_string(static_cast<int>(dictionary));
        // std::cref keeps the sample from being copied into the registered benchmark, which is
        // valid because the corpus is static. The mode and the dictionary are passed by value,
        // since the loop variables are gone when the benchmarks run. The library keeps its own
        // copy of the name, so the temporary string may end here.
        benchmark::RegisterBenchmark(("Explode/" + suffix).c_str(), BenchExplode, std::cref(sample.bytes),
                                     mode, dictionary)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Implode/" + suffix).c_str(), BenchImplode, std::cref(sample.bytes),
                                     mode, dictionary)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  // Sizes of 64 KB, 1 MB and 16 MB let the heap counter show whether memory grows with the input.
  // Without UseManualTime, the library times the whole loop body here.
  for (const bool decode : {true, false}) {
    benchmark::RegisterBenchmark(decode ? "Memory/explode" : "Memory/implode", BenchMemory, decode)
        ->Arg(64 << 10)
        ->Arg(1 << 20)
        ->Arg(16 << 20)
        ->Unit(benchmark::kMillisecond);
  }
  // Takes the library's own flags out of the arguments, so whatever is left is unknown and ends
  // the program with status 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
