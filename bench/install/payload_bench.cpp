// Reading installation sources through SourceFile against reading the same bytes with stdio: a
// 100 MB payload entry in 32 KB reads, and a script line by line (the script reader's pattern of
// 161-byte lines, one byte per ReadSource call underneath).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "install/installer.h"
#include "install/payload.h"
#include "platform/machine/machine.h"
#include "tools/mkdist/distribution_writer.h"

namespace {

// Must stay a multiple of the 1 MB chunk that BenchFiles writes, or the file would come out longer
// than this and the length checks would fail.
constexpr std::size_t kEntryBytes = 100u << 20;
constexpr std::size_t kChunkBytes = 32u << 10;
constexpr int kScriptLines = 5000;

// The files of every benchmark, written once in a temporary folder that is removed at exit.
struct BenchFiles {
  std::string folder;
  std::string distribution;  // the host path of A:\SETUP.EXE
  std::string big_entry;     // the host file behind the 100 MB entry
  std::string script;        // the host file behind SETUP.CFG
  // Where the data of BIG.BIN starts inside the distribution, so that BM_EntryStdio can read the
  // same bytes without the installer.
  std::uint32_t big_data_offset = 0;

  BenchFiles() {
    std::string pattern = "/tmp/payload-bench-XXXXXX";
    // mkdtemp fills in the X characters in place, so the folder's name is taken from the pattern
    // only after the call.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    distribution = folder + "/SETUP.EXE";
    big_entry = folder + "/BIG.BIN";
    script = folder + "/SETUP.CFG";
    std::FILE* out = std::fopen(big_entry.c_str(), "wb");
    std::vector<char> chunk(1 << 20);
    // The product is cut to 8 bits: index 2 gives 262, stored as 6. As 131 is odd, each run of 256
    // bytes holds every value once.
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131);
    for (std::size_t written = 0; written < kEntryBytes; written += chunk.size()) {
      std::fwrite(chunk.data(), 1, chunk.size(), out);
    }
    std::fclose(out);
    out = std::fopen(script.c_str(), "wb");
    for (int line = 0; line < kScriptLines; ++line) {
      // A line is 73 bytes with its line end, or 74 when the group has two digits, well within the
      // 161-byte limit of the readers. A longer line could be split and spoil the line counts.
      std::fprintf(out, "FILE: \"PART%04d.SHR\", COMPRESSED, GROUP=%d  ; a line of a typical length\r\n",
                   line, line % 16);
    }
    // Taken before the file is closed, as the position after the last write is the script's size.
    // The 5,000 lines make 366,872 bytes, which puts the big entry's data at 2 + 276 + 366,872 +
    // 276 = 367,426.
    const auto script_bytes = static_cast<std::uint32_t>(std::ftell(out));
    std::fclose(out);
    const std::string image = folder + "/image";
    out = std::fopen(image.c_str(), "wb");
    std::fwrite("MZ", 1, 2, out);
    std::fclose(out);
    mkdist::PlannedEntry script_entry;
    script_entry.info.name = "SETUP.CFG";
    script_entry.host_path = script;
    mkdist::PlannedEntry big;
    big.info.name = "BIG.BIN";
    big.host_path = big_entry;
    mkdist::SilentProgress progress;
    // The script goes first and the big entry second; the offset below relies on that order.
    if (!mkdist::WriteDistribution(distribution, image, {script_entry, big}, progress).ok()) std::abort();
    unlink(image.c_str());
    // The image of 2 bytes, then each entry's 276-byte header and data.
    big_data_offset = 2 + 276 + script_bytes + 276;
  }
  // rmdir removes only an empty folder, so every file made in it has to be unlinked first.
  // BM_ScriptSourceFileDisk removes its own copy.
  ~BenchFiles() {
    unlink(distribution.c_str());
    unlink(big_entry.c_str());
    unlink(script.c_str());
    rmdir(folder.c_str());
  }
};

// Built on the first call and destroyed at normal exit, so all benchmarks share one set of files.
const BenchFiles& Files() {
  static const BenchFiles files;
  return files;
}

// A machine whose drive A: is the benchmark folder, with the installer started on A:\SETUP.EXE.
struct Run {
  // Declared before the installer, which is built on it: members are destroyed in reverse order,
  // so the installer goes first.
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<install::Installer> installer;
  Run() {
    platform::MachineConfig config;
    config.drives = {{'A', {{Files().folder, ""}}, true}};
    config.current_drive = 'A';
    machine = std::make_unique<platform::Machine>(config, platform::time::TimeMode::kVirtual);
    installer = std::make_unique<install::Installer>(*machine);
    install::RememberProgramPath(*installer, "A:\\SETUP.EXE");
  }
};

// The machine and the installer are set up outside the loop; opening the entry is part of each
// iteration.
void BM_EntrySourceFile(benchmark::State& state) {
  Run run;
  std::vector<std::uint8_t> buffer(kChunkBytes);
  for (auto _ : state) {
    auto file = install::OpenSource(*run.installer, "BIG.BIN");
    std::size_t total = 0;
    // Zero and negative results both end the loop; the total then tells a complete entry from one
    // cut short.
    for (int read; (read = install::ReadSource(*run.installer, *file, buffer)) > 0;)
      total += static_cast<std::size_t>(read);
    if (total != kEntryBytes) state.SkipWithError("short entry");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntryBytes));
}
BENCHMARK(BM_EntrySourceFile)->Unit(benchmark::kMillisecond);

void BM_EntryStdio(benchmark::State& state) {
  std::vector<char> buffer(kChunkBytes);
  for (auto _ : state) {
    std::FILE* file = std::fopen(Files().distribution.c_str(), "rb");
    std::fseek(file, Files().big_data_offset, SEEK_SET);
    std::size_t total = 0;
    while (total < kEntryBytes) {
      // Keeps the last read inside the entry. At the present sizes 3,200 full reads come out even
      // and nothing is shortened.
      const std::size_t want = std::min(buffer.size(), kEntryBytes - total);
      const std::size_t got = std::fread(buffer.data(), 1, want, file);
      // Without this, a file that ends early would keep the loop running forever.
      if (got == 0) break;
      total += got;
    }
    std::fclose(file);
    if (total != kEntryBytes) state.SkipWithError("short entry");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntryBytes));
}
BENCHMARK(BM_EntryStdio)->Unit(benchmark::kMillisecond);

// The name decides what is measured: a payload entry or a file on drive A:. The rate is given in
// lines, not bytes.
void ReadScriptLines(benchmark::State& state, const char* name) {
  Run run;
  for (auto _ : state) {
    auto file = install::OpenSource(*run.installer, name);
    int lines = 0;
    std::string line;
    while (install::ReadSourceLine(*run.installer, *file, 161, line)) ++lines;
    if (lines != kScriptLines) state.SkipWithError("wrong line count");
  }
  state.SetItemsProcessed(state.iterations() * kScriptLines);
}

void BM_ScriptSourceFilePayload(benchmark::State& state) {
  ReadScriptLines(state, "SETUP.CFG");
}
BENCHMARK(BM_ScriptSourceFilePayload)->Unit(benchmark::kMicrosecond);

// The same script as a disk file: a name the payload does not hold.
void BM_ScriptSourceFileDisk(benchmark::State& state) {
  // Placed in the folder that serves as drive A:, so the installer finds it as A:\DISK.CFG.
  // Copying and removing it lie outside the timed loop.
  const std::string copy = Files().folder + "/DISK.CFG";
  std::FILE* in = std::fopen(Files().script.c_str(), "rb");
  std::FILE* out = std::fopen(copy.c_str(), "wb");
  for (int c; (c = std::fgetc(in)) != EOF;) std::fputc(c, out);
  std::fclose(in);
  std::fclose(out);
  ReadScriptLines(state, "A:\\DISK.CFG");
  unlink(copy.c_str());
}
BENCHMARK(BM_ScriptSourceFileDisk)->Unit(benchmark::kMicrosecond);

void BM_ScriptStdio(benchmark::State& state) {
  // fgets stores at most 160 characters and a terminating zero here, so each call takes one whole
  // script line.
  char line[161];
  for (auto _ : state) {
    std::FILE* file = std::fopen(Files().script.c_str(), "rb");
    int lines = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) ++lines;
    std::fclose(file);
    if (lines != kScriptLines) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations() * kScriptLines);
}
BENCHMARK(BM_ScriptStdio)->Unit(benchmark::kMicrosecond);

}  // namespace
