/*
 * Holds the conditions of a script's IF lines against simulated machines whose drives, memory,
 * adapter and DOS version each test sets up first. A condition's text goes through
 * EvaluateCondition, which answers true or false, says that the text is no condition, or defers it
 * with a kind. The deferred GROUP and $ASKn$ kinds are decided by GroupTest and AnswerTest, which
 * are called directly here. LOCATE and SEARCH also leave texts in the script's results, and LOCATE
 * keeps a cache of names. Both outlive one evaluation, so the order of the calls within a test
 * matters.
 */
#include "install/script/conditions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/install/script/script_fixture.h"

namespace install_test {
namespace {

using install::ConditionResult;
constexpr ConditionResult kTrue = ConditionResult::kTrue;
constexpr ConditionResult kFalse = ConditionResult::kFalse;

// The condition as an IF line's value gives it.
ConditionResult Evaluate(install::Installer& installer, const std::string& condition) {
  // The newline ends the condition as it would end a script line. Only the result is kept, so a
  // test that needs deferred_kind calls EvaluateCondition itself.
  return install::EvaluateCondition(installer.script_run, condition + "\n").result;
}

// The condition is written without its line end, which Evaluate adds.
struct Case {
  std::string condition;
  ConditionResult result;
};

using ConditionTest = ScriptTest;

TEST_F(ConditionTest, ConditionNamesAndDeferredKinds) {
  EXPECT_EQ(install::EvaluateCondition(installer().script_run, "GROUP = 3\n").result,
            ConditionResult::kDeferred);
  EXPECT_EQ(install::EvaluateCondition(installer().script_run, "group=3\n").deferred_kind,
            install::kGroupCondition);
  // An $ASKn$ condition reports its own number as the kind, here 4, while GROUP has the constant
  // kGroupCondition. The names are recognised in either case and with or without spaces around the
  // operator.
  const install::Evaluation ask = install::EvaluateCondition(installer().script_run, "$ask4$ = \"x\"\n");
  EXPECT_EQ(ask.result, ConditionResult::kDeferred);
  EXPECT_EQ(ask.deferred_kind, 4);
  EXPECT_EQ(install::EvaluateCondition(installer().script_run, "WINDOWS\n").result,
            ConditionResult::kNotACondition);
  EXPECT_EQ(install::EvaluateCondition(installer().script_run, "\n").result, ConditionResult::kNotACondition);
}

TEST_F(ConditionTest, IsFile) {
  drive_c().WriteFile("APP/README.TXT", "read me");
  drive_c().MakeDir("EMPTY");
  // $DEFAULTDIR$ is replaced by this text before the lookup, so "$DEFAULTDIR$\README.TXT" becomes
  // C:\APP\README.TXT. With nothing after the backslash, the question is whether the directory has
  // entries.
  settings().default_dir.directory = "C:\\APP";
  static const Case kCases[] = {
      {"ISFILE C:\\APP\\README.TXT", kTrue},
      {"ISFILE(c:\\app\\readme.txt)", kTrue},
      {"ISFILE C:\\APP\\*.TXT", kTrue},
      {"ISFILE C:\\APP\\NONE.TXT", kFalse},
      {"ISFILE $DEFAULTDIR$\\", kTrue},
      {"ISFILE $DEFAULTDIR$\\README.TXT", kTrue},
      {"ISFILE C:\\APP", kTrue},      // a directory counts
      {"ISFILE C:\\EMPTY\\", kTrue},  // "." and ".." are entries
      {"ISFILE C:\\MISSING\\", kFalse},
      {"ISFILE E:\\X", kFalse},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Evaluate(installer(), c.condition), c.result) << c.condition;
  }
}

TEST_F(ConditionTest, LocateSearchesBreadthFirst) {
  // The deep copy lies under A, which sorts before Z. A search that went down each branch first
  // would answer C:\A\B\C, whereas going level by level meets C:\Z first.
  drive_c().WriteFile("A/B/C/TARGET.EXE", "deep");
  drive_c().WriteFile("Z/TARGET.EXE", "shallow");
  // LOCATE leaves out the source drive, which is C unless a test changes it. Files on drive C can
  // be found only after this line.
  installer().startup.source_drive = 'A';
  EXPECT_EQ(Evaluate(installer(), "LOCATE(TARGET.EXE)"), kTrue);
  EXPECT_EQ(script().results.locate_dir, "C:\\Z");
  EXPECT_EQ(script().results.locate_drive, "C");
}

TEST_F(ConditionTest, LocateInTheRootAndWithWildcards) {
  drive_d().WriteFile("ROOT.COM", "x");
  drive_d().WriteFile("WIN/SYSTEM/WIN.INI", "x");
  installer().startup.source_drive = 'A';
  EXPECT_EQ(Evaluate(installer(), "LOCATE(\"root.com\")"), kTrue);
  // The root is given as "D:" without a backslash, in the same form as "D:\WIN\SYSTEM", so a
  // script can append a backslash and a name to either.
  EXPECT_EQ(script().results.locate_dir, "D:");
  EXPECT_EQ(script().results.locate_drive, "D");
  EXPECT_EQ(Evaluate(installer(), "LOCATE(*.INI)"), kTrue);
  EXPECT_EQ(script().results.locate_dir, "D:\\WIN\\SYSTEM");
}

TEST_F(ConditionTest, LocateRemembersEachName) {
  drive_c().WriteFile("DOS/EDIT.COM", "x");
  installer().startup.source_drive = 'A';
  EXPECT_EQ(Evaluate(installer(), "LOCATE(EDIT.COM)"), kTrue);
  // With the file gone and the old result cleared, a true answer that fills in the directory again
  // can only come from the cache.
  std::filesystem::remove(drive_c().Join("DOS/EDIT.COM"));
  script().results.locate_dir.clear();
  // Found again from the cache, case ignored, without a search.
  EXPECT_EQ(Evaluate(installer(), "LOCATE(edit.com)"), kTrue);
  EXPECT_EQ(script().results.locate_dir, "C:\\DOS");
  // A miss is remembered as well, and it empties locate_dir. That is why creating NONE.COM
  // afterwards changes nothing.
  EXPECT_EQ(Evaluate(installer(), "LOCATE(NONE.COM)"), kFalse);
  EXPECT_EQ(script().results.locate_dir, "");
  drive_c().WriteFile("NONE.COM", "x");
  EXPECT_EQ(Evaluate(installer(), "LOCATE(NONE.COM)"), kFalse);
  // The two entries are EDIT.COM and NONE.COM; "edit.com" shares the first, and repeating the miss
  // adds none.
  EXPECT_EQ(script().locate_cache.size(), 2u);
}

TEST_F(ConditionTest, LocateOnANamedDriveOnly) {
  // Both drives hold the file, so the directory in the result tells which of them was searched.
  // Drive C would win if the named drive were ignored.
  drive_c().WriteFile("WIN.COM", "x");
  drive_d().WriteFile("WINDOWS/WIN.COM", "x");
  installer().startup.source_drive = 'A';
  EXPECT_EQ(Evaluate(installer(), "LOCATE(WIN.COM, d)"), kTrue);
  EXPECT_EQ(script().results.locate_dir, "D:\\WINDOWS");
  // "D:" is more than a drive letter: every drive is searched, C: first.
  EXPECT_EQ(Evaluate(installer(), "LOCATE(WIN.COM,D:)"), kTrue);
  EXPECT_EQ(script().results.locate_dir, "D:\\WINDOWS") << "remembered under its name";
  // The cache goes by file name alone, without the drive, so the earlier answer for drive D has to
  // be dropped before "D:" can cause a real search.
  script().locate_cache.clear();
  EXPECT_EQ(Evaluate(installer(), "LOCATE(WIN.COM,D:)"), kTrue);
  EXPECT_EQ(script().results.locate_dir, "C:");
}

TEST_F(ConditionTest, LocateSkipsTheSourceDrive) {
  drive_c().WriteFile("ONLYC.EXE", "x");
  drive_c().WriteFile("BOTH.EXE", "x");
  drive_d().WriteFile("SUB/BOTH.EXE", "x");
  // The source drive is still C here, so a file that exists only there is not found, and BOTH.EXE
  // is found on D although C has it in the root.
  EXPECT_EQ(Evaluate(installer(), "LOCATE(ONLYC.EXE)"), kFalse);
  EXPECT_EQ(Evaluate(installer(), "LOCATE(BOTH.EXE)"), kTrue);
  EXPECT_EQ(script().results.locate_dir, "D:\\SUB");
  // DOS counts drives from 0 for A, so 2 is drive C.
  EXPECT_EQ(machine().dos().GetCurrentDrive(), 2) << "the current drive is set back";
}

TEST_F(ConditionTest, LocateShowsItsWindowAndRemovesIt) {
  installer().startup.source_drive = 'A';
  settings().title = "Setup";
  // The answer does not matter here; the search runs for what it leaves on the screen.
  Evaluate(installer(), "LOCATE(NOTHING.EXE)");
  const platform::video::Video& video = machine().video();
  // The title screen was drawn again; the window's area shows the background pattern again.
  EXPECT_EQ(video.At(37, 0).character, 'S');
  EXPECT_EQ(video.At(30, 11).character, 0xB0);
}

class FloppyLocateTest : public ::testing::Test {
 protected:
  // The source drive is set to C so that drive A is not left out merely for being the source.
  FloppyLocateTest() : run_(WithFloppy()) { run_.installer->startup.source_drive = 'C'; }
  platform::MachineConfig WithFloppy() {
    floppy_.WriteFile("SETUP.EXE", "x");
    platform::MachineConfig config;
    config.drives.push_back({'A', {{floppy_.path(), ""}}, false});
    return config;
  }
  // Must stay declared before run_: members are initialised in this order, and run_ is built from
  // WithFloppy(), which writes into this directory and passes on its path.
  test_support::TempDir floppy_;
  ScriptRun run_;
};

TEST_F(FloppyLocateTest, DrivesAAndBOnlyWhenNamed) {
  // Without a drive in the condition the floppy is not searched, and the miss is cached under the
  // name. The next line names A and still gets that miss, until the cache is cleared.
  EXPECT_EQ(Evaluate(*run_.installer, "LOCATE(SETUP.EXE)"), kFalse);
  EXPECT_EQ(Evaluate(*run_.installer, "LOCATE(SETUP.EXE, A)"), kFalse) << "remembered as not found";
  run_.installer->script.locate_cache.clear();
  EXPECT_EQ(Evaluate(*run_.installer, "LOCATE(SETUP.EXE, A)"), kTrue);
  EXPECT_EQ(run_.installer->script.results.locate_dir, "A:");
}

// ">" accepts an equal amount and "<" does not: with 4096 KB, "> 4096" is true and "< 4096" is
// false. Without a keyword the amount is extended memory plus 1024 KB, or the 640 KB alone when
// there is no extended memory. EXTENDED takes the free XMS memory, or the extended memory when XMS
// is absent.
TEST(MemoryCondition, ComparesTheMachinesMemory) {
  struct Row {
    platform::hardware::MemoryConfig memory;
    std::string condition;
    ConditionResult result;
  };
  const platform::hardware::MemoryConfig standard;  // 640 KB, 3072 KB extended, XMS 3072 KB free, no EMM
  platform::hardware::MemoryConfig no_extended = standard;
  no_extended.extended_kb = 0;
  platform::hardware::MemoryConfig xms_2048 = standard;
  xms_2048.xms_free_kb = 2048;
  platform::hardware::MemoryConfig no_xms = standard;
  no_xms.xms_present = false;
  platform::hardware::MemoryConfig emm = standard;
  emm.ems_present = true;
  // Expanded memory comes in pages of 16 KB, so 64 pages are 1024 KB, the limit that the EXPANDED
  // rows test from both sides.
  emm.ems_free_pages = 64;
  platform::hardware::MemoryConfig large = standard;  // the most the CMOS can record
  // 65535 + 1024 is 66559 KB, which would be 1023 in 16 bits and fail "> 4096". Likewise 8192
  // pages are 131072 KB, which would become 0.
  large.extended_kb = 65535;
  large.ems_present = true;
  large.ems_free_pages = 8192;
  const Row kRows[] = {
      {standard, "MEMORY > 512", kTrue},  // 3072 + 1024
      {standard, "MEMORY > 4096", kTrue},
      {standard, "MEMORY > 4097", kFalse},
      {standard, "MEMORY < 4097", kTrue},
      {standard, "MEMORY < 4096", kFalse},
      {no_extended, "MEMORY > 640", kTrue},
      {no_extended, "MEMORY > 641", kFalse},
      {standard, "MEMORY > 592, LOWER", kTrue},  // above the program's load address
      {standard, "MEMORY>593,lower", kFalse},
      {xms_2048, "MEMORY > 2048, EXTENDED", kTrue},
      {xms_2048, "MEMORY > 2049, EXTENDED", kFalse},
      {no_xms, "MEMORY > 3072, Extended", kTrue},
      {standard, "MEMORY > 1024, EXPANDED", kFalse},
      {standard, "MEMORY < 1, EXPANDED", kTrue},
      {emm, "MEMORY > 1024, EXPANDED", kTrue},
      {emm, "MEMORY > 1025, EXPANDED", kFalse},
      {standard, "MEMORY = > 512", kTrue},  // the first "<" or ">" counts
      // Amounts beyond 16 bits do not wrap.
      {large, "MEMORY > 4096", kTrue},
      {large, "MEMORY > 66559", kTrue},
      {large, "MEMORY < 66560", kTrue},
      {large, "MEMORY > 131072, EXPANDED", kTrue},
      {large, "MEMORY < 70000, EXPANDED", kFalse},
  };
  for (const Row& row : kRows) {
    platform::MachineConfig config;
    config.memory = row.memory;
    // The memory is part of the machine's configuration, so each row needs a run of its own.
    ScriptRun run(config);
    EXPECT_EQ(Evaluate(*run.installer, row.condition), row.result) << row.condition;
  }
}

TEST_F(ConditionTest, SystemTexts) {
  // These are the values of $SYSTEM$, $SYS2$ and $SYS3$ in order. "05" equals 5 and is below 10 as
  // a number, but against X5 it is compared as text. The empty third text sorts before "a".
  installer().startup.system_texts = {"05", "abc", ""};
  static const Case kCases[] = {
      {"$SYSTEM$ = 5", kTrue},  // numbers when both start with a digit
      {"$SYSTEM$ == 5", kTrue},  {"$SYSTEM$ > 4", kTrue},  {"$SYSTEM$ <= 4", kFalse},
      {"$SYSTEM$ >= 5", kTrue},  {"$SYSTEM$ < 10", kTrue}, {"$SYSTEM$ = X5", kFalse},
      {"$SYS2$ = ABC", kTrue},  // texts ignoring case
      {"$SYS2$ <> abc", kFalse}, {"$SYS2$ < abd", kTrue},  {"$SYS2$ > AB", kTrue},
      {"$SYS3$ = x", kFalse},    {"$SYS3$ < a", kTrue},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Evaluate(installer(), c.condition), c.result) << c.condition;
  }
}

// A greater requirement is met when the adapter offers at least the values given, and they must
// hold together in one mode: VGA passes 16 colours at 640 by 480 and also 256 colours, but not 256
// at a width of 640. A width or height left out sets no limit. "Less than 4 colours" is met by MDA
// and Hercules and not by CGA.
TEST(VideoCondition, ComparesTheAdaptersClass) {
  using platform::video::Adapter;
  struct Row {
    Adapter adapter;
    install::VideoRequirement requirement;
    ConditionResult result;
  };
  static const Row kRows[] = {
      {Adapter::kVga, {true, 16, 640, 480}, kTrue},
      {Adapter::kEga, {true, 16, 640, 480}, kFalse},
      {Adapter::kEga, {true, 16, 640, 350}, kTrue},
      {Adapter::kMda, {false, 4}, kTrue},
      {Adapter::kHercules, {false, 4}, kTrue},
      {Adapter::kCga, {false, 4}, kFalse},
      {Adapter::kCga, {true, 4}, kTrue},
      {Adapter::kCga, {true, 16}, kFalse},
      {Adapter::kMcga, {true, 256}, kTrue},
      {Adapter::kVga, {true, 257}, kFalse},
      {Adapter::kVga, {true, 256, 640}, kFalse},
      {Adapter::kMda, {true, 2, 720, 350}, kTrue},
      {Adapter::kMda, {true, 2, 721}, kFalse},
  };
  for (const Row& row : kRows) {
    const install::VideoRequirement& r = row.requirement;
    EXPECT_EQ(install::VideoDecision(row.adapter, r), row.result)
        << "adapter " << static_cast<int>(row.adapter) << (r.greater ? " > " : " < ") << r.colours << ", "
        << r.width << ", " << r.height;
  }
}

// The condition's text gives the requirement that the adapter of the machine is held against.
TEST(VideoCondition, ReadsTheColoursWidthAndHeight) {
  platform::MachineConfig config;
  // EGA separates the rows: it has 16 colours at 640 by 350 but not at 640 by 480, so a height
  // that was read wrongly or dropped would change the first answer.
  config.adapter = platform::video::Adapter::kEga;
  ScriptRun run(config);
  static const struct {
    const char* condition;
    ConditionResult result;
  } kCases[] = {
      {"VIDEO > 16, 640, 480", kFalse}, {"VIDEO > 16, 640, 350", kTrue},
      {"VIDEO > 16,640", kTrue},        {"VIDEO < 4", kFalse},
      {"VIDEO < 256", kTrue},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Evaluate(*run.installer, c.condition), c.result) << c.condition;
  }
}

TEST_F(ConditionTest, SearchFindsTheFirstMatchingLine) {
  drive_c().WriteFile("CONFIG.SYS",
                      "FILES=30\r\ndevice=C:\\DOS\\HIMEM.SYS /test\r\nrem DEVICE=X\r\nDEVICE=Y\r\n");
  // Makes "$DEFAULTDIR$\CONFIG.SYS" stand for C:\CONFIG.SYS, the same file that the other searches
  // name directly.
  settings().default_dir.directory = "C:";
  EXPECT_EQ(Evaluate(installer(), "SEARCH(\"DEVICE=\", \"C:\\CONFIG.SYS\")"), kTrue);
  EXPECT_EQ(script().results.search_line, "2");
  EXPECT_EQ(script().results.search_left, "");
  EXPECT_EQ(script().results.search_right, "C:\\DOS\\HIMEM.SYS /test");
  // With a prefix, only lines that begin with it count.
  EXPECT_EQ(Evaluate(installer(), "SEARCH(\"DEVICE=\", \"$DEFAULTDIR$\\CONFIG.SYS\", \"REM\")"), kTrue);
  EXPECT_EQ(script().results.search_line, "3");
  EXPECT_EQ(script().results.search_left, "rem ");
  EXPECT_EQ(script().results.search_right, "X");
  // An unquoted file name.
  EXPECT_EQ(Evaluate(installer(), "SEARCH(\"himem\", C:\\CONFIG.SYS)"), kTrue);
  EXPECT_EQ(script().results.search_left, "device=C:\\DOS\\");
}

TEST_F(ConditionTest, SearchLinesEndAtAZeroByte) {
  drive_c().WriteFile("APP.DAT", std::string("header\0DEVICE=hidden\r\nDEVICE=shown\0tail\r\n", 41));
  EXPECT_EQ(Evaluate(installer(), "SEARCH(\"DEVICE=\", \"C:\\APP.DAT\")"), kTrue);
  EXPECT_EQ(script().results.search_line, "2");
  EXPECT_EQ(script().results.search_right, "shown");
}

TEST_F(ConditionTest, SearchThatFindsNothing) {
  drive_c().WriteFile("CONFIG.SYS", "FILES=30\n");
  // A value left by an earlier search must not survive a failed one, even when the file is missing
  // or the condition is malformed.
  script().results.search_line = "9";
  static const Case kCases[] = {
      {"SEARCH(\"BUFFERS\", \"C:\\CONFIG.SYS\")", kFalse},
      {"SEARCH(\"FILES\", \"C:\\MISSING.SYS\")", kFalse},
      {"SEARCH(\"\", \"C:\\CONFIG.SYS\")", kFalse},
      {"SEARCH(FILES, \"C:\\CONFIG.SYS\")", kFalse},  // the search text must be quoted
      {"SEARCH(\"FILES\")", kFalse},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Evaluate(installer(), c.condition), c.result) << c.condition;
    EXPECT_EQ(script().results.search_line, "") << c.condition;
  }
}

// The part after the point is read as two digits: 3.3 means 3.30, and 6.2 means 6.20, which
// differs from 6.22. Unlike in MEMORY, ">" is strict here, so 3.30 is not above 3.3. A range
// includes its lower bound, as 3.30 in range(3.3, 5) shows.
TEST(DosVersionCondition, ComparesTheVersion) {
  struct Row {
    platform::dos::Version version;
    std::string condition;
    ConditionResult result;
  };
  static const Row kRows[] = {
      {{6, 22}, "DOSVER >= 5", kTrue},
      {{6, 22}, "DOSVER = 6.22", kTrue},
      {{6, 22}, "DOSVER < 6.22", kFalse},
      {{6, 22}, "DOSVER <> 6.2", kTrue},
      {{6, 22}, "DOSVER = range(3.3, 5)", kFalse},
      {{6, 22}, "DOSVER = RANGE(6, 7)", kTrue},
      {{3, 30}, "DOSVER = 3.3", kTrue},
      {{3, 30}, "DOSVER > 3.3", kFalse},
      {{3, 30}, "DOSVER == 3.30", kTrue},
      {{3, 30}, "DOSVER = range(3.3, 5)", kTrue},
      {{5, 0}, "DOSVER <= 5", kTrue},
      {{4, 1}, "DOSVER >= 5", kFalse},
  };
  for (const Row& row : kRows) {
    ScriptRun run;
    // The version has to be set before the condition is evaluated, which asks the machine for it.
    run.machine->dos().SetVersion(row.version);
    EXPECT_EQ(Evaluate(*run.installer, row.condition), row.result) << row.condition;
  }
}

TEST_F(ConditionTest, GroupTestLooksAtTheSelectedItems) {
  // Reading the group must succeed, since the selection below is indexed by the position of its
  // items and not by their numbers.
  ASSERT_EQ(Read("BEGINGROUP\n03 [ ] Three\n07 [ ] Seven\n09 [ ] Nine\nENDGROUP\n"), 0);
  EXPECT_EQ(install::GroupTest(installer().script_run, "GROUP = 3, 7\n"), kFalse);
  // Position 1 is the second item, numbered 7. One selected item among those listed is enough for
  // "3, 7", while 9 stays unselected.
  script().items.selected[1] = 1;  // item 7
  EXPECT_EQ(install::GroupTest(installer().script_run, "GROUP = 3, 7\n"), kTrue);
  EXPECT_EQ(install::GroupTest(installer().script_run, "GROUP=9\n"), kFalse);
}

// Unlike the system texts, an answer is compared with case: "y" is greater than "Y" because its
// character code is higher. In a range the answer counts as a number, and one without digits
// counts as 0, so "abc" lies in range(0, 1) but not in range(1, 2). Both bounds belong to the
// range.
TEST_F(ConditionTest, AnswerTestComparesExactly) {
  struct Row {
    std::string answer;
    std::string condition;
    ConditionResult result;
  };
  static const Row kRows[] = {
      {"y", "$ASK1$ = \"Y\"", kFalse},         {"y", "$ASK1$ = \"y\"", kTrue},
      {"y", "$ASK1$ <> \"Y\"", kTrue},         {"y", "$ASK1$ > \"Y\"", kTrue},
      {"b", "$ASK1$ >= \"a\"", kTrue},         {"", "$ASK1$ = \"\"", kTrue},
      {"2.5", "$ASK1$ = range(1, 3)", kTrue},  {"abc", "$ASK1$ = range(0, 1)", kTrue},
      {"abc", "$ASK1$ = range(1, 2)", kFalse}, {"3", "$ASK1$ < range(1, 3)", kTrue},  // operator ignored
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(install::AnswerTest(installer().script_run, row.answer, row.condition + "\n"), row.result)
        << row.answer << " " << row.condition;
  }
}

}  // namespace
}  // namespace install_test
