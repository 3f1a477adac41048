// The DOS file services against the same work done with plain POSIX calls on the same host folder:
// creating the files of an installation (in one folder and in a tree, with `tar -x` extracting the
// same files for reference), opening existing files by their DOS names, listing a big folder with
// find first / find next, and reading a big file in 64 KB pieces.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/cpu/interrupts.h"
#include "platform/dos/dos.h"
#include "platform/time/clock.h"

// POSIX leaves this declaration to the program. Run passes it on so that the child process gets
// the same environment, PATH included.
extern char** environ;

namespace {

namespace dos = platform::dos;

constexpr int kFiles = 2000;
// The tree: kFolders folders of kSubfolders folders, kFiles files in all.
constexpr int kFolders = 10;
constexpr int kSubfolders = 10;
// 2000 / (10 * 10) = 20. The division has to come out even: with a remainder the tree would hold
// fewer than kFiles files, while the item counts still assume kFiles.
constexpr int kFilesPerSubfolder = kFiles / (kFolders * kSubfolders);
constexpr std::size_t kFileBytes = 700;
// A whole number of pieces, 1600 of 64 KB. BigFile writes only whole pieces and the readers
// compare their total with this size, so a size that is not a multiple would fail that comparison.
constexpr std::size_t kBigFileBytes = 100u << 20;
constexpr std::size_t kPieceBytes = 64u << 10;

// Built on the first call and then shared, so that the DOS and the POSIX writers write the same
// bytes and pay nothing for making them per file.
const std::vector<std::uint8_t>& Content() {
  static const std::vector<std::uint8_t> content(kFileBytes, 'x');
  return content;
}

// A fresh host folder, removed with everything in it when the object goes.
class Folder {
 public:
  Folder() {
    // mkdtemp replaces the X's in place, so the string must be writable, and it holds the real
    // folder name only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "dos-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  // Two copies would own the same folder, and the first to go would delete it under the other.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A DOS whose drive C: is a host folder.
struct Machine {
  explicit Machine(const std::string& folder)
      : clock(interrupts, platform::time::TimeMode::kVirtual, {}), dos(interrupts, clock) {
    dos.Mount(dos::DriveConfig{'C', {dos::DiskConfig{folder, ""}}, false});
  }
  // Members are constructed in the order of declaration: the clock takes the interrupt table, and
  // the DOS takes both. Reordering them would pass on objects that are not constructed yet.
  platform::cpu::InterruptTable interrupts;
  platform::time::Clock clock;
  dos::Dos dos;
};

// Four padded digits keep the name within the 8.3 form: index 7 gives FILE0007.DAT. That holds up
// to index 9999, so kFiles must not exceed 10000.
std::string FileName(int index) {
  char name[24];
  std::snprintf(name, sizeof name, "FILE%04d.DAT", index);
  return name;
}

// The relative paths of the tree's files and folders, with the given separator.
std::vector<std::string> TreeFolders(char separator) {
  std::vector<std::string> folders;
  for (int i = 0; i < kFolders; ++i) {
    const std::string folder = "DIR" + std::to_string(i);
    // A folder goes in before its subfolders, so that callers can create the list front to back.
    // With 10 folders of 10 subfolders it has 110 entries: DIR0, DIR0\SUB0 and so on.
    folders.push_back(folder);
    for (int j = 0; j < kSubfolders; ++j) folders.push_back(folder + separator + "SUB" + std::to_string(j));
  }
  return folders;
}

std::vector<std::string> TreeFiles(char separator) {
  std::vector<std::string> files;
  // Runs on across the folders, so that a file name occurs once in the whole tree: DIR0\SUB1
  // begins with FILE0020.DAT.
  int index = 0;
  for (const std::string& folder : TreeFolders(separator)) {
    // A path without a separator is a top folder. Those get no files, which leaves the 100
    // subfolders with 20 each.
    if (folder.find(separator) == std::string::npos) continue;
    for (int k = 0; k < kFilesPerSubfolder; ++k) files.push_back(folder + separator + FileName(index++));
  }
  return files;
}

std::vector<std::string> FlatFiles() {
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) files.push_back(FileName(i));
  return files;
}

bool DosWriteFile(dos::Dos& machine, const std::string& path) {
  const dos::Result<dos::Handle> handle = machine.Create("C:\\" + path);
  if (!handle) return false;
  const bool written = machine.Write(handle.value, Content()).value == kFileBytes;
  // Close comes first in the condition, so that the handle is given back even when the write fell
  // short. Either failure makes the result false.
  return machine.Close(handle.value) == dos::Error::kNone && written;
}

// What an extracting archiver does per file: create, write, set the stamp, close.
bool PosixWriteFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = write(fd, Content().data(), kFileBytes) == static_cast<ssize_t>(kFileBytes);
  // UTIME_OMIT leaves the access time alone; only the modification time is set. This has to follow
  // the write, which would otherwise move the modification time again.
  const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  return futimens(fd, times) == 0 && close(fd) == 0 && written;
}

enum class Layout { kFlat, kTree };

Layout LayoutOf(const benchmark::State& state) {
  return state.range(0) == 0 ? Layout::kFlat : Layout::kTree;
}

void SetLabel(benchmark::State& state, Layout layout) {
  state.SetLabel(layout == Layout::kFlat ? "one folder" : "tree");
  // Items are files, so the rates of both layouts compare directly. Making the 110 folders of the
  // tree is in the measured time but not in the count.
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_CreateDos(benchmark::State& state) {
  const Layout layout = LayoutOf(state);
  for (auto _ : state) {
    // Making the host folder and mounting it stay out of the measurement; the timer runs only
    // between the two inner calls.
    state.PauseTiming();
    {
      Folder folder;
      Machine machine(folder.path());
      state.ResumeTiming();
      if (layout == Layout::kTree) {
        for (const std::string& path : TreeFolders('\\')) {
          // SkipWithError marks the run as failed but does not leave the function, so the rest of
          // this iteration still runs.
          if (machine.dos.MakeDirectory("C:\\" + path) != dos::Error::kNone) state.SkipWithError("mkdir");
        }
      }
      // The list of names is built inside the measured time, here and in the POSIX version alike,
      // so it adds about the same to both.
      for (const std::string& path : layout == Layout::kFlat ? FlatFiles() : TreeFiles('\\')) {
        if (!DosWriteFile(machine.dos, path)) state.SkipWithError("create");
      }
      // Stopped before the scope ends, because the destructors run there: first the machine, then
      // the folder, which deletes all the files.
      state.PauseTiming();
    }
    // The timer must be running again when the loop goes round, since the next iteration begins by
    // pausing it.
    state.ResumeTiming();
  }
  SetLabel(state, layout);
}
BENCHMARK(BM_CreateDos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CreatePosix(benchmark::State& state) {
  const Layout layout = LayoutOf(state);
  for (auto _ : state) {
    state.PauseTiming();
    {
      Folder folder;
      const std::string root = folder.path() + "/";
      state.ResumeTiming();
      if (layout == Layout::kTree) {
        for (const std::string& path : TreeFolders('/')) {
          if (mkdir((root + path).c_str(), 0777) != 0) state.SkipWithError("mkdir");
        }
      }
      for (const std::string& path : layout == Layout::kFlat ? FlatFiles() : TreeFiles('/')) {
        if (!PosixWriteFile(root + path)) state.SkipWithError("create");
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  SetLabel(state, layout);
}
BENCHMARK(BM_CreatePosix)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Runs a program found through PATH and waits for it. True only if it started, ended by itself and
// returned 0; a child killed by a signal counts as a failure.
bool Run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // The pointers borrow the strings of `arguments`, which outlive the call. The cast is there
  // because the spawn interface takes char*.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// tar -x writing the same files, process start included (about a millisecond).
void BM_CreateTar(benchmark::State& state) {
  const Layout layout = LayoutOf(state);
  Folder source;
  if (layout == Layout::kTree) {
    for (const std::string& path : TreeFolders('/')) mkdir((source.path() + "/" + path).c_str(), 0777);
  }
  for (const std::string& path : layout == Layout::kFlat ? FlatFiles() : TreeFiles('/')) {
    PosixWriteFile(source.path() + "/" + path);
  }
  // The archive gets a folder of its own, so that tar does not find its own output among the files
  // it packs.
  Folder archive_folder;
  const std::string archive = archive_folder.path() + "/files.tar";
  // Packed once, before the measured loop. Packing "." from inside the source folder stores
  // relative paths, so each extraction can go to a different folder.
  if (!Run({"tar", "-cf", archive, "-C", source.path(), "."})) state.SkipWithError("tar -c");
  for (auto _ : state) {
    state.PauseTiming();
    {
      Folder folder;
      state.ResumeTiming();
      if (!Run({"tar", "-xf", archive, "-C", folder.path()})) state.SkipWithError("tar -x");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  SetLabel(state, layout);
}
BENCHMARK(BM_CreateTar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Host names of the lookup benchmarks: as DOS writes them, in lower case (found ignoring case), or
// long names (found by their generated short names).
enum class Spelling { kUpper, kLower, kLong };

std::string HostName(int index, Spelling spelling) {
  switch (spelling) {
    case Spelling::kUpper:
      return FileName(index);
    case Spelling::kLower: {
      std::string name = FileName(index);
      // tolower is undefined for negative values, which a plain char may have, hence the cast to
      // unsigned char.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return name;
    }
    case Spelling::kLong:
      return "Installed file number " + std::to_string(index) + ".data";
  }
  return {};
}

const char* LabelOf(Spelling spelling) {
  switch (spelling) {
    case Spelling::kUpper:
      return "upper-case host names";
    case Spelling::kLower:
      return "lower-case host names";
    case Spelling::kLong:
      return "long host names, short DOS names";
  }
  return "";
}

// A folder of kFiles files with the given spelling, and the DOS and host names of each.
struct Population {
  Folder folder;
  std::vector<std::string> host_paths;
  std::vector<std::string> dos_paths;

  explicit Population(Spelling spelling) {
    for (int i = 0; i < kFiles; ++i) {
      host_paths.push_back(folder.path() + "/" + HostName(i, spelling));
      PosixWriteFile(host_paths.back());
    }
    // The DOS names are taken from a listing, not computed, because short names for long host
    // names are generated by the DOS. They come in the order of the listing, so the two vectors
    // need not match index by index. This machine goes away here; the benchmarks mount the folder
    // again.
    Machine machine(folder.path());
    dos::Result<dos::FindData> found = machine.dos.FindFirst("C:\\*.*", 0);
    for (bool more = found.ok(); more; more = machine.dos.FindNext(found.value) == dos::Error::kNone) {
      dos_paths.push_back("C:\\" + found.value.name);
    }
  }
};

void BM_OpenExistingDos(benchmark::State& state) {
  // The benchmark argument is the enumerator's position, so DenseRange(0, 2) covers the three
  // spellings and must follow any change to the enum.
  const auto spelling = static_cast<Spelling>(state.range(0));
  const Population population(spelling);
  // One machine serves all iterations, so whatever it keeps between opens carries over from one
  // pass to the next.
  Machine machine(population.folder.path());
  for (auto _ : state) {
    for (const std::string& path : population.dos_paths) {
      const dos::Result<dos::Handle> handle = machine.dos.Open(path, dos::OpenMode::kRead);
      if (!handle) state.SkipWithError("open");
      machine.dos.Close(handle.value);
    }
  }
  state.SetLabel(LabelOf(spelling));
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_OpenExistingDos)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_OpenExistingPosix(benchmark::State& state) {
  const auto spelling = static_cast<Spelling>(state.range(0));
  const Population population(spelling);
  for (auto _ : state) {
    for (const std::string& path : population.host_paths) {
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) state.SkipWithError("open");
      close(fd);
    }
  }
  state.SetLabel(LabelOf(spelling));
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_OpenExistingPosix)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_FindDos(benchmark::State& state) {
  const auto spelling = static_cast<Spelling>(state.range(0));
  const Population population(spelling);
  Machine machine(population.folder.path());
  for (auto _ : state) {
    int count = 0;
    dos::Result<dos::FindData> found = machine.dos.FindFirst("C:\\*.*", 0x16);
    // FindNext continues the search from the same record and updates it in place. The loop ends at
    // the first result other than kNone.
    for (bool more = found.ok(); more; more = machine.dos.FindNext(found.value) == dos::Error::kNone) ++count;
    // Guards the comparison: a listing with an entry missing or one too many would measure
    // different work.
    if (count != kFiles) state.SkipWithError("count");
  }
  state.SetLabel(LabelOf(spelling));
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FindDos)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The facts find first reports, read the plain way: the listing, each entry's type, size and
// stamp, and its DOS attributes.
void BM_FindPosix(benchmark::State& state) {
  const auto spelling = static_cast<Spelling>(state.range(0));
  const Population population(spelling);
  const std::string& root = population.folder.path();
  for (auto _ : state) {
    int count = 0;
    DIR* dir = opendir(root.c_str());
    while (const dirent* item = readdir(dir)) {
      // Drops "." and "..". No name in the population begins with a dot, so nothing else is lost.
      if (item->d_name[0] == '.') continue;
      const std::string path = root + "/" + item->d_name;
      struct stat info {};
      char attributes[64];
      if (lstat(path.c_str(), &info) != 0) state.SkipWithError("lstat");
      // The result is not checked: PosixWriteFile sets no such attribute, and it is the cost of
      // asking that belongs in the comparison.
      benchmark::DoNotOptimize(getxattr(path.c_str(), "user.DOSATTRIB", attributes, sizeof attributes));
      ++count;
    }
    closedir(dir);
    if (count != kFiles) state.SkipWithError("count");
  }
  state.SetLabel(LabelOf(spelling));
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FindPosix)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One 100 MB file, read in 64 KB pieces.
struct BigFile {
  Folder folder;
  // Uses `folder`, which must therefore stay declared before it.
  std::string path = folder.path() + "/BIG.BIN";
  BigFile() {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const std::vector<std::uint8_t> piece(kPieceBytes, 0x5A);
    for (std::size_t done = 0; done < kBigFileBytes; done += piece.size()) {
      if (write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) std::abort();
    }
    close(fd);
  }
};

void BM_ReadDos(benchmark::State& state) {
  const BigFile file;
  Machine machine(file.folder.path());
  std::vector<std::uint8_t> buffer(kPieceBytes);
  for (auto _ : state) {
    const dos::Result<dos::Handle> handle = machine.dos.Open("C:\\BIG.BIN", dos::OpenMode::kRead);
    std::size_t total = 0;
    // The buffer's size sets the piece size. The loop ends at the first count of 0, and the total
    // checked below shows whether that came too early.
    for (dos::Result<std::uint32_t> count; (count = machine.dos.Read(handle.value, buffer)).value > 0;) {
      total += count.value;
    }
    machine.dos.Close(handle.value);
    if (total != kBigFileBytes) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigFileBytes));
}
BENCHMARK(BM_ReadDos)->Unit(benchmark::kMillisecond);

void BM_ReadPosix(benchmark::State& state) {
  const BigFile file;
  std::vector<std::uint8_t> buffer(kPieceBytes);
  for (auto _ : state) {
    const int fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t total = 0;
    // The count is signed, so that an error (-1) ends the loop just as the end of the file (0)
    // does; the total then comes out short.
    for (ssize_t count; (count = read(fd, buffer.data(), buffer.size())) > 0;) {
      total += static_cast<std::size_t>(count);
    }
    close(fd);
    if (total != kBigFileBytes) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigFileBytes));
}
BENCHMARK(BM_ReadPosix)->Unit(benchmark::kMillisecond);

}  // namespace
