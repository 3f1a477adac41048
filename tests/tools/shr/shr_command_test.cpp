// The shr commands end to end, in-process, on temporary folders.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/dos/host_files.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/shr/shr_run.h"
#include "tools/common/archive_writer.h"

namespace {

namespace fs = std::filesystem;
namespace host = platform::dos::host;
namespace attr = platform::dos::attr;

using shr_testing::FilesBelow;
using shr_testing::Shr;
using shr_testing::ShrRun;

// Builds repeatable text: the same size and seed give the same bytes, since unsigned arithmetic
// wraps in a defined way. Words are added until the text is long enough, then the last one is cut
// to reach the exact size.
std::string Sample(std::size_t size, unsigned seed) {
  std::string text;
  unsigned state = seed;
  while (text.size() < size) {
    state = state * 1103515245u + 12345u;
    text += "line " + std::to_string(state % 977) + (state % 5 == 0 ? " of the install disk\r\n" : " ");
  }
  text.resize(size);
  return text;
}

// Each test starts with a fresh tree of five files in a temporary folder. SetUp gives each file
// its DOS stamp and attributes and records them in expected_, which ExpectSameTree later compares
// with an extracted copy.
class ShrCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteFile("tree/README.TXT", Sample(30000, 1));
    dir_.WriteFile("tree/SETUP.EXE", Sample(120000, 2));
    // A long run of zeros followed by text puts very different data into one member.
    dir_.WriteFile("tree/SUB/DATA.BIN", std::string(50000, '\0') + Sample(9000, 3));
    dir_.WriteFile("tree/SUB/EMPTY.DAT", "");
    dir_.WriteFile("tree/SUB/DEEP/NOTE", "x");
    const struct {
      const char* file;
      std::uint8_t attributes;
      platform::dos::PackedDateTime stamp;
    } kFiles[] = {
        {"README.TXT", attr::kArchive, {0x1CB1, 0x63C4}},
        {"SETUP.EXE", attr::kReadOnly | attr::kArchive, {0x2A21, 0x0000}},
        {"SUB/DATA.BIN", attr::kHidden | attr::kSystem, {0x1C21, 0xBF7D}},
        {"SUB/EMPTY.DAT", attr::kReadOnly | attr::kHidden, {0x1F3E, 0x4A10}},
        {"SUB/DEEP/NOTE", 0, {0x2021, 0x0821}},
    };
    for (const auto& f : kFiles) {
      const std::string path = dir_.Join("tree/" + std::string(f.file));
      ASSERT_TRUE(host::WriteStamp(path, f.stamp));
      // The attributes need a file system with user extended attributes. Where they are missing,
      // this assertion ends SetUp and the test body does not run.
      ASSERT_TRUE(host::WriteAttributes(path, f.attributes)) << "this test needs user extended attributes";
      expected_.push_back({f.file, f.attributes, f.stamp});
    }
  }

  // The extracted tree has the files, bytes, dates and attributes of the original.
  void ExpectSameTree(const std::string& extracted) {
    // Comparing the whole lists also catches files that should not be there, which the loop over
    // expected_ would miss. Folders are not compared, since FilesBelow lists regular files alone.
    EXPECT_EQ(FilesBelow(dir_.Join(extracted)), FilesBelow(dir_.Join("tree")));
    for (const auto& file : expected_) {
      const std::string path = dir_.Join(extracted + "/" + file.name);
      EXPECT_EQ(dir_.ReadFile(extracted + "/" + file.name), dir_.ReadFile("tree/" + file.name)) << file.name;
      EXPECT_EQ(host::ReadAttributes(path), file.attributes) << file.name;
      EXPECT_EQ(host::ReadStamp(path), file.stamp) << file.name;
    }
  }

  struct Expected {
    std::string name;
    std::uint8_t attributes;
    platform::dos::PackedDateTime stamp;
  };
  test_support::TempDir dir_;
  std::vector<Expected> expected_;
};

TEST_F(ShrCommandTest, CreateTestExtractKeepsTheTreeWithDatesAndAttributes) {
  const ShrRun create = Shr({"create", "-C", dir_.Join("tree"), dir_.Join("DISK.SHR"), "."});
  ASSERT_EQ(create.status, 0) << create.err;
  // Folders do not count as members: the tree has five files in three folders, the top one
  // included.
  EXPECT_NE(create.out.find("5 members"), std::string::npos) << create.out;

  const ShrRun test = Shr({"test", dir_.Join("DISK.SHR")});
  EXPECT_EQ(test.status, 0) << test.out << test.err;
  EXPECT_NE(test.out.find("All 5 members are good."), std::string::npos) << test.out;

  const ShrRun list = Shr({"list", dir_.Join("DISK.SHR")});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("     30000"), std::string::npos) << list.out;
  // README.TXT was stamped 1CB1h and 63C4h. The date splits into 14 years after 1980, month 5 and
  // day 17; the time into hour 12, minute 30 and 4 units of two seconds, which is 12:30:08.
  EXPECT_NE(list.out.find("1994-05-17 12:30:08  ---A  README.TXT"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("R--A  SETUP.EXE"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("-HS-  SUB\\DATA.BIN"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("RH--  SUB\\EMPTY.DAT"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("5 members in 1 volume"), std::string::npos) << list.out;

  const ShrRun extract = Shr({"extract", "-d", dir_.Join("out"), dir_.Join("DISK.SHR")});
  ASSERT_EQ(extract.status, 0) << extract.err;
  ExpectSameTree("out");

  // Files that exist stay unless --force says otherwise.
  const ShrRun again = Shr({"extract", "-d", dir_.Join("out"), dir_.Join("DISK.SHR")});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("exists (use --force"), std::string::npos) << again.err;
  // SETUP.EXE and SUB/EMPTY.DAT carry the read-only attribute by now, so this also checks that
  // --force replaces such files.
  const ShrRun forced = Shr({"extract", "--force", "-d", dir_.Join("out"), dir_.Join("DISK.SHR")});
  EXPECT_EQ(forced.status, 0) << forced.err;
  ExpectSameTree("out");
}

TEST_F(ShrCommandTest, AMultiVolumeSetRoundTrips) {
  // The set gets a folder of its own, so that FilesBelow returns its volumes and nothing else.
  fs::create_directory(dir_.Join("set"));
  const ShrRun create =
      Shr({"create", "-C", dir_.Join("tree"), "--volume-size", "8k", "--mode", "binary", "--dictionary",
           "2048", dir_.Join("set/GAME.SHR"), "README.TXT", "SUB", "SETUP.EXE"});
  ASSERT_EQ(create.status, 0) << create.err;
  const std::vector<std::string> volumes = FilesBelow(dir_.Join("set"));
  ASSERT_GE(volumes.size(), 3u);
  // The list is sorted by name, not by volume number. '0' sorts before 'H', so the second volume
  // GAME.S02 comes first and the first volume GAME.SHR last.
  EXPECT_EQ(volumes.back(), "GAME.SHR");
  EXPECT_EQ(volumes.front(), "GAME.S02");
  // The limit holds for the whole file, headers included: 8k means at most 8192 bytes.
  for (const std::string& volume : volumes) EXPECT_LE(fs::file_size(dir_.Join("set/" + volume)), 8u * 1024);

  // Only the first volume is named on the command line; the command has to find the others itself.
  const ShrRun test = Shr({"test", dir_.Join("set/GAME.SHR")});
  EXPECT_EQ(test.status, 0) << test.out << test.err;
  const ShrRun extract = Shr({"extract", "-d", dir_.Join("out"), dir_.Join("set/GAME.SHR")});
  ASSERT_EQ(extract.status, 0) << extract.err;
  ExpectSameTree("out");

  // A set whose second volume is gone is damaged, and says where.
  fs::remove(dir_.Join("set/GAME.S02"));
  const ShrRun broken = Shr({"test", dir_.Join("set/GAME.SHR")});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.out.find("GAME.S02"), std::string::npos) << broken.out;
}

TEST_F(ShrCommandTest, ExtractRefusesMembersThatWouldLeaveTheFolder) {
  // shr create never writes such names; a hand-made archive does.
  const std::string archive = dir_.Join("EVIL.SHR");
  {
    // The second argument equals the number of members begun below, four here. The inner block
    // destroys the writer before the command opens the archive.
    tools::ArchiveWriter writer(archive, 4, 0);
    // Comparing the error text with an empty string, rather than testing for success, makes a
    // failure print the message.
    ASSERT_EQ(writer.Open().error, "");
    for (const char* name : {"..\\ESCAPED.TXT", "SUB\\..\\..\\ESCAPED.TXT", "C:\\ESCAPED.TXT", "GOOD.TXT"}) {
      ASSERT_EQ(writer.BeginMember({name}).error, "");
      ASSERT_EQ(writer.EndMember().error, "");
    }
    ASSERT_EQ(writer.Commit().error, "");
  }
  fs::create_directory(dir_.Join("target"));
  // The destination lies one level down on purpose. From target/inner, both "..\ESCAPED.TXT" and
  // "SUB\..\..\ESCAPED.TXT" would land in target/ESCAPED.TXT, still inside the temporary folder,
  // where the checks below can see them.
  const ShrRun extract = Shr({"extract", "-d", dir_.Join("target/inner"), archive});
  EXPECT_EQ(extract.status, 1);
  EXPECT_NE(extract.err.find("refused member \"..\\ESCAPED.TXT\""), std::string::npos) << extract.err;
  EXPECT_NE(extract.err.find("refused member \"SUB\\..\\..\\ESCAPED.TXT\""), std::string::npos)
      << extract.err;
  EXPECT_NE(extract.err.find("refused member \"C:\\ESCAPED.TXT\""), std::string::npos) << extract.err;
  EXPECT_FALSE(fs::exists(dir_.Join("target/ESCAPED.TXT")));
  EXPECT_FALSE(fs::exists(dir_.Join("ESCAPED.TXT")));
  // Refused members do not stop the run: GOOD.TXT is last in the archive and is still extracted,
  // although the exit status is 1.
  EXPECT_EQ(FilesBelow(dir_.Join("target")), std::vector<std::string>{"inner/GOOD.TXT"});
  EXPECT_NE(extract.out.find("1 members extracted"), std::string::npos) << extract.out;
}

TEST_F(ShrCommandTest, HostileNamesReachTheTerminalEscaped) {
  const std::string archive = dir_.Join("EVIL.SHR");
  {
    tools::ArchiveWriter writer(archive, 2, 0);
    ASSERT_EQ(writer.Open().error, "");
    // ESC begins a terminal command: printed raw, the first name would set the window title and
    // the second would clear the screen. The second also climbs out of the folder, so its refusal
    // message has to escape it too.
    for (const char* name : {"\x1B]0;owned\x07.TXT", "..\\\x1B[2J"}) {
      ASSERT_EQ(writer.BeginMember({name}).error, "");
      ASSERT_EQ(writer.EndMember().error, "");
    }
    ASSERT_EQ(writer.Commit().error, "");
  }
  const ShrRun list = Shr({"list", archive});
  const ShrRun test = Shr({"test", archive});
  const ShrRun extract = Shr({"extract", "-d", dir_.Join("out"), archive});
  for (const ShrRun* run : {&list, &test, &extract}) {
    // Both streams are searched together, because names appear in the listing as well as in error
    // messages.
    EXPECT_EQ((run->out + run->err).find('\x1B'), std::string::npos) << run->out << run->err;
    EXPECT_EQ((run->out + run->err).find('\x07'), std::string::npos) << run->out << run->err;
  }
  // The expected text holds a backslash, an x and two hex digits, four printable characters in
  // place of the one control byte.
  EXPECT_NE(list.out.find("  \\x1B]0;owned\\x07.TXT\n"), std::string::npos) << list.out;
  // A strange name is not damage: test still reports the member as ok.
  EXPECT_NE(test.out.find("ok       \\x1B]0;owned\\x07.TXT\n"), std::string::npos) << test.out;
  // The output has two backslashes in a row: the first is the name's own separator, printed as it
  // is, and the second begins the escape for ESC.
  EXPECT_NE(extract.err.find("refused member \"..\\\\x1B[2J\""), std::string::npos) << extract.err;
  // The installer refuses a name with control bytes, and so does extract: no host name gets one.
  EXPECT_NE(extract.err.find("shr: refused member \"\\x1B]0;owned\\x07.TXT\": its name holds control "
                             "characters, which no DOS name has\n"),
            std::string::npos)
      << extract.err;
  EXPECT_EQ(extract.status, 1);
  // FilesBelow throws if its root does not exist, so this also needs extract to create the output
  // folder when it refuses every member.
  EXPECT_TRUE(FilesBelow(dir_.Join("out")).empty());
}

TEST_F(ShrCommandTest, ExtractDoesNotFollowASymbolicLinkOut) {
  ASSERT_EQ(Shr({"create", "-C", dir_.Join("tree"), dir_.Join("DISK.SHR"), "SUB"}).status, 0);
  fs::create_directories(dir_.Join("target"));
  fs::create_directories(dir_.Join("elsewhere"));
  // SUB already exists in the target as a link to another folder. Writing to SUB/DATA.BIN by its
  // plain path would succeed and put the file in "elsewhere".
  fs::create_directory_symlink(dir_.Join("elsewhere"), dir_.Join("target/SUB"));
  const ShrRun extract = Shr({"extract", "-d", dir_.Join("target"), dir_.Join("DISK.SHR")});
  EXPECT_EQ(extract.status, 1);
  EXPECT_NE(extract.err.find("symbolic link"), std::string::npos) << extract.err;
  EXPECT_TRUE(fs::is_empty(dir_.Join("elsewhere")));
}

TEST_F(ShrCommandTest, AFailedCreateLeavesNoArchive) {
  dir_.WriteFile("bad/not-a-dos-name.txt", "x");
  // Noise that needs more than 99 volumes of 1 KB: the failure comes after many were written.
  std::string noise(150000, '\0');
  unsigned state = 7;
  // The byte is taken from bit 16 upwards because the low bits of this generator repeat after
  // short periods. Such noise hardly compresses, and 99 volumes of 1024 bytes hold 101376 bytes,
  // fewer than the 150000 here.
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  dir_.WriteFile("tree/NOISE.BIN", noise);
  // Taken after the last input file is written, so that any volume or temporary file a failed
  // create leaves behind shows up as a difference.
  const std::vector<std::string> before = FilesBelow(dir_.path());
  static const struct {
    const char* name;
    std::vector<std::string> paths;
    const char* message;
  } kCases[] = {
      {"name that is no DOS name", {"README.TXT", "../bad"}, "leaves the base folder"},
      {"missing file", {"README.TXT", "MISSING.TXT"}, "MISSING.TXT"},
      {"too many volumes", {"README.TXT", "NOISE.BIN"}, "more than 99 volumes"},
  };
  // README.TXT comes first in each case, so a good member precedes the one that fails.
  for (const auto& c : kCases) {
    std::vector<std::string> arguments = {"create",        "-C", dir_.Join("tree"),
                                          "--volume-size", "1k", dir_.Join("OUT.SHR")};
    arguments.insert(arguments.end(), c.paths.begin(), c.paths.end());
    const ShrRun create = Shr(arguments);
    EXPECT_EQ(create.status, 1) << c.name;
    EXPECT_NE(create.err.find(c.message), std::string::npos) << c.name << ": " << create.err;
    EXPECT_NE(create.err.find("no archive was written"), std::string::npos) << c.name;
    EXPECT_EQ(FilesBelow(dir_.path()), before) << c.name;
  }
  const ShrRun create = Shr({"create", "-C", dir_.Join("bad"), dir_.Join("OUT.SHR"), "."});
  EXPECT_NE(create.err.find("not-a-dos-name.txt' is no DOS name"), std::string::npos) << create.err;
  // An archive that existed before a failed create stays as it was.
  dir_.WriteFile("OUT.SHR", "old");
  // The volumes run out only after many were filled, so the old archive must not be replaced
  // before the whole set has succeeded.
  EXPECT_EQ(Shr({"create", "-C", dir_.Join("tree"), "--volume-size", "1k", dir_.Join("OUT.SHR"), "NOISE.BIN"})
                .status,
            1);
  EXPECT_EQ(dir_.ReadFile("OUT.SHR"), "old");
}

TEST_F(ShrCommandTest, AFailedWriteNamesTheFileAndLeavesNothingOfIt) {
  std::string noise(300000, '\0');
  unsigned state = 11;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  dir_.WriteFile("big/BIG.BIN", noise);
  dir_.WriteFile("big/SMALL.TXT", "small");
  // The archive is made before the limit is set, since it is itself larger than the limit. BIG.BIN
  // comes first so that SMALL.TXT shows whether extraction goes on after the failure.
  ASSERT_EQ(Shr({"create", "-C", dir_.Join("big"), dir_.Join("DISK.SHR"), "BIG.BIN", "SMALL.TXT"}).status, 0);
  // A file size limit makes the host refuse a write part-way through the large member, as a full
  // disk would; the child process keeps the limit to itself.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ ends the process. Ignoring it makes the write fail with EFBIG instead,
    // the "File too large" of the expected message.
    std::signal(SIGXFSZ, SIG_IGN);
    // 200000 bytes lies inside the 300000 of BIG.BIN, so the file is already partly written when
    // the host refuses.
    const rlimit limit{200000, 200000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const ShrRun extract = Shr({"extract", "-d", dir_.Join("out"), dir_.Join("DISK.SHR")});
    // The parent cannot see the child's memory, so the messages travel through a file. The
    // temporary stream is flushed and closed at the end of this statement, which matters because
    // _exit runs no destructors; for the same reason the child's copy of the fixture is not torn
    // down.
    std::ofstream(dir_.Join("err.txt")) << extract.err;
    ::_exit(extract.status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status, so this must hold before WEXITSTATUS is used.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The whole text is compared, so a second message would fail the test.
  EXPECT_EQ(dir_.ReadFile("err.txt"), "shr: cannot write " + dir_.Join("out/BIG.BIN") + ": File too large\n");
  // The partial BIG.BIN is gone, and the member after it was extracted as usual.
  EXPECT_EQ(FilesBelow(dir_.Join("out")), std::vector<std::string>{"SMALL.TXT"});
}

TEST_F(ShrCommandTest, TestReportsDamagedMembers) {
  // The format has no checksum: what test can find is damage that breaks the stream.
  static const struct {
    const char* name;
    std::size_t offset;  // from the start of the first member's data
    std::string bytes;
    const char* damage;
  } kCases[] = {
      {"literal mode", 0, "\x07", "its data is not in the implode format"},
      {"dictionary", 1, "\x09", "its data is not in the implode format"},
      {"a copy first", 2, "\xFF", "its data is damaged (a copy reaches before the start of the file)"},
  };
  // The implode stream starts with a literal mode byte and a dictionary size byte, and 07h and 09h
  // are values neither allows. Setting the third byte to FFh makes the first item a copy, which
  // has no earlier output to copy from.
  for (const auto& c : kCases) {
    ASSERT_EQ(
        Shr({"create", "-C", dir_.Join("tree"), dir_.Join("DISK.SHR"), "README.TXT", "SETUP.EXE"}).status, 0);
    {
      std::fstream file(dir_.Join("DISK.SHR"), std::ios::binary | std::ios::in | std::ios::out);
      // The first member's data follows the 58-byte volume header and its own 168-byte header, so
      // it starts at 226. Opening for both reading and writing keeps the rest of the file.
      file.seekp(static_cast<std::streamoff>(58 + 168 + c.offset));
      file.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    }
    const ShrRun test = Shr({"test", dir_.Join("DISK.SHR")});
    EXPECT_EQ(test.status, 1) << c.name;
    EXPECT_NE(test.out.find("DAMAGED  README.TXT: " + std::string(c.damage)), std::string::npos) << test.out;
    // Damage in one member must not hide the next one.
    EXPECT_NE(test.out.find("ok       SETUP.EXE"), std::string::npos) << test.out;

    // Without this, the SETUP.EXE from the previous round would still exist, and extract would
    // refuse to replace it.
    fs::remove_all(dir_.Join("out"));
    const ShrRun extract = Shr({"extract", "-d", dir_.Join("out"), dir_.Join("DISK.SHR")});
    EXPECT_EQ(extract.status, 1) << c.name;
    EXPECT_EQ(FilesBelow(dir_.Join("out")), std::vector<std::string>{"SETUP.EXE"}) << c.name;
    fs::remove(dir_.Join("DISK.SHR"));
  }

  // An archive cut short inside its last member.
  ASSERT_EQ(Shr({"create", "-C", dir_.Join("tree"), dir_.Join("DISK.SHR"), "README.TXT", "SETUP.EXE"}).status,
            0);
  // Ten bytes off the end touch only SETUP.EXE, the last member, so README.TXT stays whole.
  fs::resize_file(dir_.Join("DISK.SHR"), fs::file_size(dir_.Join("DISK.SHR")) - 10);
  const ShrRun test = Shr({"test", dir_.Join("DISK.SHR")});
  EXPECT_EQ(test.status, 1);
  EXPECT_NE(test.out.find("ok       README.TXT"), std::string::npos) << test.out;
  EXPECT_NE(test.out.find("DAMAGED  SETUP.EXE: the archive ends inside its data"), std::string::npos)
      << test.out;
}

TEST_F(ShrCommandTest, ArchivesHaveTheInstallersLayout) {
  // Six members, binary coding with the 4 KB dictionary: the first member's header follows the
  // 58-byte volume header and its data starts at offset 226 with the bytes 00h 06h.
  const ShrRun create = Shr({"create", "-C", dir_.Join("tree"), "--mode", "binary", dir_.Join("SAMPLE.SHR"),
                             "README.TXT", "SETUP.EXE", "SUB", "README.TXT", "SUB/DEEP"});
  EXPECT_EQ(create.status, 0) << create.err;
  EXPECT_NE(create.out.find("5 members"), std::string::npos) << "a path named twice is one member";
  dir_.WriteFile("tree/MORE.TXT", "more");
  // MORE.TXT makes six members, the count checked below. This create replaces the first SAMPLE.SHR
  // without an option.
  ASSERT_EQ(Shr({"create", "-C", dir_.Join("tree"), "--mode", "binary", dir_.Join("SAMPLE.SHR"), "README.TXT",
                 "SETUP.EXE", "SUB", "MORE.TXT"})
                .status,
            0);
  const std::string bytes = dir_.ReadFile("SAMPLE.SHR");
  // substr throws when it starts past the end, so a short file has to fail here first.
  ASSERT_GT(bytes.size(), 228u);
  EXPECT_EQ(bytes.substr(0, 14), std::string(14, '\0'));
  // The mark 74h, the member count 6 and the kind 74h, each as two bytes with the low one first.
  // The explicit length keeps the zero bytes in the string.
  EXPECT_EQ(bytes.substr(14, 6), std::string("\x74\x00\x06\x00\x74\x00", 6));
  EXPECT_EQ(bytes.substr(20, 38), std::string(38, '\0'));
  EXPECT_EQ(bytes.substr(58, 11), std::string("README.TXT\0", 11));
  EXPECT_EQ(bytes.substr(226, 2), std::string("\x00\x06", 2));
}

// Status 2 means a wrong command line, while a command that was understood but failed gives 1. The
// archives named here need not exist. A volume of 100 bytes could not even hold the 226 bytes of
// headers before the first member's data.
TEST(ShrCommandLineTest, UsageErrorsExitWithTwo) {
  static const std::vector<std::string> kCases[] = {
      {},
      {"frobnicate"},
      {"create", "ONLY.SHR"},
      {"create", "--mode", "fast", "A.SHR", "B"},
      {"create", "--dictionary", "8192", "A.SHR", "B"},
      {"create", "--volume-size", "100", "A.SHR", "B"},
      {"create", "--volume-size", "12q", "A.SHR", "B"},
      {"extract"},
      {"extract", "--bogus", "A.SHR"},
      {"list"},
      {"test", "A.SHR", "B.SHR"},
  };
  for (const auto& arguments : kCases) {
    const ShrRun run = Shr(arguments);
    std::string line;
    for (const auto& a : arguments) line += a + " ";
    EXPECT_EQ(run.status, 2) << line;
    EXPECT_NE(run.err.find("usage: shr"), std::string::npos) << line;
  }
  EXPECT_EQ(Shr({"--help"}).status, 0);
}

TEST(ShrCommandLineTest, AFileThatIsNoArchiveIsSaidToBeOne) {
  test_support::TempDir dir;
  // At 100 bytes the file is longer than a volume header, so it is refused for its content: 'p' is
  // 70h, where the mark needs 74h.
  dir.WriteFile("PLAIN.TXT", std::string(100, 'p'));
  const ShrRun run = Shr({"list", dir.Join("PLAIN.TXT")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("is not a shrink archive"), std::string::npos) << run.err;
}

}  // namespace
