// Failures that must not pass silently: a destination that runs out of room, a source read that
// still fails when no disk error is pending, and too little memory for the buffers.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "install/payload.h"
#include "tests/install/files/install_scenario.h"

namespace files_test {
namespace {

using platform::dos::PackedDateTime;
namespace attr = platform::dos::attr;

// The destination is fixed and not asked for, so a key script has only to answer what a test
// provokes, plus the Enter that leaves a message box.
constexpr std::string_view kHeader =
    "DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\n"
    "UNINSTALL: yes\n";

std::string Script(std::string_view body) {
  return std::string(kHeader) + std::string(body);
}

// Compares whole lines, so a longer path that merely begins with the wanted one does not count. A
// log without lines gives false as well.
bool LogHas(Scenario& s, std::string_view line) {
  const std::vector<std::string> lines = s.LogLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The message box FatalExit waits in (an empty frame when the program never waited).
Frame LastFrame(Scenario& s) {
  const std::vector<Frame>& frames = s.front_end->key_frames();
  EXPECT_FALSE(frames.empty()) << "the program never waited for a key";
  // EXPECT_FALSE records the failure but does not return, so the empty case needs its own branch:
  // back() on an empty vector is undefined. The frame is returned as a copy.
  return frames.empty() ? Frame() : frames.back();
}

// The same size gives the same bytes each time, so a test can call this again to get the expected
// contents instead of keeping them. The numbers run 0, 31337, 62674, 28490 (94011 % 65521) and so
// on, and the last line is cut to reach the exact size.
std::string Filler(std::size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) text += "filler " + std::to_string(i * 31337 % 65521) + "\r\n";
  return text.substr(0, bytes);
}

// The host lets no file grow past limit bytes while it lives: a write crossing it is short, as on
// a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    // By default SIGXFSZ ends the process at the first write past the limit. Ignored, it lets the
    // write return an error to the program, which is the path under test.
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    // Only the soft limit is lowered. An unprivileged process may raise that again up to the hard
    // limit, which the destructor relies on.
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  // A copy would put the saved limit back a second time, possibly while another object still needs
  // the lowered one.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

// A new file fails halfway, once as a plain copy and once as an archive member. The run must end
// with status 1, and neither the partial file nor a log line may suggest that BIG.DAT was
// installed.
TEST(MendedFaults, AFullDestinationEndsTheRunWithoutAFileLookingInstalled) {
  for (const bool from_archive : {false, true}) {
    Scenario s;
    s.Start();
    const std::string big = Filler(300000);
    if (from_archive) {
      s.MakeDistribution(Script("FILE: DATA.SHR\n"), ShrinkVolumes("DATA.SHR", {{"BIG.DAT", big}}));
    } else {
      s.MakeDistribution(Script("FILE: BIG.DAT\n"), {{"BIG.DAT", big}});
    }
    RunResult run;
    {
      // The limit counts for the whole test process, so it starts only after the distribution,
      // itself larger than 100000 bytes, has been written. It ends with this block, before the
      // checks; run is declared outside to outlive it. The 300000 bytes of BIG.DAT are sure to
      // cross it.
      const FileSizeLimit limit(100000);
      run = s.Install("<Enter>");
    }
    const char* what = from_archive ? "archive member" : "copy";
    EXPECT_TRUE(run.ended_early) << what;
    EXPECT_EQ(run.status, 1) << what;
    EXPECT_TRUE(Shows(LastFrame(s), "Disk full writing file C:\\APP\\BIG.DAT")) << what << "\n"
                                                                                << Describe(LastFrame(s));
    EXPECT_EQ(s.Read("C:\\APP\\BIG.DAT"), std::nullopt) << what << ": the partial file is gone";
    EXPECT_FALSE(LogHas(s, "FILE: C:\\APP\\BIG.DAT")) << what;
  }
}

// A FIFO on the host takes the name the installation wants. Both ways of installing must report
// that they cannot create the file, leave the FIFO in place and remove whatever they wrote beside
// it.
TEST(MendedFaults, AHostEntryDosDoesNotSeeKeepsItsNameAndNothingIsLeftBeside) {
  for (const bool from_archive : {false, true}) {
    const char* what = from_archive ? "archive member" : "copy";
    const char* message = from_archive ? "Cannot create file C:\\APP\\PIPE.TXT" : "File creation error";
    Scenario s;
    s.Start();
    // mkfifo makes no parent folders, so APP has to be there before the pipe. KEPT.TXT also shows
    // that a neighbouring file survives the failure.
    s.PutFile('C', 0, {"APP\\KEPT.TXT", "kept"});
    const std::string pipe = *s.machine->dos().HostPath("C:\\APP\\PIPE.TXT");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    if (from_archive) {
      s.MakeDistribution(Script("FILE: DATA.SHR\n"), ShrinkVolumes("DATA.SHR", {{"PIPE.TXT", "bytes"}}));
    } else {
      s.MakeDistribution(Script("FILE: PIPE.TXT\n"), {{"PIPE.TXT", "bytes"}});
    }
    const RunResult run = s.Install("<Enter>");
    EXPECT_TRUE(run.ended_early) << what;
    EXPECT_TRUE(Shows(LastFrame(s), message)) << what << "\n" << Describe(LastFrame(s));
    // lstat looks at the entry without opening it; opening a FIFO for reading could block until a
    // writer comes. The type check would catch a regular file moved over the name.
    struct stat info {};
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0) << what;
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << what;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(pipe).parent_path()))
      names.push_back(entry.path().filename());
    // directory_iterator gives no particular order, so the names are sorted before they are
    // compared with the full list.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"INSTALL.LOG", "KEPT.TXT", "PIPE.TXT"}))
        << what << ": no temporary file stays";
  }
}

// An existing file must keep its bytes, stamp and attributes when its replacement fails, whether
// through a full disk or damaged archive data. The old file is read-only, so a program that
// cleared the attribute early and then failed would be noticed.
TEST(MendedFaults, AReplacementThatFailsLeavesTheOldFileAsItWas) {
  // In DOS packing this is 1 January 1993 (13 << 9 | 1 << 5 | 1), 12:00 (12 << 11). It differs
  // from the source's stamp unless the replacement's stamp reached the old file.
  const PackedDateTime old_stamp{0x1A21, 0x6000};
  const std::uint8_t old_attributes = attr::kReadOnly | attr::kArchive;
  const std::string big = Filler(300000);
  std::string truncated = ShrinkVolumes("DATA.SHR", {{"BIG.DAT", big}}).front().bytes;
  // Half the archive is left, so its headers at the start can still be read and the failure comes
  // while the member's data is decoded.
  truncated.resize(truncated.size() / 2);
  const struct {
    const char* what;
    DosFile source;
    bool disk_full;
    const char* message;
  } kCases[] = {
      {"copy, disk full", {"BIG.DAT", big}, true, "Disk full writing file C:\\APP\\BIG.DAT"},
      {"member, disk full", ShrinkVolumes("DATA.SHR", {{"BIG.DAT", big}}).front(), true,
       "Disk full writing file C:\\APP\\BIG.DAT"},
      {"member, data cut off", {"DATA.SHR", truncated}, false, "Damaged file, not installed: BIG.DAT"},
  };
  for (const auto& c : kCases) {
    Scenario s;
    s.Start();
    s.PutFile('C', 0, {"APP\\BIG.DAT", "the old file", old_stamp, old_attributes});
    s.MakeDistribution(Script("FILE: " + c.source.name + " OVERWRITE=YES\n"), {c.source});
    RunResult run;
    {
      const FileSizeLimit limit(c.disk_full ? 100000 : RLIM_INFINITY);
      run = s.Install("<Enter>");
    }
    // A full disk ends the run, but a damaged member is only reported and the run goes on. That
    // decides where the message is found: in the frames of key waits for the first, in the idle
    // frames for the second.
    EXPECT_EQ(run.ended_early, c.disk_full) << c.what;
    const std::vector<Frame>& frames = c.disk_full ? s.front_end->key_frames() : s.front_end->idle_frames();
    EXPECT_TRUE(
        std::any_of(frames.begin(), frames.end(), [&](const Frame& f) { return Shows(f, c.message); }))
        << c.what << "\n"
        << Describe(s.front_end->Screen());
    EXPECT_EQ(s.Read("C:\\APP\\BIG.DAT"), "the old file") << c.what;
    EXPECT_EQ(s.Stamp("C:\\APP\\BIG.DAT"), old_stamp) << c.what;
    EXPECT_EQ(s.Attributes("C:\\APP\\BIG.DAT"), old_attributes) << c.what;
    // INSTALL.$$$ is the name a replacement has in the destination folder until it is complete.
    EXPECT_EQ(s.Read("C:\\APP\\INSTALL.$$$"), std::nullopt) << c.what << ": the partial file is gone";
    EXPECT_FALSE(LogHas(s, "FILE: C:\\APP\\BIG.DAT")) << c.what;
  }
}

// ONE.TXT does not exist yet and is installed without a question; TWO.TXT does, so its question is
// the first key wait. The failure thus falls between two members: the first must stay installed,
// the second must keep its old contents.
TEST(MendedFaults, AnArchiveReadThatStillFailsEndsTheRun) {
  Scenario s;
  s.Start();
  s.PutFile('C', 0, {"APP\\TWO.TXT", "old"});
  s.MakeDistribution(Script("FILE: DATA.SHR OVERWRITE=ASK\n"),
                     ShrinkVolumes("DATA.SHR", {{"ONE.TXT", "one"}, {"TWO.TXT", Filler(5000)}}));
  // While the overwrite question waits, the program file goes away: the archive's next read fails
  // with no disk error pending.
  s.front_end->OnWait([&s](int wait) {
    if (wait == 0) install::ClosePayload(*s.installer);
  });
  // The y answers the overwrite question after the payload has been closed, and Enter leaves the
  // final message box.
  const RunResult run = s.Install("y<Enter>");
  EXPECT_TRUE(run.ended_early);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Shows(LastFrame(s), "Reading disk error !!!")) << Describe(LastFrame(s));
  EXPECT_EQ(s.Read("C:\\APP\\ONE.TXT"), "one");
  EXPECT_EQ(s.Read("C:\\APP\\TWO.TXT"), "old") << "the old file stays, the partial one is gone";
  EXPECT_EQ(s.Read("C:\\APP\\INSTALL.$$$"), std::nullopt);
  EXPECT_FALSE(LogHas(s, "FILE: C:\\APP\\TWO.TXT"));
}

TEST(MendedFaults, ACopyReadThatStillFailsEndsTheRun) {
  Scenario s;
  s.Start();
  // With APP already there, no folder has to be made on the write-protected disk.
  s.PutFile('C', 0, {"APP\\KEEP.TXT", "keep"});
  s.MakeDistribution(Script("FILE: BIG.DAT\n"), {{"BIG.DAT", Filler(70000)}});
  // The destination is write-protected, so the copy's create shows the disk-error window; while
  // it waits the program file goes away and the disk becomes writable: Retry creates the file and
  // the first read finds no source, with no disk error pending.
  s.machine->dos().InjectFault({'C', platform::dos::FaultKind::kWriteProtected, -1});
  s.front_end->OnWait([&s](int wait) {
    // Acts on the first wait alone, the disk-error window. The second wait is the final message
    // box, where nothing more may change.
    if (wait != 0) return;
    install::ClosePayload(*s.installer);
    s.machine->dos().ClearFaults();
  });
  const RunResult run = s.Install("r<Enter>");
  EXPECT_TRUE(run.ended_early);
  EXPECT_EQ(run.status, 1);
  // Two waits are needed, the error window and the final box. ASSERT stops the test here, since
  // frame 0 is read next.
  ASSERT_GE(s.front_end->key_frames().size(), 2u);
  EXPECT_TRUE(Shows(s.front_end->key_frames()[0], "Write-protected error writing drive C. Abort, Retry ?"))
      << Describe(s.front_end->key_frames()[0]);
  EXPECT_TRUE(Shows(LastFrame(s), "Cannot read file A:\\BIG.DAT")) << Describe(LastFrame(s));
  EXPECT_EQ(s.Read("C:\\APP\\BIG.DAT"), std::nullopt);
  EXPECT_FALSE(LogHas(s, "FILE: C:\\APP\\BIG.DAT"));
}

TEST(MendedFaults, NoMemoryForTheCopyBuffer) {
  Scenario s;
  s.config.memory.conventional_kb = 200;  // nothing left above the resident programs
  s.Start();
  s.MakeDistribution(Script("FILE: ONE.TXT\n"), {{"ONE.TXT", "one"}});
  const RunResult run = s.Install("<Enter>");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Shows(LastFrame(s), "Malloc failed !")) << Describe(LastFrame(s));
  EXPECT_EQ(s.Read("C:\\APP\\ONE.TXT"), std::nullopt);
}

// The copy comes first in the script and must be complete before the archive fails for want of
// memory. With 4 KB free, the 20000 bytes of BIG.DAT need at least five rounds through the buffer
// (20000 / 4096 = 4.9), so the loop over a small buffer is covered too.
TEST(MendedFaults, NoMemoryForTheDecoderWorkAreaButEnoughForACopy) {
  Scenario s;
  s.config.memory.conventional_kb = 204;  // 4 KB free: a smaller copy buffer, no work area
  s.Start();
  s.MakeDistribution(Script("FILE: BIG.DAT\nFILE: DATA.SHR\n"),
                     {{"BIG.DAT", Filler(20000)}, ShrinkVolumes("DATA.SHR", {{"ONE.TXT", "one"}}).front()});
  const RunResult run = s.Install("<Enter>");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(s.Read("C:\\APP\\BIG.DAT"), Filler(20000)) << "copied through the smaller buffer";
  EXPECT_TRUE(Shows(LastFrame(s), "Not enough memory unshrinking files")) << Describe(LastFrame(s));
  EXPECT_EQ(s.Read("C:\\APP\\ONE.TXT"), std::nullopt);
}

}  // namespace
}  // namespace files_test
