// Whole installations on a temporary machine: a distribution built with mkdist (its payload
// holding the script and shrink archives built with the archiver), source disks, a key script.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/shrink_archive.h"
#include "install/main_sequence.h"
#include "tests/install/files/install_scenario.h"

namespace files_test {
namespace {

using platform::dos::PackedDateTime;
namespace attr = platform::dos::attr;

constexpr PackedDateTime kOlder{0x1C21, 0x6000};  // 1994-01-01 12:00:00
// The lowest five bits of a DOS time count in steps of two seconds, so adding one gives the
// smallest difference two stamps can have.
constexpr PackedDateTime kNewer{0x1C21, 0x6001};  // two seconds later

// The directory is fixed and its questions are switched off, so key scripts need to answer just
// the prompts a test is about. The paths under C:\APP expected below depend on this default.
constexpr std::string_view kHeader =
    "DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\n"
    "UNINSTALL: yes\n";

std::string Script(std::string_view body) {
  return std::string(kHeader) + std::string(body);
}

// Used to show a whole log in a failure message.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Compares whole lines, so a longer path that begins with the wanted one does not count.
bool Contains(const std::vector<std::string>& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Repeated(std::string_view text, std::size_t count) {
  std::string result;
  for (std::size_t i = 0; i < count; ++i) result += text;
  return result;
}

TEST(InstallationPass, PayloadArchiveIsUnpackedIntoDefaultDir) {
  Scenario s;
  s.Start();
  // The members differ in the ways that matter to extraction: one lies in a folder that does not
  // exist yet and is read-only, one has no data at all, and each has its own stamp.
  const std::vector<ArchiveMember> members = {
      {"README.TXT", "Read me first.\r\n", {0x1C4F, 0x5A20}, attr::kArchive},
      {"SUB\\FILE.DAT",
       Repeated("binary\x01\x02\x03", 500),
       {0x1D01, 0x4000},
       attr::kArchive | attr::kReadOnly},
      {"EMPTY.TXT", "", {0x1C21, 0x0001}, attr::kHidden},
  };
  s.MakeDistribution(Script("FILE: DATA.SHR\n"), ShrinkVolumes("DATA.SHR", members));
  const RunResult run = s.Install();
  ASSERT_FALSE(run.ended_early) << run.status << "\n" << Describe(s.front_end->Screen());

  // For EMPTY.TXT the expected value is an empty string, which a missing file would not satisfy,
  // since Read gives no value then.
  for (const ArchiveMember& member : members) {
    const std::string path = "C:\\APP\\" + member.name;
    EXPECT_EQ(s.Read(path), member.bytes) << path;
    EXPECT_EQ(s.Stamp(path), member.stamp) << path;
    EXPECT_EQ(s.Attributes(path), member.attributes) << path;
  }
  EXPECT_EQ(s.Read("C:\\APP\\DATA.SHR"), std::nullopt) << "the archive itself is not copied";
  const std::vector<std::string> log = s.LogLines();
  ASSERT_GE(log.size(), 2u) << Lines(log);
  EXPECT_EQ(log[0], "DIRECTORY: C:\\APP");
  EXPECT_EQ(log[1], "DEFAULTDIR: C:\\APP");
  // After the removal program's texts, the pass's records in the order of the members.
  const std::vector<std::string> pass(log.end() - 4, log.end());
  // A folder is recorded right before the first file that needs it, so SUB stands between
  // README.TXT and FILE.DAT. The archive gets no record of its own.
  const std::vector<std::string> expected = {"FILE: C:\\APP\\README.TXT", "DIRECTORY: C:\\APP\\SUB",
                                             "FILE: C:\\APP\\SUB\\FILE.DAT", "FILE: C:\\APP\\EMPTY.TXT"};
  EXPECT_EQ(pass, expected) << Lines(log);
}

// The option replaces the stored attributes and does not add to them: ONE.TXT loses both archive
// and read-only and ends with hidden and system. Lower-case letters are accepted.
TEST(InstallationPass, AttributeOptionOverridesTheMembersAttributes) {
  Scenario s;
  s.Start();
  const std::vector<ArchiveMember> members = {{"ONE.TXT", "1", kOlder, attr::kArchive | attr::kReadOnly},
                                              {"TWO.TXT", "2", kOlder, attr::kArchive}};
  s.MakeDistribution(Script("FILE: DATA.SHR ATTRIBUTE=\"hs\"\n"), ShrinkVolumes("DATA.SHR", members));
  ASSERT_FALSE(s.Install().ended_early);
  EXPECT_EQ(s.Attributes("C:\\APP\\ONE.TXT"), attr::kHidden | attr::kSystem);
  EXPECT_EQ(s.Attributes("C:\\APP\\TWO.TXT"), attr::kHidden | attr::kSystem);
}

TEST(InstallationPass, RelativeAndAbsoluteDirectories) {
  Scenario s;
  s.Start();
  // The folder in a FILE entry is the destination, while the payload is searched by the bare name.
  // A relative folder goes below the default directory, a path with a drive is used as it stands,
  // and one starting with a backslash begins at the root of drive C.
  s.MakeDistribution(Script("FILE: SUB\\DEEP\\A.TXT\n"
                            "FILE: C:\\OTHER\\B.TXT\n"
                            "FILE: \\ROOTED\\C.TXT\n"
                            "FILE: D.TXT\n"),
                     {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}, {"D.TXT", "d"}});
  const RunResult run = s.Install();
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  EXPECT_EQ(s.Read("C:\\APP\\SUB\\DEEP\\A.TXT"), "a");
  EXPECT_EQ(s.Read("C:\\OTHER\\B.TXT"), "b");
  EXPECT_EQ(s.Read("C:\\ROOTED\\C.TXT"), "c");
  EXPECT_EQ(s.Read("C:\\APP\\D.TXT"), "d");
  const std::vector<std::string> log = s.LogLines();
  // Each new level is recorded separately, so SUB\DEEP gives one line for SUB and another for
  // SUB\DEEP.
  for (const char* line :
       {"DIRECTORY: C:\\APP\\SUB", "DIRECTORY: C:\\APP\\SUB\\DEEP", "FILE: C:\\APP\\SUB\\DEEP\\A.TXT",
        "DIRECTORY: C:\\OTHER", "FILE: C:\\OTHER\\B.TXT", "FILE: C:\\APP\\D.TXT"}) {
    EXPECT_TRUE(Contains(log, line)) << line << " missing from\n" << Lines(log);
  }
}

// The entries go back and forth between folders, so a destination kept from the entry before would
// put a file in the wrong place. D.TXT, for example, has no folder and follows ONE\C.TXT, yet must
// land in C:\APP.
TEST(InstallationPass, FilesOfFoldersInTurnEachLandInTheirOwnFolder) {
  Scenario s;
  s.Start();
  s.MakeDistribution(
      Script("FILE: ONE\\A.TXT\n"
             "FILE: C:\\TWO\\B.TXT\n"
             "FILE: ONE\\C.TXT\n"
             "FILE: D.TXT\n"
             "FILE: C:\\TWO\\E.TXT\n"
             "FILE: ONE\\DEEP\\F.TXT\n"),
      {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}, {"D.TXT", "d"}, {"E.TXT", "e"}, {"F.TXT", "f"}});
  const RunResult run = s.Install();
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  for (const auto& [path, bytes] : {std::pair{"C:\\APP\\ONE\\A.TXT", "a"},
                                    {"C:\\TWO\\B.TXT", "b"},
                                    {"C:\\APP\\ONE\\C.TXT", "c"},
                                    {"C:\\APP\\D.TXT", "d"},
                                    {"C:\\TWO\\E.TXT", "e"},
                                    {"C:\\APP\\ONE\\DEEP\\F.TXT", "f"}}) {
    EXPECT_EQ(s.Read(path), bytes) << path;
  }
  const std::vector<std::string> log = s.LogLines();
  for (const char* line :
       {"DIRECTORY: C:\\APP\\ONE", "DIRECTORY: C:\\TWO", "DIRECTORY: C:\\APP\\ONE\\DEEP"}) {
    // ONE and TWO are both visited again later. Coming back to a folder that exists must not
    // record it a second time.
    EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << line << " in\n" << Lines(log);
  }
}

TEST(InstallationPass, MembersOfFoldersInTurnEachLandInTheirOwnFolder) {
  Scenario s;
  s.Start();
  s.MakeDistribution(Script("FILE: DATA.SHR\nFILE: LAST.TXT\n"),
                     {ShrinkVolumes("DATA.SHR", {{"A\\1.TXT", "1"},
                                                 {"A\\2.TXT", "2"},
                                                 {"B\\3.TXT", "3"},
                                                 {"A\\4.TXT", "4"},
                                                 {"A\\DEEP\\5.TXT", "5"},
                                                 {"6.TXT", "6"}})
                          .front(),
                      {"LAST.TXT", "last"}});
  const RunResult run = s.Install();
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  const std::vector<std::string> log = s.LogLines();
  // Ten records belong to the pass: six members, three new folders and LAST.TXT. What stands
  // before them in the log comes from the start of the installation.
  const std::vector<std::string> pass(log.end() - 10, log.end());
  // The order is checked as well as the content. A\4.TXT follows B\3.TXT without a new line for
  // folder A, because A was recorded with its first member.
  const std::vector<std::string> expected = {"DIRECTORY: C:\\APP\\A",       "FILE: C:\\APP\\A\\1.TXT",
                                             "FILE: C:\\APP\\A\\2.TXT",     "DIRECTORY: C:\\APP\\B",
                                             "FILE: C:\\APP\\B\\3.TXT",     "FILE: C:\\APP\\A\\4.TXT",
                                             "DIRECTORY: C:\\APP\\A\\DEEP", "FILE: C:\\APP\\A\\DEEP\\5.TXT",
                                             "FILE: C:\\APP\\6.TXT",        "FILE: C:\\APP\\LAST.TXT"};
  EXPECT_EQ(pass, expected) << Lines(log);
  for (const auto& [path, bytes] : {std::pair{"C:\\APP\\A\\1.TXT", "1"},
                                    {"C:\\APP\\A\\2.TXT", "2"},
                                    {"C:\\APP\\B\\3.TXT", "3"},
                                    {"C:\\APP\\A\\4.TXT", "4"},
                                    {"C:\\APP\\A\\DEEP\\5.TXT", "5"},
                                    {"C:\\APP\\6.TXT", "6"},
                                    {"C:\\APP\\LAST.TXT", "last"}}) {
    EXPECT_EQ(s.Read(path), bytes) << path;
  }
}

TEST(InstallationPass, WildcardsCopyEveryMatchFromTheSourceDiskAndNeverFromThePayload) {
  Scenario s;
  s.Start();
  // The two text files match the pattern and THREE.DOC does not. TWO.TXT carries a different stamp
  // and the read-only attribute, to show that a copy keeps the first and drops the second.
  s.PutFile('A', 0, {"DOCS\\ONE.TXT", "one", kOlder});
  s.PutFile('A', 0, {"DOCS\\TWO.TXT", "two", kNewer, attr::kArchive | attr::kReadOnly});
  s.PutFile('A', 0, {"DOCS\\THREE.DOC", "three"});
  s.MakeDistribution(Script("FILE: *.TXT SOURCE=\"DOCS\"\n"), {{"FOUR.TXT", "four"}});
  const RunResult run = s.Install();
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  EXPECT_EQ(s.Read("C:\\APP\\ONE.TXT"), "one");
  EXPECT_EQ(s.Read("C:\\APP\\TWO.TXT"), "two");
  EXPECT_EQ(s.Stamp("C:\\APP\\TWO.TXT"), kNewer);
  EXPECT_EQ(s.Attributes("C:\\APP\\TWO.TXT"), 0) << "without ATTRIBUTE a copy is a normal file";
  EXPECT_EQ(s.Read("C:\\APP\\THREE.DOC"), std::nullopt);
  // FOUR.TXT matches *.TXT too, but it lies in the payload, which a pattern does not search.
  EXPECT_EQ(s.Read("C:\\APP\\FOUR.TXT"), std::nullopt);
}

TEST(InstallationPass, MissingFileBeforeAnyDiskEntryEndsTheRun) {
  Scenario s;
  s.Start();
  // The script has no INSERTDISK entry, so there is no disk to ask for: the message is shown once,
  // Enter is taken, and the run ends with status 1.
  s.MakeDistribution(Script("FILE: NOWHERE.TXT\n"), {});
  const RunResult run = s.Install("<Enter>");
  EXPECT_TRUE(run.ended_early);
  EXPECT_EQ(run.status, 1);
  ASSERT_FALSE(s.front_end->key_frames().empty());
  EXPECT_TRUE(Shows(s.front_end->key_frames().back(), "File not found on the install disk: NOWHERE.TXT"))
      << Describe(s.front_end->key_frames().back());
}

TEST(InstallationPass, AFileMissingAfterADiskEntryIsAskedForOnThatDisk) {
  Scenario s;
  s.AddDrive('A', {"", ""});
  s.Start();
  s.PutFile('A', 1, {"LATE.TXT", "late"});
  s.MakeDistribution(Script("INSERTDISK: \"Disk 2\"\nFILE: LATE.TXT\n"), {});
  // The first prompt is answered with disk 1 still in the drive.
  const RunResult run = s.Install("<Enter><swap A><Enter>");
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  ASSERT_EQ(s.front_end->key_frames().size(), 2u);
  EXPECT_TRUE(Shows(s.front_end->key_frames()[1], "File not found on the install disk: LATE.TXT"))
      << Describe(s.front_end->key_frames()[1]);
  EXPECT_TRUE(Shows(s.front_end->key_frames()[1], "Please insert Disk 2"));
  EXPECT_EQ(s.Read("C:\\APP\\LATE.TXT"), "late");
}

TEST(InstallationPass, ADamagedArchiveStopsButThePassGoesOn) {
  Scenario s;
  s.Start();
  // TRUNC.SHR promises three members and holds two; BAD.SHR's second member has an invalid
  // coding byte.
  std::vector<DosFile> truncated =
      ShrinkVolumes("TRUNC.SHR", {{"T1.TXT", "t1"}, {"T2.TXT", "t2"}, {"T3.TXT", "t3"}});
  // A member's header begins with its name, so searching for the name and its closing zero byte
  // finds where the header starts. Cutting there leaves the first two members whole and removes
  // the third entirely.
  const std::size_t third = truncated[0].bytes.rfind(std::string("T3.TXT") + '\0');
  truncated[0].bytes.resize(third);
  std::vector<DosFile> bad = ShrinkVolumes("BAD.SHR", {{"B1.TXT", "b1"}, {"B2.TXT", "b2"}, {"B3.TXT", "b3"}});
  const std::size_t second = bad[0].bytes.find(std::string("B2.TXT") + '\0');
  // The byte lies 168 bytes behind the start of the member's name, which is also the start of its
  // header.
  bad[0].bytes[second + 168] = 7;
  s.MakeDistribution(Script("FILE: TRUNC.SHR\nFILE: BAD.SHR\nFILE: AFTER.TXT\n"),
                     {truncated[0], bad[0], {"AFTER.TXT", "after"}});
  const RunResult run = s.Install();
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  EXPECT_EQ(s.Read("C:\\APP\\T1.TXT"), "t1");
  EXPECT_EQ(s.Read("C:\\APP\\T2.TXT"), "t2");
  EXPECT_EQ(s.Read("C:\\APP\\TRUNC.SHR"), std::nullopt) << "an archive is never copied";
  EXPECT_EQ(s.Read("C:\\APP\\B1.TXT"), "b1");
  EXPECT_EQ(s.Read("C:\\APP\\B3.TXT"), std::nullopt) << "extraction stops at the damaged member";
  EXPECT_EQ(s.Read("C:\\APP\\B2.TXT"), std::nullopt) << "nothing of the damaged member stays";
  EXPECT_FALSE(Contains(s.LogLines(), "FILE: C:\\APP\\B2.TXT"));
  EXPECT_EQ(s.Read("C:\\APP\\AFTER.TXT"), "after");
  // The pass runs to its end and the loss shows in the status alone, so an early end and an
  // incomplete installation can be told apart.
  EXPECT_EQ(run.status, install::kSomeFilesNotInstalled);
  // The archives report differently. In TRUNC.SHR the third member was never reached, so it is
  // just counted. In BAD.SHR the damaged member is named, and B3.TXT behind it is the one counted.
  EXPECT_EQ(s.front_end->diagnostics(),
            (std::vector<std::string>{"not installed (archive stopped): 1 more member of A:\\TRUNC.SHR",
                                      "not installed (damaged): C:\\APP\\B2.TXT",
                                      "not installed (archive stopped): 1 more member of A:\\BAD.SHR"}));
}

// One kind of damage to BROKEN.TXT, the second of three members of DATA.SHR, whose data are
// large enough to cross into a second volume when the archive is split.
struct DamageCase {
  // Also becomes the name of the test once spaces are dropped, so two cases must differ in their
  // letters or digits.
  const char* kind;
  bool split;  // the archive in two volumes
  // Changes the volumes in place and may remove one. The start is an offset into the first volume,
  // where the member's data begins, and the size is that of the compressed data.
  void (*damage)(std::vector<DosFile>& volumes, std::size_t data_start, std::uint32_t data_size);
  const char* reason;  // as the report on the host's standard error gives it
};

// The first two cases spoil the two bytes at the start of the member's data and are reported as
// damaged. The other two take data away, by cutting the file in half of the member or by clearing
// the name at the start of the first volume and dropping the second, and are reported as data that
// end early.
const DamageCase kDamageCases[] = {
    {"a flipped coding byte", false,
     [](std::vector<DosFile>& v, std::size_t start, std::uint32_t) { v[0].bytes[start] = 7; }, "damaged"},
    {"a flipped dictionary byte", false,
     [](std::vector<DosFile>& v, std::size_t start, std::uint32_t) { v[0].bytes[start + 1] = 9; }, "damaged"},
    {"data cut in the middle", false,
     [](std::vector<DosFile>& v, std::size_t start, std::uint32_t size) {
       v[0].bytes.resize(start + size / 2);
     },
     "data end early"},
    {"a first volume that claims to be the last", true,
     [](std::vector<DosFile>& v, std::size_t, std::uint32_t) {
       std::fill_n(v[0].bytes.begin(), formats::kShrinkVolumeNameBytes, '\0');
       v.pop_back();
     },
     "data end early"},
};

// Gives one separately named test per row of the table.
class DamagedMember : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedMember, IsReportedAndRemovedAndThePassGoesOn) {
  const DamageCase& damage = GetParam();
  Scenario s;
  s.Start();
  std::string big;
  // The number changes with each line in a scattered but repeatable way: 0, 7919, then 15838 %
  // 10007 = 5831. It does not recur within the few thousand lines needed, so the text is not one
  // line repeated.
  for (int i = 0; big.size() < 60000; ++i)
    big += "line " + std::to_string(i * 7919 % 10007) + " of BROKEN\r\n";
  const std::vector<ArchiveMember> members = {
      {"GOOD.TXT", "good"}, {"BROKEN.TXT", big}, {"LATER.TXT", "later"}};
  // Built once in a single volume just to learn its size. A limit of six tenths of it, for example
  // 12000 bytes for an archive of 20000, makes the set break inside BROKEN.TXT, which holds nearly
  // all the data.
  const std::size_t whole = ShrinkVolumes("DATA.SHR", members).front().bytes.size();
  std::vector<DosFile> volumes = ShrinkVolumes("DATA.SHR", members, damage.split ? whole * 6 / 10 : 0);
  ASSERT_EQ(volumes.size(), damage.split ? 2u : 1u);
  // The text inside the member says BROKEN without the extension, so the full name followed by a
  // zero byte is found in the header.
  const std::size_t header = volumes[0].bytes.find(std::string("BROKEN.TXT") + '\0');
  ASSERT_NE(header, std::string::npos);
  std::uint32_t size = 0;
  // The size is stored with its lowest byte first, so the loop runs from the last byte down: 34 12
  // 00 00 builds 0, 0, 12h and then 1234h.
  for (int i = 3; i >= 0; --i)
    size = size << 8 |
           static_cast<std::uint8_t>(volumes[0].bytes[header + formats::kShrinkCompressedSizeOffset + i]);
  // Applied before the script and the disk are filled, because a case may remove a volume; the
  // script then has no entry for it.
  damage.damage(volumes, header + formats::kShrinkMemberHeaderBytes, size);

  std::string script;
  for (const DosFile& volume : volumes) script += "FILE: " + volume.name + "\n";
  script += "FILE: NEXT.TXT\n";
  // Everything lies on the install disk beside the distribution.
  for (const DosFile& volume : volumes) s.PutFile('A', 0, volume);
  s.PutFile('A', 0, {"NEXT.TXT", "next"});
  s.MakeDistribution(Script(script), {});
  const RunResult run = s.Install();

  ASSERT_FALSE(run.ended_early) << damage.kind << "\n" << Describe(s.front_end->Screen());
  EXPECT_EQ(s.Read("C:\\APP\\GOOD.TXT"), "good") << damage.kind;
  // Part of the data was readable in some cases, but a member is installed whole or not at all.
  EXPECT_EQ(s.Read("C:\\APP\\BROKEN.TXT"), std::nullopt) << damage.kind << ": no partial file";
  EXPECT_EQ(s.Read("C:\\APP\\NEXT.TXT"), "next") << damage.kind << ": the next entry is installed";
  const std::vector<std::string> log = s.LogLines();
  EXPECT_TRUE(Contains(log, "FILE: C:\\APP\\GOOD.TXT")) << Lines(log);
  EXPECT_FALSE(Contains(log, "FILE: C:\\APP\\BROKEN.TXT")) << damage.kind << "\n" << Lines(log);
  EXPECT_TRUE(Contains(log, "FILE: C:\\APP\\NEXT.TXT")) << Lines(log);
  // The message stays in the progress window just for a while, so the frames recorded during the
  // run are searched instead of the final screen.
  const std::vector<Frame>& idle = s.front_end->idle_frames();
  EXPECT_TRUE(std::any_of(idle.begin(), idle.end(),
                          [](const Frame& f) { return Shows(f, "Damaged file, not installed: BROKEN.TXT"); }))
      << damage.kind << ": the progress window says so";
  EXPECT_EQ(run.status, install::kSomeFilesNotInstalled) << damage.kind;
  // The damaged member is named with its reason, and LATER.TXT behind it is the one further member
  // of the stopped archive.
  EXPECT_EQ(
      s.front_end->diagnostics(),
      (std::vector<std::string>{"not installed (" + std::string(damage.reason) + "): C:\\APP\\BROKEN.TXT",
                                "not installed (archive stopped): 1 more member of A:\\DATA.SHR"}))
      << damage.kind;
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedMember, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                           std::string name;
                           // Test names may not contain spaces, so "a flipped coding byte" becomes
                           // aflippedcodingbyte. The cast is needed because isalnum is undefined
                           // for negative values of char.
                           for (const char* c = info.param.kind; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// One row of the overwrite table: the file is there already with existing_stamp; the source
// (a payload file, or a member of a payload archive) has kNewer.
struct OverwriteCase {
  // The value given to OVERWRITE in the script.
  const char* policy;
  PackedDateTime existing_stamp;
  // Empty for the policies that ask nothing.
  const char* keys;
  bool replaced;
};

// For NEW the dates are compared first and the times just when the dates are equal. The last row
// would be kept if the time word alone were compared, since 0x6002 is greater than the source's
// 0x6001.
constexpr OverwriteCase kOverwriteCases[] = {
    {"YES", kNewer, "", true},
    {"NO", kOlder, "", false},
    {"ASK", kOlder, "y", true},
    {"ASK", kOlder, "xn", false},          // another key is not an answer
    {"NEW", kOlder, "", true},             // the existing file is two seconds older: replaced
    {"NEW", kNewer, "", false},            // the same stamp: kept
    {"NEW", {0x1C21, 0x6002}, "", false},  // newer: kept
    {"NEW", {0x1B9F, 0x6002}, "", true},   // the day before, a later time: the date word decides
};

void CheckOverwrite(const OverwriteCase& row, bool from_archive) {
  // Rows share a policy or keys, so the stamp and the route are added to tell them apart in a
  // failure message.
  const std::string name =
      std::string(row.policy) + "/" + row.keys + "/" + std::to_string(row.existing_stamp.date) + ":" +
      std::to_string(row.existing_stamp.time) + (from_archive ? " (archive)" : " (copy)");
  Scenario s;
  s.Start();
  // Placed in the destination before the run, so the installer meets a file that exists already.
  s.PutFile('C', 0, {"APP\\F.TXT", "old contents", row.existing_stamp});
  const std::string script =
      Script(std::string("PROGRESSBAR: 1000\nFILE: ") + (from_archive ? "DATA.SHR" : "F.TXT") +
             " OVERWRITE=" + row.policy + "\n");
  if (from_archive) {
    s.MakeDistribution(script, ShrinkVolumes("DATA.SHR", {{"F.TXT", "new", kNewer}}));
  } else {
    s.MakeDistribution(script, {{"F.TXT", "new", kNewer}});
  }
  // Confirms that the old stamp was really stored. Otherwise the NEW rows would compare something
  // else and could pass for the wrong reason.
  const std::optional<PackedDateTime> existing = s.Stamp("C:\\APP\\F.TXT");
  ASSERT_EQ(existing, row.existing_stamp) << name;
  const RunResult run = s.Install(row.keys);
  ASSERT_FALSE(run.ended_early) << name << "\n" << Describe(s.front_end->Screen());
  EXPECT_EQ(s.Read("C:\\APP\\F.TXT"), row.replaced ? "new" : "old contents") << name;
  // The log follows what was written: a file that was kept gets no record.
  EXPECT_EQ(Contains(s.LogLines(), "FILE: C:\\APP\\F.TXT"), row.replaced) << name;
  // Wrapped in a string_view so that the characters are compared and not two pointers.
  if (std::string_view(row.policy) == "ASK") {
    ASSERT_FALSE(s.front_end->key_frames().empty()) << name;
    EXPECT_TRUE(Shows(s.front_end->key_frames().front(), "File exists. Overwrite (y/n)?")) << name;
  }
  // Kept or replaced, the file's length counts towards the progress.
  EXPECT_EQ(s.installer->progress.done, row.replaced ? 3u : 12u) << name;
}

// Both routes run the same table, so a copy and an archive member have to decide alike.
TEST(InstallationPass, OverwritePoliciesOfCopies) {
  for (const OverwriteCase& row : kOverwriteCases) CheckOverwrite(row, false);
}

TEST(InstallationPass, OverwritePoliciesOfArchiveMembers) {
  for (const OverwriteCase& row : kOverwriteCases) CheckOverwrite(row, true);
}

TEST(InstallationPass, AReadOnlyFileIsReplacedWholeWithTheNewStampAndAttributes) {
  // Archive alone is what the new file is made with: the old file's attributes must not stay then.
  const struct {
    // The same attributes as the letters beside them, once as bits for the archive member and once
    // as text for the ATTRIBUTE option. The two have to be changed together.
    std::uint8_t attributes;
    const char* letters;
  } kNewAttributes[] = {{attr::kArchive | attr::kSystem, "SA"}, {attr::kArchive, "A"}};
  for (const auto& wanted : kNewAttributes) {
    for (const bool from_archive : {false, true}) {
      const std::string what = std::string(from_archive ? "archive member" : "copy") + " " + wanted.letters;
      Scenario s;
      s.Start();
      // A read-only file cannot simply be opened for writing, and its hidden attribute would show
      // afterwards if the old entry were reused.
      s.PutFile('C', 0, {"APP\\F.TXT", "old contents", kOlder, attr::kReadOnly | attr::kHidden});
      // The two routes take their attributes from different places: an archive member from its
      // stored header, a copy from the option in the script.
      const DosFile source = {"F.TXT", "new", kNewer, wanted.attributes};
      const std::string entry = from_archive ? "DATA.SHR" : "F.TXT";
      s.MakeDistribution(
          Script("FILE: " + entry + " OVERWRITE=YES" +
                 (from_archive ? "" : std::string(" ATTRIBUTE=\"") + wanted.letters + "\"") + "\n"),
          {from_archive
               ? ShrinkVolumes("DATA.SHR", {{source.name, source.bytes, source.stamp, source.attributes}})
                     .front()
               : source});
      const RunResult run = s.Install();
      ASSERT_FALSE(run.ended_early) << what << "\n" << Describe(s.front_end->Screen());
      EXPECT_EQ(s.Read("C:\\APP\\F.TXT"), "new") << what;
      EXPECT_EQ(s.Stamp("C:\\APP\\F.TXT"), kNewer) << what;
      EXPECT_EQ(s.Attributes("C:\\APP\\F.TXT"), wanted.attributes) << what;
      // The new contents pass through this temporary file, which must be gone once the real name
      // is taken.
      EXPECT_EQ(s.Read("C:\\APP\\INSTALL.$$$"), std::nullopt) << what;
    }
  }
}

TEST(InstallationPass, GroupSelectionDecidesWhatIsInstalled) {
  Scenario s;
  s.Start();
  // Covers an entry in a checked group, one in an unchecked group, one that belongs to two groups,
  // and one with no group. EITHER.TXT needs just one of its groups selected, so Fonts alone brings
  // it in, and COMMON.TXT does not depend on the selection.
  s.MakeDistribution(
      Script("BEGINGROUP\n"
             "Choose the parts:\n"
             "01 [X] Program files\n"
             "02 [ ] Examples\n"
             "03 [ ] Fonts\n"
             "ENDGROUP\n"
             "FILE: PROG.TXT GROUP=1\n"
             "FILE: EXAMPLE.TXT GROUP=2\n"
             "FILE: FONT.TXT GROUP=3\n"
             "FILE: EITHER.TXT GROUP=2 3\n"
             "FILE: COMMON.TXT\n"),
      {{"PROG.TXT", "p"}, {"EXAMPLE.TXT", "e"}, {"FONT.TXT", "f"}, {"EITHER.TXT", "x"}, {"COMMON.TXT", "c"}});
  // Down to Fonts, check it, confirm: Program files and Fonts are selected.
  const RunResult run = s.Install("<Down><Down> <Enter>");
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  EXPECT_EQ(s.Read("C:\\APP\\PROG.TXT"), "p");
  EXPECT_EQ(s.Read("C:\\APP\\EXAMPLE.TXT"), std::nullopt);
  EXPECT_EQ(s.Read("C:\\APP\\FONT.TXT"), "f");
  EXPECT_EQ(s.Read("C:\\APP\\EITHER.TXT"), "x");
  EXPECT_EQ(s.Read("C:\\APP\\COMMON.TXT"), "c");
  EXPECT_FALSE(Contains(s.LogLines(), "FILE: C:\\APP\\EXAMPLE.TXT"));
}

// A member too large for one volume: the archive runs over two disks labelled DISK1 and DISK2.
class TwoVolumeArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    // The labels must be given before Start, because a drive A not yet added would get a single
    // unlabelled disk.
    s.AddDrive('A', {"DISK1", "DISK2"});
    s.Start();
    std::string big;
    // The same scattered line numbers as in the damage tests, which keep the compressed data large
    // enough to be split.
    for (int i = 0; big.size() < 60000; ++i)
      big += "line " + std::to_string(i * 7919 % 10007) + " of the big file\r\n";
    members = {{"FIRST.TXT", "first"}, {"BIG.TXT", big, kNewer}, {"LAST.TXT", "last"}};
    // Volumes of 60 % of the whole archive: BIG.TXT's data runs from the first into the second.
    const std::size_t whole = ShrinkVolumes("DATA.SHR", members).front().bytes.size();
    // The limit is six tenths of the whole, so two volumes are enough and the second holds the
    // rest of BIG.TXT and LAST.TXT.
    volumes = ShrinkVolumes("DATA.SHR", members, whole * 6 / 10);
    ASSERT_EQ(volumes.size(), 2u) << "the archive should take two volumes";
    s.PutFile('A', 0, volumes[0]);
    s.PutFile('A', 1, volumes[1]);
    // Each volume has its own FILE entry behind the prompt for its disk. The extraction that
    // starts at the first entry goes on to the second disk itself and uses up the later entries on
    // the way.
    s.MakeDistribution(Script("INSERTDISK: \"Disk 1\" \"DISK1\"\n"
                              "FILE: " +
                              volumes[0].name +
                              "\n"
                              "INSERTDISK: \"Disk 2\" \"DISK2\"\n"
                              "FILE: " +
                              volumes[1].name + "\n"),
                       {});
  }

  void ExpectAllInstalled() {
    for (const ArchiveMember& member : members) {
      EXPECT_EQ(s.Read("C:\\APP\\" + member.name), member.bytes) << member.name;
    }
    // The second volume must be neither copied as a plain file nor extracted again, although the
    // script names it.
    EXPECT_EQ(s.Read("C:\\APP\\" + volumes[1].name), std::nullopt) << "the second FILE entry is passed over";
  }

  // Counts frames and not prompts with different texts: a prompt that rejects its answer and waits
  // again is counted twice.
  int PromptsShowing(std::string_view text) {
    const std::vector<Frame>& frames = s.front_end->key_frames();
    return static_cast<int>(
        std::count_if(frames.begin(), frames.end(), [text](const Frame& f) { return Shows(f, text); }));
  }

  Scenario s;
  // What the installation must produce, in archive order.
  std::vector<ArchiveMember> members;
  // The undamaged set; tests that need a broken volume write a changed copy over the one on the
  // disk.
  std::vector<DosFile> volumes;
};

TEST_F(TwoVolumeArchive, ContinuesOnTheSecondDisk) {
  // The first Enter answers for disk 1, which is in the drive from the start. The swap takes
  // effect before the second Enter, so disk 2 is found at once.
  const RunResult run = s.Install("<Enter><swap A><Enter>");
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  ExpectAllInstalled();
  EXPECT_EQ(PromptsShowing("Please insert Disk 1"), 1);
  EXPECT_EQ(PromptsShowing("Please insert Disk 2"), 1);
  EXPECT_TRUE(Contains(s.LogLines(), "FILE: C:\\APP\\BIG.TXT"));
  EXPECT_EQ(s.Stamp("C:\\APP\\BIG.TXT"), kNewer);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(s.front_end->diagnostics().empty());
}

// A FILE entry between a multi-volume archive's and the INSERTDISK entry of its next volume is
// passed over when the disk changes: it is not installed, and says so.
TEST_F(TwoVolumeArchive, AnEntryPassedOverByTheDiskChangeIsReported) {
  s.PutFile('A', 0, {"OTHER.TXT", "other"});
  // Replaces the distribution made in SetUp. OTHER.TXT stands between the first volume and the
  // prompt for the second, and is on the disk, so its absence comes from the disk change alone.
  s.MakeDistribution(Script("BEGINGROUP\n"
                            "Parts:\n"
                            "01 [ ] Extras\n"
                            "02 [X] Program\n"
                            "ENDGROUP\n"
                            "INSERTDISK: \"Disk 1\" \"DISK1\"\n"
                            "FILE: DATA.SHR\n"
                            "FILE: OTHER.TXT\n"
                            "FILE: SKIPPED.TXT GROUP=1\n"
                            "INSERTDISK: \"Disk 2\" \"DISK2\"\n"
                            "FILE: DATA.S02\n"),
                     {});
  // The first Enter confirms the group selection as it stands, the second answers for disk 1, and
  // the third follows the swap to disk 2.
  const RunResult run = s.Install("<Enter><Enter><swap A><Enter>");
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  ExpectAllInstalled();
  EXPECT_EQ(s.Read("C:\\APP\\OTHER.TXT"), std::nullopt);
  EXPECT_EQ(run.status, install::kSomeFilesNotInstalled);
  // SKIPPED.TXT stands in the same stretch of the script, but its group is unchecked and it is not
  // reported.
  EXPECT_EQ(s.front_end->diagnostics(),
            std::vector<std::string>{"not installed (passed over at a disk change): OTHER.TXT"})
      << "an entry not selected is not missed";
}

// The volumes of a set in one place, with no INSERTDISK entry between their FILE entries: the set
// goes on without a disk prompt, and the entries after it are installed.
TEST(InstallationPass, AVolumeSetInOnePlaceLeavesTheEntriesAfterItInThePass) {
  // Both places are tried because the next volume is opened differently: as an entry of the
  // payload or as a file on the disk.
  for (const bool in_payload : {false, true}) {
    SCOPED_TRACE(in_payload ? "in the payload" : "on the install disk");
    Scenario s;
    s.Start();
    std::string big;
    for (int i = 0; big.size() < 60000; ++i) big += "line " + std::to_string(i * 7919 % 10007) + "\r\n";
    const std::vector<ArchiveMember> members = {
        {"FIRST.TXT", "first"}, {"BIG.TXT", big}, {"LAST.TXT", "last"}};
    const std::size_t whole = ShrinkVolumes("DATA.SHR", members).front().bytes.size();
    std::vector<DosFile> files = ShrinkVolumes("DATA.SHR", members, whole * 6 / 10);
    ASSERT_EQ(files.size(), 2u);
    files.push_back({"AFTER.TXT", "after"});
    if (!in_payload) {
      for (const DosFile& file : files) s.PutFile('A', 0, file);
      // With the files on the disk, the payload is left with the script alone, so no volume can be
      // found there by accident.
      files.clear();
    }
    s.MakeDistribution(Script("FILE: DATA.SHR\nFILE: DATA.S02\nFILE: AFTER.TXT\n"), files);
    const RunResult run = s.Install();
    ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
    for (const ArchiveMember& member : members) EXPECT_EQ(s.Read("C:\\APP\\" + member.name), member.bytes);
    EXPECT_EQ(s.Read("C:\\APP\\AFTER.TXT"), "after");
    EXPECT_EQ(s.Read("C:\\APP\\DATA.S02"), std::nullopt);
    // The frame in the message is read just when the check fails, and then there is at least one.
    EXPECT_TRUE(s.front_end->key_frames().empty())
        << "no disk prompt: " << Describe(s.front_end->key_frames()[0]);
    EXPECT_EQ(run.status, 0);
  }
}

// A pattern that matches the volumes of a set: the set is extracted once, and no volume is copied.
TEST(InstallationPass, APatternMatchingAVolumeSetExtractsItAndCopiesNoVolume) {
  Scenario s;
  s.Start();
  std::string big;
  for (int i = 0; big.size() < 60000; ++i) big += "line " + std::to_string(i * 7919 % 10007) + "\r\n";
  // BIG.TXT is the last member here, so the second volume holds nothing but the rest of its data.
  const std::vector<ArchiveMember> members = {{"FIRST.TXT", "first"}, {"BIG.TXT", big}};
  const std::size_t whole = ShrinkVolumes("DATA.SHR", members).front().bytes.size();
  for (const DosFile& volume : ShrinkVolumes("DATA.SHR", members, whole * 6 / 10)) s.PutFile('A', 0, volume);
  s.PutFile('A', 0, {"OTHER.TXT", "other"});
  // The pattern finds DATA.SHR, DATA.S02 and OTHER.TXT. The second volume is reached through the
  // first, so its own match must be passed over instead of being copied or opened as a new
  // archive.
  s.MakeDistribution(Script("FILE: *.*\n"), {});
  const RunResult run = s.Install();
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  for (const ArchiveMember& member : members) EXPECT_EQ(s.Read("C:\\APP\\" + member.name), member.bytes);
  EXPECT_EQ(s.Read("C:\\APP\\OTHER.TXT"), "other");
  EXPECT_EQ(s.Read("C:\\APP\\DATA.SHR"), std::nullopt);
  EXPECT_EQ(s.Read("C:\\APP\\DATA.S02"), std::nullopt);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(s.front_end->diagnostics().empty());
}

TEST_F(TwoVolumeArchive, ASecondVolumeWithoutTheRestOfTheDataLeavesNoPartialFile) {
  // Cuts the second volume down to its header. The volume is still recognised as the next one, so
  // the failure comes later, when BIG.TXT asks for data that is not there.
  s.PutFile('A', 1, {volumes[1].name, volumes[1].bytes.substr(0, formats::kShrinkVolumeHeaderBytes)});
  const RunResult run = s.Install("<Enter><swap A><Enter>");
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  EXPECT_EQ(s.Read("C:\\APP\\FIRST.TXT"), "first");
  EXPECT_EQ(s.Read("C:\\APP\\BIG.TXT"), std::nullopt);
  EXPECT_FALSE(Contains(s.LogLines(), "FILE: C:\\APP\\BIG.TXT"));
  const std::vector<Frame>& idle = s.front_end->idle_frames();
  EXPECT_TRUE(std::any_of(idle.begin(), idle.end(),
                          [](const Frame& f) { return Shows(f, "Damaged file, not installed: BIG.TXT"); }));
  // The reason is the end of the data and not a broken chain, which separates this case from a
  // second volume that is refused outright. LAST.TXT is the one further member.
  EXPECT_EQ(s.front_end->diagnostics(),
            (std::vector<std::string>{"not installed (data end early): C:\\APP\\BIG.TXT",
                                      "not installed (archive stopped): 1 more member of A:\\DATA.SHR"}));
}

TEST_F(TwoVolumeArchive, AWrongLabelIsAskedForAgain) {
  // The first answer to the Disk 2 prompt leaves disk 1 in the drive.
  const RunResult run = s.Install("<Enter><Enter><swap A><Enter>");
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  ExpectAllInstalled();
  // The first answer finds DISK1 where DISK2 is wanted, so the same prompt is shown again and
  // counted twice.
  EXPECT_EQ(PromptsShowing("Please insert Disk 2"), 2);
}

TEST_F(TwoVolumeArchive, ASecondVolumeWithoutTheContinuationMarkStopsTheArchive) {
  // A copy is changed so that the fixture's set stays as it was; its name is needed for the
  // checks.
  DosFile wrong = volumes[1];
  wrong.bytes[0x12] = 0x74;  // marked as a first volume
  s.PutFile('A', 1, wrong);
  const RunResult run = s.Install("<Enter><swap A><Enter>");
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  EXPECT_EQ(run.status, install::kSomeFilesNotInstalled);
  EXPECT_EQ(s.Read("C:\\APP\\FIRST.TXT"), "first");
  EXPECT_EQ(s.Read("C:\\APP\\BIG.TXT"), std::nullopt);
  // LAST.TXT lies wholly in the second volume, and with that volume refused there is nowhere to
  // read it from.
  EXPECT_EQ(s.Read("C:\\APP\\LAST.TXT"), std::nullopt);
  EXPECT_EQ(s.Read("C:\\APP\\" + volumes[1].name), std::nullopt) << "not extracted as an archive of its own";
  const std::vector<Frame>& idle = s.front_end->idle_frames();
  // The space at the end makes sure the file name stops there and is not part of a longer one.
  EXPECT_TRUE(std::any_of(idle.begin(), idle.end(), [this](const Frame& f) {
    return Shows(f, "Reading file error: A:\\" + volumes[1].name + " ");
  }));
  // Both the member being written and the count of those behind it give the broken chain as the
  // reason, unlike damage to the data, where the count says that the archive stopped.
  EXPECT_EQ(s.front_end->diagnostics(),
            (std::vector<std::string>{"not installed (broken volume chain): C:\\APP\\BIG.TXT",
                                      "not installed (broken volume chain): 1 more member of A:\\DATA.SHR"}));
}

TEST_F(TwoVolumeArchive, EscAndYesAtADiskPromptQuits) {
  // Esc asks whether to quit and y confirms. This happens at the first prompt, so nothing has been
  // extracted yet.
  const RunResult run = s.Install("<Esc>y");
  EXPECT_TRUE(run.ended_early);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(s.Read("C:\\APP\\FIRST.TXT"), std::nullopt);
}

TEST_F(TwoVolumeArchive, AQuitWhileAFileIsWrittenLeavesNoPartOfIt) {
  // Disk 1 is there; the prompt for disk 2 comes while BIG.TXT is being written, and is quit.
  const RunResult run = s.Install("<Enter><Esc>y");
  EXPECT_TRUE(run.ended_early);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(PromptsShowing("Please insert Disk 2"), 1);
  EXPECT_EQ(s.Read("C:\\APP\\FIRST.TXT"), "first");
  EXPECT_EQ(s.Read("C:\\APP\\BIG.TXT"), std::nullopt);
  EXPECT_EQ(s.Read("C:\\APP\\INSTALL.$$$"), std::nullopt) << "the quit removes the temporary file";
}

// The source drive fails as not ready from the first disk prompt on.
class NotReadyDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Start();
    s.PutFile('A', 0, {"SECOND.TXT", "second"});
    // FIRST.TXT comes from the payload before the prompt, so something is installed and logged by
    // the time the drive begins to fail. SECOND.TXT is on the disk and needs the drive.
    s.MakeDistribution(Script("FILE: FIRST.TXT\n"
                              "INSERTDISK: \"the data disk\"\n"
                              "FILE: SECOND.TXT\n"),
                       {{"FIRST.TXT", "first"}});
  }

  // Not ready from the first disk prompt on; ready again at the wait given, if any.
  void FailFromTheDiskPrompt(std::optional<int> ready_at_wait) {
    // Waits are counted from 0: the disk prompt is wait 0 and the first error window is wait 1.
    // The changes are made while the installer is waiting, so they are in force when it acts on
    // the key.
    s.front_end->OnWait([this, ready_at_wait](int wait) {
      if (wait == 0) s.machine->dos().InjectFault({'A', platform::dos::FaultKind::kNotReady, -1});
      if (ready_at_wait && wait == *ready_at_wait) s.machine->dos().ClearFaults();
    });
  }

  // Has to match the window's text exactly, including the space before the question mark.
  static constexpr std::string_view kMessage = "Drive not ready error reading drive A. Abort, Retry ?";
  Scenario s;
};

TEST_F(NotReadyDrive, RetryRepeatsTheCall) {
  FailFromTheDiskPrompt(1);  // the drive is ready when the window shows
  // Enter answers the disk prompt, the next access fails, and the fault is lifted while the window
  // waits. The r then repeats the same call, which succeeds, so SECOND.TXT is installed and no
  // second window appears.
  const RunResult run = s.Install("<Enter>r");
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  ASSERT_EQ(s.front_end->key_frames().size(), 2u);
  EXPECT_TRUE(Shows(s.front_end->key_frames()[1], kMessage)) << Describe(s.front_end->key_frames()[1]);
  EXPECT_EQ(s.Read("C:\\APP\\SECOND.TXT"), "second");
}

TEST_F(NotReadyDrive, RetryAgainThenAbortEndsWithStatusOneAndKeepsTheLog) {
  FailFromTheDiskPrompt(std::nullopt);
  // The fault is never lifted. The r repeats the call, which fails and shows a new window; x is no
  // answer and makes that window wait again; a ends the run. With the disk prompt that makes four
  // waits.
  const RunResult run = s.Install("<Enter>rxa");
  EXPECT_TRUE(run.ended_early);
  EXPECT_EQ(run.status, 1);
  const std::vector<Frame>& frames = s.front_end->key_frames();
  ASSERT_EQ(frames.size(), 4u) << "disk prompt, the window, the window again after r, and after x";
  // Starts at 1 because frame 0 is the disk prompt.
  for (std::size_t i = 1; i < frames.size(); ++i)
    EXPECT_TRUE(Shows(frames[i], kMessage)) << Describe(frames[i]);
  EXPECT_EQ(s.Read("C:\\APP\\SECOND.TXT"), std::nullopt);
  // The fault is on drive A alone, so files on drive C can still be read back.
  EXPECT_EQ(s.Read("C:\\APP\\FIRST.TXT"), "first");
  EXPECT_TRUE(Contains(s.LogLines(), "FILE: C:\\APP\\FIRST.TXT")) << Lines(s.LogLines());
}

TEST(InstallationPass, MemberNamesLeavingTheDestinationAreRefused) {
  Scenario s;
  s.Start();
  // The refused names climb out of the folder, start at the root, name a drive or contain a
  // control character. SUB\..\..\EVIL2.TXT shows that the steps must be followed through: one
  // level down and two up ends above C:\APP. A refused member is passed over and the archive goes
  // on to AFTER.TXT.
  s.MakeDistribution(Script("FILE: DATA.SHR\n"),
                     ShrinkVolumes("DATA.SHR", {{"GOOD.TXT", "good"},
                                                {"..\\EVIL.TXT", "evil"},
                                                {"SUB\\..\\..\\EVIL2.TXT", "evil"},
                                                {"\\ROOT.TXT", "evil"},
                                                {"C:\\DRIVE.TXT", "evil"},
                                                {"BELL\x07.TXT", "no DOS name"},
                                                {"AFTER.TXT", "after"}}));
  const RunResult run = s.Install();
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  EXPECT_EQ(s.Read("C:\\APP\\GOOD.TXT"), "good");
  EXPECT_EQ(s.Read("C:\\APP\\AFTER.TXT"), "after");
  // The places the files would have reached: C:\APP\..\EVIL.TXT, for example, is C:\EVIL.TXT.
  for (const char* path : {"C:\\EVIL.TXT", "C:\\EVIL2.TXT", "C:\\ROOT.TXT", "C:\\DRIVE.TXT"}) {
    EXPECT_EQ(s.Read(path), std::nullopt) << path;
  }
  const std::vector<Frame>& idle = s.front_end->idle_frames();
  const bool said = std::any_of(idle.begin(), idle.end(), [](const Frame& f) {
    return Shows(f, "Unsafe name, not installed: ..\\EVIL.TXT");
  });
  EXPECT_TRUE(said) << "the progress window says so";
  const std::vector<std::string> log = s.LogLines();
  // Counts the lines that start with "FILE: ", which must be the two for GOOD.TXT and AFTER.TXT.
  // This also covers the name with the control character, whose path is not checked above.
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("FILE: ", 0) == 0; }),
      2)
      << Lines(log);
}

TEST(InstallationPass, NothingIsInstalledUnderTheTemporaryNameAndNoLeftoverStays) {
  Scenario s;
  s.Start();
  // What a killed run leaves: its temporary file in the destination folder and in a subfolder.
  s.PutFile('C', 0, {"APP\\INSTALL.$$$", "left by a killed run"});
  s.PutFile('C', 0, {"APP\\SUB\\INSTALL.$$$", "left by a killed run"});
  // Beside files that are kept, where no file written takes it over.
  for (const char* folder : {"APP\\KEPT\\", "APP\\KEPT2\\"}) {
    s.PutFile('C', 0, {std::string(folder) + "INSTALL.$$$", "left by a killed run"});
    s.PutFile('C', 0, {std::string(folder) + "K.TXT", "kept"});
  }
  // The temporary name is used once as an archive member in lower case and once as a plain entry,
  // and both must be refused whatever the case. KEPT is reached by a copy and KEPT2 by an archive
  // member, each with OVERWRITE=NO, so neither folder gets a new file.
  s.MakeDistribution(
      Script("FILE: DATA.SHR\nFILE: INSTALL.$$$\nFILE: TWO.TXT\nFILE: KEPT\\K.TXT OVERWRITE=NO\n"
             "FILE: KEEPING.SHR OVERWRITE=NO\n"),
      {ShrinkVolumes("DATA.SHR", {{"install.$$$", "member"}, {"SUB\\ONE.TXT", "one"}}).front(),
       ShrinkVolumes("KEEPING.SHR", {{"KEPT2\\K.TXT", "new"}}).front(),
       {"INSTALL.$$$", "copy"},
       {"TWO.TXT", "two"},
       {"K.TXT", "new"}});
  const RunResult run = s.Install();
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  EXPECT_EQ(run.status, install::kSomeFilesNotInstalled);
  // Each name is reported as its source wrote it, which tells the member in lower case from the
  // entry in upper case.
  EXPECT_EQ(s.front_end->diagnostics(),
            (std::vector<std::string>{"not installed (unsafe name): install.$$$",
                                      "not installed (unsafe name): INSTALL.$$$"}));
  EXPECT_EQ(s.Read("C:\\APP\\SUB\\ONE.TXT"), "one");
  EXPECT_EQ(s.Read("C:\\APP\\TWO.TXT"), "two");
  EXPECT_EQ(s.Read("C:\\APP\\INSTALL.$$$"), std::nullopt) << "removed as the folder got a file";
  EXPECT_EQ(s.Read("C:\\APP\\SUB\\INSTALL.$$$"), std::nullopt) << "removed as SUB got ONE.TXT";
  // A kept file never passes through the temporary name, so the leftover is not replaced along the
  // way and has to be removed on its own.
  for (const char* folder : {"C:\\APP\\KEPT\\", "C:\\APP\\KEPT2\\"}) {
    EXPECT_EQ(s.Read(std::string(folder) + "K.TXT"), "kept") << folder;
    EXPECT_EQ(s.Read(std::string(folder) + "INSTALL.$$$"), std::nullopt) << folder << ": removed";
  }
  const std::vector<Frame>& idle = s.front_end->idle_frames();
  for (const char* name : {"install.$$$", "INSTALL.$$$"}) {
    const std::string message = "Unsafe name, not installed: " + std::string(name);
    EXPECT_TRUE(std::any_of(idle.begin(), idle.end(), [&](const Frame& f) { return Shows(f, message); }))
        << message;
  }
  const std::vector<std::string> log = s.LogLines();
  // The temporary name must not reach the log either, neither from the refused entries nor from
  // files that were written under it before they got their real names.
  EXPECT_FALSE(Contains(log, "FILE: C:\\APP\\INSTALL.$$$")) << Lines(log);
  EXPECT_FALSE(Contains(log, "FILE: C:\\APP\\SUB\\INSTALL.$$$")) << Lines(log);
}

}  // namespace
}  // namespace files_test
