/*
 * Feeds TOML text to the profile parser and compares the resulting MachineConfig, or the error,
 * with what is expected. The text is passed in directly, and the name /prof/m.toml serves as the
 * start of messages and as the place from which relative paths are resolved. Pairs of key and
 * value, as given with --set, are laid over the text and then go through the same checks, but
 * their messages start with --set and their relative paths stay as written. The tables of faulty
 * input compare whole messages, so a change of wording in the parser has to be repeated here.
 */
#include "platform/machine/profile.h"

#include <gtest/gtest.h>

namespace platform::machine {
namespace {

// Parses a text as if it were the profile /prof/m.toml. The optional pairs are the keys and values
// of --set, and without them only the text counts.
ProfileResult Parse(std::string_view text,
                    const std::vector<std::pair<std::string, std::string>>& sets = {}) {
  return ParseProfile(text, "/prof/m.toml", "/prof/m.toml", sets);
}

// The raw literal keeps the backslashes, and TOML's single quotes keep them too, so the DOS paths
// need no doubling. current_drive has to stand before the first table header, or it would become a
// key of that table. Letter case is mixed on purpose in places, such as Hercules, drives.c and the
// drive "a" of a fault, because the parser has to accept either.
constexpr char kFullProfile[] = R"(current_drive = "D"
[video]
adapter = "Hercules"
[cpu]
processor = 286
coprocessor = false
[memory]
conventional_kb = 512
extended_kb = 0
xms = false
xms_free_kb = 0
ems = true
ems_free_pages = 64
[dos]
version = "3.30"
[country]
date_format = "dmy"
date_separator = "."
time_separator = "."
currency = "Lit."
thousands_separator = "."
decimal_separator = ","
[clock]
start = 1999-12-31T23:59:30.5
[environment]
path = 'C:\DOS;C:\UTIL'
PROMPT = ""
Temp = 'C:\TEMP'
[drives.A]
disks = [{ path = "disk1", label = "DISK1" }, { path = "/abs/disk2", label = "INSTALL 2" }]
[drives.c]
path = "../c"
label = "My Disk"
read_only = true
create = true
[drives.D]
path = "d"
[programs.pkunzip]
executable = "unzip"
args = ["-q"]
options = { "-o" = "-o", "-d" = "" }
[[faults]]
drive = "a"
kind = "write-protected"
calls = 2
[[faults]]
drive = "C:"
)";

TEST(Profile, EveryKeyReachesTheConfiguration) {
  const ProfileResult result = Parse(kFullProfile);
  ASSERT_EQ(result.error, "");
  const MachineConfig& config = result.profile.config;
  EXPECT_EQ(config.current_drive, 'D');
  EXPECT_EQ(config.adapter, video::Adapter::kHercules);
  // The processor may be a bare number as here; another test gives it as text.
  EXPECT_EQ(config.processor, hardware::Processor::k286);
  EXPECT_FALSE(config.coprocessor);
  EXPECT_EQ(config.memory.conventional_kb, 512);
  EXPECT_EQ(config.memory.extended_kb, 0);
  EXPECT_FALSE(config.memory.xms_present);
  EXPECT_EQ(config.memory.xms_free_kb, 0);
  EXPECT_TRUE(config.memory.ems_present);
  EXPECT_EQ(config.memory.ems_free_pages, 64);
  EXPECT_EQ(config.dos_version.major, 3);
  // The minor version has two digits, so 3.30 is major 3 and minor 30.
  EXPECT_EQ(config.dos_version.minor, 30);
  // The formats are numbered as DOS does it: mdy is 0, dmy is 1 and ymd is 2.
  EXPECT_EQ(config.country.date_format, 1);
  EXPECT_EQ(config.country.date_separator, '.');
  EXPECT_EQ(config.country.time_separator, '.');
  EXPECT_EQ(config.country.currency, "Lit.");
  EXPECT_EQ(config.country.thousands_separator, '.');
  EXPECT_EQ(config.country.decimal_separator, ',');
  // The last field counts hundredths of a second, so the half second of 23:59:30.5 becomes 50.
  EXPECT_EQ(config.start_time, (time::LocalDateTime{1999, 12, 31, 23, 59, 30, 50}));
  // Names are put in upper case, so path and Temp come out as PATH and TEMP, and the default
  // COMSPEC stays in front although the profile does not mention it.
  const std::vector<std::pair<std::string, std::string>> environment = {
      {"COMSPEC", "C:\\COMMAND.COM"}, {"PATH", "C:\\DOS;C:\\UTIL"}, {"TEMP", "C:\\TEMP"}};
  EXPECT_EQ(config.environment, environment);

  // The checks below index into the list, so its size must be certain before they run; ASSERT ends
  // the test where EXPECT would go on.
  ASSERT_EQ(config.drives.size(), 3u);
  const dos::DriveConfig& a = config.drives[0];
  EXPECT_EQ(a.letter, 'A');
  ASSERT_EQ(a.disks.size(), 2u);
  EXPECT_EQ(a.disks[0].host_directory, "/prof/disk1");  // from the profile's folder
  EXPECT_EQ(a.disks[0].label, "DISK1");
  // An absolute path is taken as it is, without the profile's folder in front.
  EXPECT_EQ(a.disks[1].host_directory, "/abs/disk2");
  EXPECT_EQ(a.disks[1].label, "INSTALL 2");
  EXPECT_FALSE(a.read_only);
  const dos::DriveConfig& c = config.drives[1];
  EXPECT_EQ(c.letter, 'C');
  ASSERT_EQ(c.disks.size(), 1u);
  // The path is also tidied: ../c seen from /prof is /c and not /prof/../c.
  EXPECT_EQ(c.disks[0].host_directory, "/c");
  EXPECT_EQ(c.disks[0].label, "My Disk");
  EXPECT_TRUE(c.read_only);
  EXPECT_EQ(config.drives[2].disks[0].host_directory, "/prof/d");
  // Only the table of drive C: says create = true. The parser merely notes the letter; the machine
  // setup turns it into a folder to create.
  EXPECT_EQ(result.profile.created_drives, std::vector<char>{'C'});

  // Program names are stored in upper case, the form in which a command such as pkunzip is looked
  // up.
  ASSERT_EQ(config.programs.count("PKUNZIP"), 1u);
  const shell::HostProgram& unzip = config.programs.at("PKUNZIP");
  EXPECT_EQ(unzip.executable, "unzip");
  EXPECT_EQ(unzip.leading_args, std::vector<std::string>{"-q"});
  EXPECT_EQ(unzip.option_map, (std::map<std::string, std::string>{{"-d", ""}, {"-o", "-o"}}));

  ASSERT_EQ(config.faults.size(), 2u);
  // A fault may name its drive in lower case or with a colon: "a" becomes A and "C:" becomes C.
  EXPECT_EQ(config.faults[0].drive, 'A');
  EXPECT_EQ(config.faults[0].kind, dos::FaultKind::kWriteProtected);
  EXPECT_EQ(config.faults[0].calls, 2);
  EXPECT_EQ(config.faults[1].drive, 'C');
  // The second fault gives only a drive, so this kind and the count of -1 are what a drive fault
  // gets when the profile is silent.
  EXPECT_EQ(config.faults[1].kind, dos::FaultKind::kNotReady);
  EXPECT_EQ(config.faults[1].calls, -1);
}

TEST(Profile, AnEmptyProfileKeepsTheDefaults) {
  const ProfileResult result = Parse("");
  ASSERT_EQ(result.error, "");
  // The comparison is with a freshly made MachineConfig and not with fixed values, so it still
  // holds when a default changes.
  const MachineConfig defaults;
  EXPECT_EQ(result.profile.config.adapter, defaults.adapter);
  EXPECT_EQ(result.profile.config.environment, defaults.environment);
  // The parser adds no drives of its own. The C: and A: of the default machine come from the later
  // setup step.
  EXPECT_TRUE(result.profile.config.drives.empty());
  // An empty list of faults is fine, whereas an empty list of disks is refused.
  EXPECT_EQ(Parse("faults = []").error, "");
}

TEST(Profile, OtherSpellingsOfValues) {
  // A single digit after the point counts as tens: 6.2 means 6.20 and 4.1 means 4.10, while 6.22
  // is taken as it stands. The version may be a TOML number or a text, and both have to give the
  // same reading.
  static const struct {
    const char* text;
    int major, minor;
  } kVersions[] = {{"dos.version = 6.2", 6, 20},
                   {"dos.version = 5.0", 5, 0},
                   {"dos.version = \"6.22\"", 6, 22},
                   {"dos.version = \"4.1\"", 4, 10}};
  for (const auto& c : kVersions) {
    const ProfileResult result = Parse(c.text);
    ASSERT_EQ(result.error, "") << c.text;
    EXPECT_EQ(result.profile.config.dos_version.major, c.major) << c.text;
    EXPECT_EQ(result.profile.config.dos_version.minor, c.minor) << c.text;
  }
  // A date without a time starts the clock at midnight.
  EXPECT_EQ(Parse("clock.start = 2000-01-02").profile.config.start_time,
            (time::LocalDateTime{2000, 1, 2, 0, 0, 0, 0}));
  // As a text, the time may also be separated from the date by a blank instead of a T.
  EXPECT_EQ(Parse("clock.start = \"2000-01-02 03:04:05\"").profile.config.start_time,
            (time::LocalDateTime{2000, 1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(Parse("country.date_format = \"YMD\"").profile.config.country.date_format, 2);
  EXPECT_EQ(Parse("cpu.processor = \"8086\"").profile.config.processor, hardware::Processor::k8086);
}

TEST(Profile, FaultsNameWhereAndWhat) {
  static const struct {
    const char* text;
    const char* error;
  } kCases[] = {
      {"[video]\nadaptor = \"ega\"", "/prof/m.toml:2: video.adaptor: unknown key"},
      {"video = 3", "/prof/m.toml:1: video: must be a table"},
      {"video.adapter = \"xga\"",
       "/prof/m.toml:1: video.adapter: must be one of mda, hercules, cga, ega, vga, mcga"},
      {"cpu.processor = 586", "/prof/m.toml:1: cpu.processor: must be one of 8086, 286, 386, 486"},
      {"memory.conventional_kb = 700",
       "/prof/m.toml:1: memory.conventional_kb: must be a whole number from 0 to 640"},
      {"memory.extended_kb = -1",
       "/prof/m.toml:1: memory.extended_kb: must be a whole number from 0 to 65535"},
      {"memory.extended_kb = \"lots\"",
       "/prof/m.toml:1: memory.extended_kb: must be a whole number from 0 to 65535"},
      {"cpu.coprocessor = \"maybe\"", "/prof/m.toml:1: cpu.coprocessor: must be true or false"},
      {"dos.version = \"six\"", "/prof/m.toml:1: dos.version: must be a DOS version such as \"6.22\""},
      {"dos.version = \"6.222\"", "/prof/m.toml:1: dos.version: must be a DOS version such as \"6.22\""},
      {"country.date_separator = \"--\"", "/prof/m.toml:1: country.date_separator: must be 1 character"},
      {"country.currency = \"\"", "/prof/m.toml:1: country.currency: must have 1 to 4 characters"},
      {"country.date_format = \"dym\"", "/prof/m.toml:1: country.date_format: must be one of mdy, dmy, ymd"},
      {"clock.start = 1970-01-01T00:00:00",
       "/prof/m.toml:1: clock.start: must be a date and time from 1980 to 2099, such as 1994-06-15T10:00:00"},
      {"clock.start = \"tomorrow\"",
       "/prof/m.toml:1: clock.start: must be a date and time from 1980 to 2099, such as 1994-06-15T10:00:00"},
      {"environment.PATH = 3", "/prof/m.toml:1: environment.PATH: must be a text"},
      {"current_drive = \"CC\"", "/prof/m.toml:1: current_drive: must be a drive letter"},
      {"[drives.CD]\npath = \"x\"", "/prof/m.toml:1: drives.CD: is not a drive letter"},
      {"[drives.C]\npath = \"x\"\ndisks = [{path = \"y\"}]",
       "/prof/m.toml:1: drives.C: give path or disks, not both"},
      {"[drives.C]\nread_only = true", "/prof/m.toml:1: drives.C: needs a path or disks"},
      {"[drives.C]\nlabel = \"X\"\ndisks = [{path = \"y\"}]",
       "/prof/m.toml:1: drives.C: label belongs to path; disks name their own"},
      {"[drives.C]\npath = \"\"", "/prof/m.toml:2: drives.C.path: must name a host folder"},
      {"[drives.C]\npath = \"x\"\nlabel = \"TWELVE CHARS\"",
       "/prof/m.toml:3: drives.C.label: must have 0 to 11 characters"},
      {"[drives.C]\ndisks = []", "/prof/m.toml:2: drives.C.disks: must be a list of disks"},
      {"[drives.C]\ndisks = [{label = \"L\"}]", "/prof/m.toml:2: drives.C.disks[1]: needs a path"},
      {"[drives.C]\ndisks = [{path = \"p\", size = 1}]",
       "/prof/m.toml:2: drives.C.disks[1].size: unknown key"},
      {"[drives.C]\npath = \"x\"\n[drives.c]\npath = \"y\"", "/prof/m.toml:3: drives.c: drive given twice"},
      {"[programs.zip]\nargs = []", "/prof/m.toml:1: programs.zip: needs an executable"},
      {"[programs.zip]\nexecutable = \"zip\"\nargs = [1]",
       "/prof/m.toml:3: programs.zip.args: must be a text"},
      {"[[faults]]\nkind = \"not-ready\"", "/prof/m.toml:1: faults[1]: needs a drive or a hard_disk"},
      {"[[faults]]\ndrive = \"A\"\nkind = \"on-fire\"",
       "/prof/m.toml:3: faults[1].kind: must be one of not-ready, write-protected, data-error, "
       "general-failure"},
      {"faults = 1", "/prof/m.toml:1: faults: must be a list of faults"},
      {"[[faults]]\nhard_disk = 2\nkind = \"sector-write\"",
       "/prof/m.toml:2: faults[1].hard_disk: must be a whole number from 0 to 1"},
      {"[[faults]]\nhard_disk = 0", "/prof/m.toml:1: faults[1]: needs a kind"},
      {"[[faults]]\nhard_disk = 0\nkind = \"not-ready\"",
       "/prof/m.toml:3: faults[1].kind: must be one of sector-write"},
      {"cpu.mode = \"unreal\"", "/prof/m.toml:1: cpu.mode: must be one of real, protected, v86"},
      {"rom.version = \"1.1\"", "/prof/m.toml:1: rom.version: must be 4 character"},
      {"rom.id_word = 65536", "/prof/m.toml:1: rom.id_word: must be a whole number from 0 to 65535"},
      {"cmos.image = \"\"", "/prof/m.toml:1: cmos.image: must name a host file"},
      {"bios.hard_disk_count = 3",
       "/prof/m.toml:1: bios.hard_disk_count: must be a whole number from 0 to 2"},
      {"floppy.a = \"2.88m\"", "/prof/m.toml:1: floppy.a: must be one of none, 360k, 720k, 1.2m, 1.44m"},
      {"[hard_disks.2]\nimage = \"d\"", "/prof/m.toml:1: hard_disks.2: must be 0 or 1"},
      {"[hard_disks.0]\nimage = \"d\"\ncylinders = 10",
       "/prof/m.toml:1: hard_disks.0: needs image, cylinders, heads and sectors"},
      {"[hard_disks.0]\nsectors = 64",
       "/prof/m.toml:2: hard_disks.0.sectors: must be a whole number from 1 to 63"},
  };
  // The order of the checks shows in some cases: a hard disk with only sectors = 64 is told about
  // the range 1 to 63 and not about the keys it lacks. A fault on a hard disk must name its kind,
  // while one on a drive has a default.
  for (const auto& c : kCases) EXPECT_EQ(Parse(c.text).error, c.error) << c.text;
}

TEST(Profile, ImagesAreDisksWithAPartition) {
  const ProfileResult result = Parse(
      "[drives.C]\nimage = \"hd.img\"\npartition = 2\n"
      "[drives.A]\ndisks = [{image = \"d1.img\", label = \"ONE\"}, {path = \"d2\"}]\nread_only = true");
  ASSERT_EQ(result.error, "");
  const auto& drives = result.profile.config.drives;
  ASSERT_EQ(drives.size(), 2u);
  // Picks the drives by letter, so that this test does not depend on their order in the list. C:
  // was written first here.
  const dos::DriveConfig& a = drives[0].letter == 'A' ? drives[0] : drives[1];
  const dos::DriveConfig& c = drives[0].letter == 'C' ? drives[0] : drives[1];
  ASSERT_EQ(c.disks.size(), 1u);
  // The path of an image travels in the same field as a host folder, so code that reads
  // host_directory must be ready for a file. It is resolved from the profile's folder like the
  // others.
  EXPECT_EQ(c.disks[0].host_directory, "/prof/hd.img");
  EXPECT_EQ(c.disks[0].partition, 2u);
  ASSERT_EQ(a.disks.size(), 2u);
  EXPECT_EQ(a.disks[0].host_directory, "/prof/d1.img");
  EXPECT_EQ(a.disks[0].label, "ONE");
  // Zero can stand for a partition that was not given, because the key itself accepts only 1 to 4.
  EXPECT_EQ(a.disks[0].partition, 0u);  // the first FAT partition, or the whole image
  EXPECT_EQ(a.disks[1].host_directory, "/prof/d2");
  EXPECT_TRUE(a.read_only);

  // Each case mixes keys that exclude each other or leaves a value out of range. A partition and a
  // host folder do not go together, whether the folder is the drive's path or one of its disks,
  // and create works only for folders. A disk with just a partition is told about the missing path
  // first.
  static const struct {
    const char* text;
    const char* error;
  } kFaults[] = {
      {"[drives.C]\nimage = \"x\"\npath = \"y\"", "/prof/m.toml:1: drives.C: give path or image, not both"},
      {"[drives.C]\npath = \"x\"\npartition = 1", "/prof/m.toml:1: drives.C: partition belongs to image"},
      {"[drives.C]\nimage = \"x\"\npartition = 5",
       "/prof/m.toml:3: drives.C.partition: must be a whole number from 1 to 4"},
      {"[drives.C]\nimage = \"x\"\ncreate = true",
       "/prof/m.toml:1: drives.C: create makes folders, not images"},
      {"[drives.C]\ndisks = [{partition = 1}]", "/prof/m.toml:2: drives.C.disks[1]: needs a path"},
      {"[drives.C]\ndisks = [{path = \"p\", partition = 1}]",
       "/prof/m.toml:2: drives.C.disks[1]: partition belongs to image"},
  };
  for (const auto& c : kFaults) EXPECT_EQ(Parse(c.text).error, c.error) << c.text;
}

TEST(Profile, TheMachineKeysOfSetup) {
  // The dotted key cpu.mode stands before the first header, so it belongs to the top of the
  // document. The cases after it use tables, and both spellings reach the same settings.
  const ProfileResult parsed = Parse(R"(
cpu.mode = "v86"
[cmos]
image = "at.nvr"
[rom]
image = "/roms/f000.bin"
id_word = 0xFC01
version = "2.03"
[bios]
hard_disk_count = 1
[floppy]
a = "720k"
b = "1.2m"
[hard_disks.1]
image = "disks/d.img"
cylinders = 615
heads = 4
sectors = 17
[[faults]]
hard_disk = 1
kind = "sector-write"
calls = 3
)");
  ASSERT_EQ(parsed.error, "");
  const MachineConfig& config = parsed.profile.config;
  EXPECT_EQ(config.cpu_mode, hardware::CpuMode::kVirtual8086);
  // Relative image names start at the profile's folder, and the absolute ROM path below stays
  // unchanged.
  EXPECT_EQ(config.cmos_image, "/prof/at.nvr");
  EXPECT_EQ(config.rom.image_path, "/roms/f000.bin");
  EXPECT_EQ(config.rom.id_word, 0xFC01);
  EXPECT_EQ(config.rom.version, "2.03");
  EXPECT_EQ(config.disks.hard_disk_count, 1);
  EXPECT_EQ(config.disks.diskette_a, disk::DisketteType::k720K);
  // 1.2m is the 1200 KB type, named by its size in kilobytes.
  EXPECT_EQ(config.disks.diskette_b, disk::DisketteType::k1200K);
  // The number in the table's name is the index of the disk. Only [hard_disks.1] was given, so
  // entry 0 stays empty and does not move up; a reader has to test each entry before using it.
  EXPECT_FALSE(config.disks.hard_disks[0].has_value());
  ASSERT_TRUE(config.disks.hard_disks[1].has_value());
  EXPECT_EQ(config.disks.hard_disks[1]->image, "/prof/disks/d.img");
  EXPECT_EQ(config.disks.hard_disks[1]->cylinders, 615);
  // A fault that names a hard_disk goes to the list of the disk settings, and one that names a
  // drive goes to the DOS list, which therefore stays empty here.
  ASSERT_EQ(config.disks.faults.size(), 1u);
  EXPECT_EQ(config.disks.faults[0].hard_disk, 1);
  EXPECT_EQ(config.disks.faults[0].calls, 3);
  EXPECT_TRUE(config.faults.empty());
}

TEST(Profile, SyntaxErrorsNameTheLine) {
  const std::string error = Parse("[video]\nadapter = [").error;
  EXPECT_EQ(error.rfind("/prof/m.toml:2: ", 0), 0u) << error;
}

// The TOML library misbehaves on such characters where it looks for blanks; they must come out
// as ordinary faults, naming the line and the character.
TEST(Profile, NonAsciiCharactersOutsideStringsAreOrdinaryFaults) {
  static const struct {
    std::string text;
    std::string line;
    std::string character;
  } kCases[] = {
      {"\xC2\xA1", "1", "\xC2\xA1"},
      {"\xEF\xBB\xB7[es.[CD[CD]\n%at", "1", "\xEF\xBB\xB7"},
      {"# caf\xC3\xA9\n[video]\nadapter = 1 \xC2\xA1", "3", "\xC2\xA1"},
      {"a = \"\"\"x\n\"\"\"\"\xC2\xA1\"", "2", "\xC2\xA1"},
      {"a = 'x'\n\xC3\xA9 = 1", "2", "\xC3\xA9"},
      {std::string("[dD]\n0= 2\0\0\x01'\x07\0\xC4\xAFPPP\n", 19), "2", ""},
      {"0= 2'\xC4\xAFPPP", "1", ""},
  };
  for (const auto& c : kCases) {
    const std::string error = Parse(c.text).error;
    EXPECT_EQ(error.rfind("/prof/m.toml:" + c.line + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.character), std::string::npos) << error;
  }
}

TEST(Profile, TextsForDosAreCp437) {
  // The same accented letter appears in a comment, a key, a value and a path. In the comment it
  // must simply be accepted; in names and texts for DOS it is converted to one byte.
  const ProfileResult result = Parse(
      "# caf\xC3\xA9\n[environment]\n\"NAME\xC3\xA9\" = \"\xC2\xA1s\\\"\xC3\xA9\"\n"
      "[drives.A]\npath = '\xC3\xA9t\xC3\xA9'\nlabel = \"DISQU\xC3\x89 \xE2\x95\x94\"\n");
  ASSERT_EQ(result.error, "");
  // In CP437 the letter is 82h and the inverted exclamation mark is ADh. Only ASCII letters of a
  // name are put in upper case: the accented one stays 82h and does not become 90h, its capital.
  EXPECT_EQ(result.profile.config.environment.back(), (std::pair<std::string, std::string>{"NAME\x82",
                                                                                           "\xAD"
                                                                                           "s\"\x82"}));
  const dos::DiskConfig& disk = result.profile.config.drives[0].disks[0];
  // 90h is the capital accented letter and C9h a corner of a double frame, each one byte here but
  // two and three bytes in UTF-8.
  EXPECT_EQ(disk.label, "DISQU\x90 \xC9");
  EXPECT_EQ(disk.host_directory, "/prof/\xC3\xA9t\xC3\xA9");  // host paths stay UTF-8
  // CP437 has no euro sign. The text is refused and not changed to a substitute, so what DOS sees
  // is what the profile says.
  EXPECT_EQ(Parse("[drives.A]\npath = 'a'\nlabel = \"\xE2\x82\xAC\"").error,
            "/prof/m.toml:3: drives.A.label: has a character that code page 437 lacks");
  EXPECT_EQ(Parse("environment.X = \"\xE2\x82\xAC\"").error,
            "/prof/m.toml:1: environment.X: has a character that code page 437 lacks");
  // Eleven CP437 characters make a label, however many bytes of UTF-8 they take.
  EXPECT_EQ(
      Parse("[drives.A]\npath = 'a'\nlabel = "
            "\"\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\"")
          .error,
      "");
}

TEST(Profile, SetOptionsOverrideAndAddKeys) {
  const char* profile = "[video]\nadapter = \"ega\"\n[drives.C]\npath = \"c\"\n";
  // A value that reads as TOML is taken as such: 8192 is a number, false a truth value, the
  // bracketed text a list, and the quotes around a b are dropped. A bare word such as cga is taken
  // as text. The key drives.c.path meets the table [drives.C] of the profile and replaces its
  // path, so letter case makes no second drive.
  const ProfileResult result =
      Parse(profile, {
                         {"video.adapter", "cga"},
                         {"memory.extended_kb", "8192"},
                         {"cpu.coprocessor", "false"},
                         {"drives.c.path", "elsewhere"},
                         {"drives.B.disks", R"([{path = "b1"}, {path = "b2", label = "TWO"}])"},
                         {"environment.GREETING", "\"a b\""},
                         {"dos.version", "5.00"},
                         {"clock.start", "2010-05-06T07:08:09"},
                     });
  ASSERT_EQ(result.error, "");
  const MachineConfig& config = result.profile.config;
  EXPECT_EQ(config.adapter, video::Adapter::kCga);
  EXPECT_EQ(config.memory.extended_kb, 8192);
  EXPECT_FALSE(config.coprocessor);
  ASSERT_EQ(config.drives.size(), 2u);
  // B: was added by an option, yet it comes before the C: of the profile.
  EXPECT_EQ(config.drives[0].letter, 'B');
  ASSERT_EQ(config.drives[0].disks.size(), 2u);
  EXPECT_EQ(config.drives[0].disks[1].label, "TWO");
  EXPECT_EQ(config.drives[0].disks[0].host_directory, "b1");  // relative to the current folder
  // The base folder depends on where the value came from: the replaced path would have been
  // /prof/c, but this one stays as it was typed.
  EXPECT_EQ(config.drives[1].disks[0].host_directory, "elsewhere");
  EXPECT_EQ(config.environment.back(), (std::pair<std::string, std::string>{"GREETING", "a b"}));
  EXPECT_EQ(config.dos_version.major, 5);
  EXPECT_EQ(config.start_time, (time::LocalDateTime{2010, 5, 6, 7, 8, 9, 0}));
}

TEST(Profile, FaultsOfSetOptions) {
  // There are two forms of message. When the option cannot be placed, the whole key=value is
  // quoted, as with a..b, which has an empty part, or video.adapter.kind, where adapter is already
  // a text. When it can be placed but its value or key is refused, the message is the same as for
  // a profile, with --set in place of file and line.
  static const struct {
    std::vector<std::pair<std::string, std::string>> sets;
    const char* error;
  } kCases[] = {
      {{{"video.adapter", "xga"}}, "--set: video.adapter: must be one of mda, hercules, cga, ega, vga, mcga"},
      {{{"video", "ega"}}, "--set: video: must be a table"},
      {{{"video.adapter.kind", "x"}}, "--set video.adapter.kind=x: adapter is not a table"},
      {{{"a..b", "x"}}, "--set a..b=x: not a key"},
      {{{"nonsense", "1"}}, "--set: nonsense: unknown key"},
      {{{"memory.xms", "yes"}}, "--set: memory.xms: must be true or false"},
  };
  // The profile holds an adapter, so that the case with a key below it runs into an existing text.
  for (const auto& c : kCases) {
    EXPECT_EQ(Parse("[video]\nadapter = \"ega\"\n", c.sets).error, c.error) << c.sets[0].first;
  }
  // A bare word falls back to text, but a value that begins like a list and breaks off is an
  // error. Only the start is compared, since what follows the colon is the TOML library's wording.
  const std::string error = Parse("", {{"drives.A.disks", "[{path = "}}).error;
  EXPECT_EQ(error.rfind("--set drives.A.disks=[{path = : ", 0), 0u) << error;
}

}  // namespace
}  // namespace platform::machine
