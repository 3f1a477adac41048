// A whole installation, run as the install program does it (headless, on an emulated machine over
// host folders), against extracting the same files with the host's tools: a distribution whose
// payload stores a few thousand files against `tar -x`, and one whose payload holds them imploded
// in a shrink archive against `unzip` of the files deflated; and the stored payload installed into
// a FAT16 disk image against `mcopy -s` of the same files into a fresh image of the same size.
// Each run is a child process, timed
// from start to exit; its peak resident memory comes from the kernel. Two payload sizes show that
// the installer's memory does not grow with the payload.
//
// The data is generated at start in a temporary folder (needs tar, zip, unzip, mtools and
// dosfstools: apt-get install -y unzip zip mtools dosfstools).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/mkdist/distribution_writer.h"
#include "tools/shr/commands.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kDirectories = 30;
constexpr std::size_t kMinFileBytes = 8 << 10;
constexpr std::size_t kFileBytesSpread = 56 << 10;
constexpr int kImageKilobytes = 256 << 10;  // FAT16 with 4 KB clusters

// Text-like contents (words, numbers, line ends), as most installed files are.
std::string FileContents(std::uint32_t seed, std::size_t size) {
  static const char* const kWords[] = {
      "install", "the",    "program", "file",   "disk",   "setup",  "data",   "system", "value",   "return",
      "struct",  "define", "buffer",  "window", "screen", "memory", "driver", "table",  "version", "copy"};
  std::string text;
  text.reserve(size + 16);
  std::uint32_t state = seed * 2654435761u + 1;
  while (text.size() < size) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    if (state % 11 == 0) {
      text += std::to_string(state % 100000);
    } else {
      text += kWords[state % 20];
    }
    text += (state % 13 == 0) ? "\r\n" : " ";
  }
  text.resize(size);
  return text;
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string DosName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "D%02d\\F%04d.DAT", index % kDirectories, index);
  return name;
}

// Runs a host program, waiting for it: its wall-clock time and its peak resident memory. The
// kernel's figure for a waited-for child also counts the parent it was spawned from, so the peak
// is read from the child's own VmHWM while it runs (a high-water mark, so the last look before
// the exit misses at most the last half millisecond).
struct ChildRun {
  bool ok = false;
  double seconds = 0;
  long peak_rss_kb = 0;
};

long HighWaterKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

ChildRun RunChild(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ChildRun run;
  if (spawned != 0) return run;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    run.peak_rss_kb = std::max(run.peak_rss_kb, HighWaterKb(pid));
    usleep(500);
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Everything one payload size needs, made once.
struct Dataset {
  int files = 0;
  std::uint64_t bytes = 0;
  std::string folder;
  std::string stored_disk;    // holds INSTALL.EXE with the files as payload entries
  std::string imploded_disk;  // holds INSTALL.EXE with DATA.SHR in its payload
  std::string tar;
  std::string zip;
  std::string destination;
  std::string image;  // the FAT16 destination
  std::string keys;

  explicit Dataset(int count) : files(count) {
    std::string pattern = (fs::temp_directory_path() / "install-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    const std::string tree = folder + "/tree";
    stored_disk = folder + "/stored";
    imploded_disk = folder + "/imploded";
    destination = folder + "/C";
    image = folder + "/C.img";
    keys = folder + "/keys";
    WriteHostFile(keys, "");
    fs::create_directories(stored_disk);
    fs::create_directories(imploded_disk);

    const std::string header =
        "DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\nUNINSTALL: yes\nOVERWRITEFILE: YES\n";
    std::string stored_script = header;
    std::vector<mkdist::PlannedEntry> stored_entries(1);
    for (int i = 0; i < files; ++i) {
      const std::string contents =
          FileContents(static_cast<std::uint32_t>(i), kMinFileBytes + (i * 7919u) % kFileBytesSpread);
      bytes += contents.size();
      const std::string dos = DosName(i);
      std::string host = dos;
      host[3] = '/';
      WriteHostFile(tree + "/" + host, contents);
      mkdist::PlannedEntry entry;
      entry.info.name = dos.substr(4);
      entry.info.attributes = 0x20;
      entry.info.stamp = {0x1C21, 0x6000};
      entry.host_path = tree + "/" + host;
      stored_entries.push_back(entry);
      stored_script += "FILE: " + dos + "\n";
    }
    // The shrink archive of the whole tree, as shr create packs it (binary literals, 4 KB window).
    shr::CreateOptions packing;
    packing.archive = folder + "/DATA.SHR";
    packing.base = tree;
    packing.inputs = {"."};
    packing.mode = shr::ModeChoice::kBinary;
    std::ostringstream shr_output;
    if (shr::Create(packing, {shr_output, shr_output, false}) != 0) std::abort();
    stored_script += "PROGRESSBAR: " + std::to_string(bytes) + "\n";
    WriteHostFile(folder + "/stored.cfg", stored_script);
    stored_entries[0].info.name = "INSTALL.CFG";
    stored_entries[0].host_path = folder + "/stored.cfg";
    WriteHostFile(folder + "/imploded.cfg",
                  header + "FILE: DATA.SHR\nPROGRESSBAR: " + std::to_string(bytes) + "\n");
    std::vector<mkdist::PlannedEntry> imploded_entries(2);
    imploded_entries[0].info.name = "INSTALL.CFG";
    imploded_entries[0].host_path = folder + "/imploded.cfg";
    imploded_entries[1].info.name = "DATA.SHR";
    imploded_entries[1].host_path = folder + "/DATA.SHR";

    const std::string image = folder + "/image";
    WriteHostFile(image, "MZ");
    mkdist::SilentProgress progress;
    if (!mkdist::WriteDistribution(stored_disk + "/INSTALL.EXE", image, stored_entries, progress).ok() ||
        !mkdist::WriteDistribution(imploded_disk + "/INSTALL.EXE", image, imploded_entries, progress).ok()) {
      std::abort();
    }
    tar = folder + "/data.tar";
    zip = folder + "/data.zip";
    const std::string in_tree = "cd '" + tree + "' && ";
    if (std::system((in_tree + "tar -cf '" + tar + "' .").c_str()) != 0 ||
        std::system((in_tree + "zip -qr '" + zip + "' .").c_str()) != 0) {
      std::abort();
    }
  }
  ~Dataset() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  void FreshDestination() const {
    std::error_code ignored;
    fs::remove_all(destination, ignored);
    fs::create_directories(destination);
  }

  // A freshly formatted image with the folder APP, as both contenders find it.
  void FreshImage() const {
    fs::remove(image);
    const std::string made = "mkfs.fat -C -F 16 '" + image + "' " + std::to_string(kImageKilobytes) +
                             " >/dev/null && mmd -i '" + image + "' ::/APP";
    if (std::system(made.c_str()) != 0) std::abort();
  }

  // How many files the image holds below APP (the install log aside).
  int InstalledOnImage() const {
    std::FILE* listing = popen(("mdir -b -/ -i '" + image + "' ::/APP").c_str(), "r");
    int count = 0;
    char line[512];
    while (std::fgets(line, sizeof line, listing) != nullptr) {
      const std::string name = line;
      if (name.find(".DAT") != std::string::npos) ++count;
    }
    pclose(listing);
    return count;
  }

  // What the destination holds: files and bytes (the install log aside).
  std::pair<int, std::uint64_t> Installed() const {
    int count = 0;
    std::uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(destination)) {
      if (!entry.is_regular_file() || entry.path().filename() == "INSTALL.LOG") continue;
      ++count;
      total += entry.file_size();
    }
    return {count, total};
  }
};

const Dataset& DatasetOf(int files) {
  static std::map<int, std::unique_ptr<Dataset>> datasets;
  std::unique_ptr<Dataset>& dataset = datasets[files];
  if (!dataset) dataset = std::make_unique<Dataset>(files);
  return *dataset;
}

// The install program from the disk into the destination (a folder, or an image).
std::vector<std::string> InstallCommand(const Dataset& data, const std::string& disk,
                                        const std::string& destination) {
  return {INSTALL_PROGRAM, "--drive",         "A=" + disk, "--drive", "C=" + destination,
          "--program",     "A:\\INSTALL.EXE", "--keys",    data.keys};
}

enum class Target { kFolder, kImage };

template <typename Command>
void Measure(benchmark::State& state, Command command, Target target = Target::kFolder) {
  const Dataset& data = DatasetOf(static_cast<int>(state.range(0)));
  long peak_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (target == Target::kImage) {
      data.FreshImage();
    } else {
      data.FreshDestination();
    }
    state.ResumeTiming();
    const ChildRun run = RunChild(command(data));
    if (!run.ok) {
      state.SkipWithError("the command failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    peak_kb = std::max(peak_kb, run.peak_rss_kb);
  }
  if (target == Target::kImage) {
    if (data.InstalledOnImage() != data.files) state.SkipWithError("the image does not hold every file");
  } else if (data.Installed() != std::pair<int, std::uint64_t>{data.files, data.bytes}) {
    state.SkipWithError("the destination does not hold every file");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.bytes));
  state.counters["files"] = data.files;
  state.counters["payload_MB"] = static_cast<double>(data.bytes) / (1 << 20);
  state.counters["peak_rss_MB"] = static_cast<double>(peak_kb) / 1024;
}

void BM_InstallStored(benchmark::State& state) {
  Measure(state, [](const Dataset& d) { return InstallCommand(d, d.stored_disk, d.destination); });
}
void BM_TarExtract(benchmark::State& state) {
  Measure(state, [](const Dataset& d) {
    return std::vector<std::string>{"tar", "-xf", d.tar, "-C", d.destination};
  });
}
void BM_InstallImploded(benchmark::State& state) {
  Measure(state, [](const Dataset& d) { return InstallCommand(d, d.imploded_disk, d.destination); });
}
void BM_UnzipExtract(benchmark::State& state) {
  Measure(state, [](const Dataset& d) {
    return std::vector<std::string>{"unzip", "-q", d.zip, "-d", d.destination};
  });
}

void BM_InstallStoredIntoImage(benchmark::State& state) {
  Measure(
      state, [](const Dataset& d) { return InstallCommand(d, d.stored_disk, d.image); }, Target::kImage);
}
void BM_McopyIntoImage(benchmark::State& state) {
  Measure(
      state,
      [](const Dataset& d) {
        std::vector<std::string> command = {"mcopy", "-s", "-i", d.image};
        for (int i = 0; i < kDirectories; ++i)
          command.push_back(d.folder + "/tree/" + DosName(i).substr(0, 3));
        command.push_back("::/APP");
        return command;
      },
      Target::kImage);
}

// 750 files (about 27 MB) and 3000 files (about 107 MB).
#define SIZES ->Arg(750)->Arg(3000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_InstallStored) SIZES;
BENCHMARK(BM_TarExtract) SIZES;
BENCHMARK(BM_InstallImploded) SIZES;
BENCHMARK(BM_UnzipExtract) SIZES;
BENCHMARK(BM_InstallStoredIntoImage) SIZES;
BENCHMARK(BM_McopyIntoImage) SIZES;

}  // namespace
