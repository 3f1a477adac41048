// A whole installation, run as the install program does it (headless, on an emulated machine over
// host folders or a disk image), side by side with extracting the same files by the host's tools:
//   Stored/N     the payload stores N files as entries       against `tar -xf` of the same files
//   Imploded/N   the payload holds them in a shrink archive  against `unzip -q` (deflated) and tar
//   Startup/N    a payload of N entries, from the start to the first screen (the first question)
//   Image/N      Stored/N into a fresh FAT16 disk image      against `mcopy -s` into one alike
//                (small_30000: folders of 1,000 files, where finding a name and a free slot counts)
// Payloads: 3,000 real files from /usr/lib and /usr/share, and 30,000 files of 1 KB. Every
// iteration runs each side once, alternately, as a child process timed from start to exit, into a
// fresh destination whose creation and removal are not timed; after each run the destination is
// compared with the source tree by `diff -r` (an image's tree first copied out by mcopy). The
// counters give the medians of the sides, their ratio and each side's peak resident memory (from
// the kernel).
//
// The data is made at start in a temporary folder (needs tar, zip, unzip, diff, mkfs.fat and
// mtools).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
constexpr int kRealFiles = 3000;
constexpr int kSmallFiles = 30000;
constexpr std::size_t kSmallFileBytes = 1024;
// Real files larger than this are passed over, so that a few huge ones do not dominate.
constexpr std::uintmax_t kMaxRealFileBytes = 4 << 20;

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

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `count` regular files of /usr/lib and /usr/share, spread evenly over all there are (in path
// order, so that the choice is the same from run to run on one machine).
std::vector<fs::path> RealFiles(int count) {
  std::vector<fs::path> found;
  for (const char* root : {"/usr/lib", "/usr/share"}) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         it != end; it.increment(error)) {
      if (error) break;
      const fs::directory_entry& entry = *it;
      std::error_code ignored;
      if (!entry.is_symlink(ignored) && entry.is_regular_file(ignored) && entry.file_size(ignored) > 0 &&
          entry.file_size(ignored) <= kMaxRealFileBytes && access(entry.path().c_str(), R_OK) == 0) {
        found.push_back(entry.path());
      }
    }
  }
  std::sort(found.begin(), found.end());
  if (found.size() < static_cast<std::size_t>(count)) std::abort();
  std::vector<fs::path> chosen;
  for (int i = 0; i < count; ++i) chosen.push_back(found[found.size() * i / count]);
  return chosen;
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string DosName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "D%02d\\F%05d.DAT", index % kDirectories, index);
  return name;
}

// Runs a host program, waiting for it: its wall-clock time and its peak resident memory. The
// kernel's figure for a waited-for child also counts the parent it was spawned from, so the peak
// is read from the child's own VmHWM while it runs (a high-water mark, so the last look before
// the exit misses at most the last half millisecond).
struct ChildRun {
  int exit_status = -1;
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
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

// Where a side writes: the destination folder, or the FAT16 image (its files copied out into the
// destination folder to be checked).
enum class Target { kFolder, kImage };

// The two kinds of payload.
enum class Payload { kRealFiles, kSmallFiles };

int FileCount(Payload payload) {
  return payload == Payload::kRealFiles ? kRealFiles : kSmallFiles;
}

// Everything one payload needs, made once: the source tree and, of the same files, a distribution
// storing them, one holding them in a shrink archive, one storing them whose script asks first,
// a tar archive and a zip archive.
struct Dataset {
  int files = 0;
  std::uint64_t bytes = 0;
  std::string folder;
  std::string tree;
  std::string stored_disk;
  std::string imploded_disk;
  std::string asking_disk;
  std::string tar;
  std::string zip;
  std::string destination;
  std::string image;
  int image_megabytes = 0;
  std::string keys;

  explicit Dataset(Payload payload) : files(FileCount(payload)) {
    std::string pattern = (fs::temp_directory_path() / "install-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    tree = folder + "/tree";
    stored_disk = folder + "/stored";
    imploded_disk = folder + "/imploded";
    asking_disk = folder + "/asking";
    destination = folder + "/C";
    image = folder + "/C.img";
    keys = folder + "/keys";
    WriteHostFile(keys, "");
    for (const std::string& disk : {stored_disk, imploded_disk, asking_disk}) fs::create_directories(disk);

    const std::vector<fs::path> sources =
        payload == Payload::kRealFiles ? RealFiles(files) : std::vector<fs::path>{};
    std::string file_lines;
    std::vector<mkdist::PlannedEntry> entries(1);
    for (int i = 0; i < files; ++i) {
      const std::string contents = payload == Payload::kRealFiles
                                       ? ReadHostFile(sources[static_cast<std::size_t>(i)])
                                       : FileContents(static_cast<std::uint32_t>(i), kSmallFileBytes);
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
      entries.push_back(entry);
      file_lines += "FILE: " + dos + "\n";
    }
    // The shrink archive of the whole tree, as shr create packs it (binary literals, 4 KB window).
    shr::CreateOptions packing;
    packing.archive = folder + "/DATA.SHR";
    packing.base = tree;
    packing.inputs = {"."};
    packing.mode = shr::ModeChoice::kBinary;
    std::ostringstream shr_output;
    if (shr::Create(packing, {shr_output, shr_output, false}) != 0) std::abort();

    const std::string progress = "PROGRESSBAR: " + std::to_string(bytes) + "\n";
    const std::string quiet = "DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\nOVERWRITEFILE: YES\n";
    WriteHostFile(folder + "/stored.cfg", quiet + file_lines + progress);
    WriteHostFile(folder + "/imploded.cfg", quiet + "FILE: DATA.SHR\n" + progress);
    WriteHostFile(folder + "/asking.cfg",
                  "DEFAULTDIR: C:\\APP\nOVERWRITEFILE: YES\n" + file_lines + progress);
    std::vector<mkdist::PlannedEntry> imploded_entries(2);
    imploded_entries[1].info.name = "DATA.SHR";
    imploded_entries[1].host_path = folder + "/DATA.SHR";

    const std::string image = folder + "/image";
    WriteHostFile(image, "MZ");
    mkdist::SilentProgress silent;
    const auto write = [&](const std::string& disk, const std::string& script,
                           std::vector<mkdist::PlannedEntry> planned) {
      planned[0].info.name = "INSTALL.CFG";
      planned[0].host_path = folder + "/" + script;
      if (!mkdist::WriteDistribution(disk + "/INSTALL.EXE", image, planned, silent).ok()) std::abort();
    };
    write(stored_disk, "stored.cfg", entries);
    write(asking_disk, "asking.cfg", entries);
    write(imploded_disk, "imploded.cfg", imploded_entries);

    // Room for the files with a cluster of slack each and a spare quarter, within FAT16's 2 GB.
    image_megabytes = static_cast<int>(std::min<std::uint64_t>(
        2047, (bytes + bytes / 4 + files * std::uint64_t{32 << 10}) / (1 << 20) + 16));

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

  // A freshly formatted image holding only the folder APP, as both sides into an image find it.
  void FreshImage() const {
    std::error_code ignored;
    fs::remove(image, ignored);
    const std::string made = "mkfs.fat -C -F 16 '" + image + "' " + std::to_string(image_megabytes << 10) +
                             " >/dev/null && mmd -i '" + image + "' ::/APP";
    if (std::system(made.c_str()) != 0) std::abort();
  }

  void Prepare(Target target) const {
    FreshDestination();
    if (target == Target::kImage) FreshImage();
  }

  // Whether `installed` (inside the destination, or the image) holds exactly the source tree.
  bool Matches(Target target, const std::string& installed) const {
    if (target == Target::kImage) {
      const std::string copied = "mcopy -s -n -i '" + image + "' ::" + installed + " '" + destination + "'";
      if (std::system(copied.c_str()) != 0) return false;
    }
    const std::string diff = "diff -r '" + tree + "' '" + destination + installed + "' >/dev/null";
    return std::system(diff.c_str()) == 0;
  }
};

const Dataset& DatasetOf(Payload payload) {
  static std::map<Payload, std::unique_ptr<Dataset>> datasets;
  std::unique_ptr<Dataset>& dataset = datasets[payload];
  if (!dataset) dataset = std::make_unique<Dataset>(payload);
  return *dataset;
}

std::vector<std::string> InstallCommand(const Dataset& data, const std::string& disk,
                                        Target target = Target::kFolder) {
  const std::string& drive = target == Target::kImage ? data.image : data.destination;
  return {INSTALL_PROGRAM, "--drive",         "A=" + disk, "--drive", "C=" + drive,
          "--program",     "A:\\INSTALL.EXE", "--keys",    data.keys};
}

// One side of a comparison: the command, where in the destination the files land (checked
// unless `check` is false), the exit status it ends with and what it writes into.
struct Side {
  const char* name;
  std::vector<std::string> command;
  std::string installed;
  int exit_status = 0;
  bool check = true;
  Target target = Target::kFolder;
};

// A side's runs: their times and the highest peak memory.
struct Runs {
  std::vector<double> seconds;
  long peak_kb = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the sides alternately, once each per iteration; the first side's time is the iteration's.
void Compare(benchmark::State& state, const Dataset& data, const std::vector<Side>& sides) {
  std::vector<Runs> runs(sides.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < sides.size(); ++i) {
      const Side& side = sides[i];
      data.Prepare(side.target);
      const ChildRun run = RunChild(side.command);
      if (run.exit_status != side.exit_status) {
        state.SkipWithError((std::string(side.name) + " failed").c_str());
        return;
      }
      if (side.check && !data.Matches(side.target, side.installed)) {
        state.SkipWithError((std::string(side.name) + ": the destination differs from the source").c_str());
        return;
      }
      runs[i].seconds.push_back(run.seconds);
      runs[i].peak_kb = std::max(runs[i].peak_kb, run.peak_rss_kb);
    }
    state.SetIterationTime(runs.front().seconds.back());
  }
  const double first = Median(runs.front().seconds);
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const std::string name = sides[i].name;
    const double median = Median(runs[i].seconds);
    state.counters[name + "_ms"] = median * 1000;
    state.counters[name + "_peak_MB"] = static_cast<double>(runs[i].peak_kb) / 1024;
    if (i != 0) state.counters[std::string(sides.front().name) + "/" + name] = first / median;
  }
  state.counters["files"] = data.files;
  state.counters["payload_MB"] = static_cast<double>(data.bytes) / (1 << 20);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.bytes));
}

Side Tar(const Dataset& data) {
  return {"tar", {"tar", "-xf", data.tar, "-C", data.destination}, "", 0, true};
}

void BM_Stored(benchmark::State& state, Payload payload) {
  const Dataset& data = DatasetOf(payload);
  Compare(state, data, {{"install", InstallCommand(data, data.stored_disk), "/APP", 0, true}, Tar(data)});
}

void BM_Imploded(benchmark::State& state, Payload payload) {
  const Dataset& data = DatasetOf(payload);
  Compare(state, data,
          {{"install", InstallCommand(data, data.imploded_disk), "/APP", 0, true},
           {"unzip", {"unzip", "-q", data.zip, "-d", data.destination}, "", 0, true},
           Tar(data)});
}

// The installer waits at its first question with no key left: the run ends there, status 125.
void BM_Startup(benchmark::State& state, Payload payload) {
  const Dataset& data = DatasetOf(payload);
  Compare(state, data, {{"install", InstallCommand(data, data.asking_disk), "", 125, false}});
}

// Both find the image formatted with the folder APP; mcopy copies the payload's folders into it.
void BM_Image(benchmark::State& state, Payload payload) {
  const Dataset& data = DatasetOf(payload);
  std::vector<std::string> mcopy = {"mcopy", "-s", "-i", data.image};
  for (int i = 0; i < kDirectories; ++i) mcopy.push_back(data.tree + "/" + DosName(i).substr(0, 3));
  mcopy.push_back("::/APP");
  Compare(
      state, data,
      {{"install", InstallCommand(data, data.stored_disk, Target::kImage), "/APP", 0, true, Target::kImage},
       {"mcopy", mcopy, "/APP", 0, true, Target::kImage}});
}

#define RUNS ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(BM_Stored, real_3000, Payload::kRealFiles) RUNS;
BENCHMARK_CAPTURE(BM_Imploded, real_3000, Payload::kRealFiles) RUNS;
BENCHMARK_CAPTURE(BM_Stored, small_30000, Payload::kSmallFiles) RUNS;
BENCHMARK_CAPTURE(BM_Imploded, small_30000, Payload::kSmallFiles) RUNS;
BENCHMARK_CAPTURE(BM_Startup, small_30000, Payload::kSmallFiles) RUNS;
BENCHMARK_CAPTURE(BM_Image, real_3000, Payload::kRealFiles) RUNS;
BENCHMARK_CAPTURE(BM_Image, small_30000, Payload::kSmallFiles) RUNS;

}  // namespace
