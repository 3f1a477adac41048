// The directive table: the effect of single directives and the script errors of malformed values.

#include "install/script/directives.h"

#include <gtest/gtest.h>

#include "install/script/script_reader.h"
#include "tests/install/script/script_fixture.h"

namespace install_test {
namespace {

using install::OverwriteMode;

using DirectiveTest = ScriptTest;

// A doubled quote inside a quoted string stands for one quote. Of the three quotes after Pro, two
// give the title's own quote and the third closes the string; what follows is dropped without an
// error.
TEST_F(DirectiveTest, TitleIgnoresWhatFollowsTheQuotedString) {
  ASSERT_EQ(Read("TITLE: \"Setup \"\"Pro\"\"\", color=red\n"), 0);
  EXPECT_EQ(settings().title, "Setup \"Pro\"");
}

TEST_F(DirectiveTest, UnquotedOrUnclosedTexts) {
  ASSERT_EQ(Read("TITLE: Setup\nUNINSTALLBEGINPROMPT: \"Remove it all?\n"), 0);
  EXPECT_EQ(settings().title, "");
  // An unclosed quote runs to the end of the line, without the line feed.
  EXPECT_EQ(settings().uninstall_begin_text, "Remove it all?");
}

// The ask mode is a set of bits: NOASKDRIVE is 1 and NOASKDIR is 2, so both give 3. Options may be
// separated by commas or by blanks alone. Directories are stored in upper case, and the bare drive
// d: becomes its root, D:\.
TEST_F(DirectiveTest, DirectoriesAndTheirAskModes) {
  ASSERT_EQ(Read("DEFAULTDIR \"d:\", NOASKDIR, NOASKDRIVE\n"
                 "DIR2: c:\\app\\data NOASKDRIVE PROMPT = \"Data directory:\"\n"
                 "DIR3: e:\\x NOASKDIR NOASKDIR\n"),
            0);
  EXPECT_EQ(settings().default_dir.directory, "D:\\");
  EXPECT_EQ(settings().default_dir.ask_mode, 3);
  EXPECT_EQ(settings().dir2.directory, "C:\\APP\\DATA");
  EXPECT_EQ(settings().dir2.ask_mode, 1);
  EXPECT_EQ(settings().dir2.prompt, "Data directory:");
  // Naming an option twice keeps its bit.
  EXPECT_EQ(settings().dir3.ask_mode, 2);
}

// RUNATEXIT and DELETE append to their lists in script order, while RUNATSTART and OVERWRITEFILE
// hold one value that the later line overwrites.
TEST_F(DirectiveTest, LaterValuesReplaceEarlierOnesExceptForLists) {
  ASSERT_EQ(Read("RUNATSTART: \"first\"\nRUNATSTART: \"second\"\n"
                 "RUNATEXIT: \"one\"\nRUNATEXIT: \"two\"\n"
                 "OVERWRITEFILE: yes\nOVERWRITEFILE: No\n"
                 "DELETE: A.TMP\nDELETE: \"B C.TMP\"\n"
                 "RENAME: A B\n"),
            0);
  EXPECT_EQ(settings().start_command, "second");
  EXPECT_EQ(settings().exit_commands, (install::TextList{"one", "two"}));
  EXPECT_EQ(settings().overwrite_mode, OverwriteMode::kNo);
  EXPECT_EQ(settings().deletes, (install::TextList{"A.TMP", "B C.TMP"}));
  ASSERT_EQ(settings().renames.size(), 1u);
  EXPECT_EQ(settings().renames[0].new_name, "B");
}

// The suffixes are decimal: 2M is 2000000 and 30K is 30000. A number after the amount ties it to
// that item, here 5; without one it becomes the global amount and leaves item 5 alone.
TEST_F(DirectiveTest, AmountsAndNumbers) {
  ASSERT_EQ(Read("MINDISKSPACE: 2M, 5\nMINDISKSPACE 30K\nPROGRESSBAR: 512\nMINCPUTYPE: 8088\n"
                 "OVERWRITEFILE: yes\nREBOOT: windows\nINTROSCREEN: \"LOGO.PCX\"\n"),
            0);
  EXPECT_EQ(script().items.amount_by_number[5], 2000000u);
  EXPECT_FALSE(script().items.amount_by_number[4].has_value());
  EXPECT_EQ(settings().global_disk_amount, 30000u);
  EXPECT_EQ(settings().progress_amount, 512u);
  EXPECT_EQ(settings().min_cpu, 88);
  EXPECT_EQ(settings().overwrite_mode, OverwriteMode::kYes);
  EXPECT_FALSE(settings().reboot_wanted);
  EXPECT_EQ(settings().intro_picture, "LOGO.PCX");
  EXPECT_EQ(settings().intro_seconds, 0);
}

// The expected shift is 80 times the length of the fill text, less the given number, modulo that
// length. For abc and 1 this is 239 mod 3 = 2. The remainder keeps its sign as in C++, so xy with
// 161 gives -1 mod 2 = -1 and not 1.
TEST_F(DirectiveTest, FillTextShift) {
  struct Case {
    std::string line;
    std::string fill;
    int shift;
  };
  static const Case kCases[] = {
      {"SCREENFILLCHAR: \"abc\", 1\n", "abc", 2},
      {"SCREENFILLCHAR: \"ab\"\n", "ab", 0},
      {"SCREENFILLCHAR: \"xy\" 161\n", "xy", -1},  // beyond 80 times the length: negative
      {"SCREENFILLCHAR: \"\xB1\xB2\", 3\n", "\xB1\xB2", 1},
  };
  for (const Case& c : kCases) {
    ScriptRun run;
    ASSERT_EQ(run.Read(c.line), 0) << c.line;
    EXPECT_EQ(run.installer->settings.fill_text, c.fill) << c.line;
    EXPECT_EQ(run.installer->settings.fill_shift, c.shift) << c.line;
  }
}

// A 120-byte field holds 119 characters and a terminator, so 140 letters are cut to 119 without an
// error. The title has room for all 140.
TEST_F(DirectiveTest, LongValuesAreCutToTheirFields) {
  const std::string long_name(140, 'N');
  ASSERT_EQ(Read("DEFAULTDIR: " + long_name + "\nTITLE: \"" + long_name + "\"\nRUNATSTART: \"" + long_name +
                 "\"\n"),
            0);
  EXPECT_EQ(settings().default_dir.directory, std::string(119, 'N'));
  EXPECT_EQ(settings().title, long_name);  // a 320-byte field
  EXPECT_EQ(settings().start_command, std::string(119, 'N'));
}

// The command has 35 + 110 = 145 characters and the name 13 + 125 = 138. With keyword and quotes
// the RUNATEXIT line comes to 158, just under the 160 at which the reader splits a line, so a
// longer text would no longer arrive in one piece.
TEST_F(DirectiveTest, ExitCommandsAndDeleteNamesKeepTheirLength) {
  // Longer than a 120-byte name field: list texts are not cut when they are read.
  const std::string command = "$DEFAULTDIR$\\SETUP.EXE /quiet /log=" + std::string(110, 'L');
  const std::string name = "$DEFAULTDIR$\\" + std::string(125, 'T');
  ASSERT_EQ(Read("RUNATEXIT: \"" + command + "\"\nDELETE: " + name + "\n"), 0);
  EXPECT_EQ(settings().exit_commands, (install::TextList{command}));
  EXPECT_EQ(settings().deletes, (install::TextList{name}));
}

// BRIGHT adds 8, so red, 4, becomes 12; white is 7. The lines without a check below must only pass
// without a script error, which an unknown keyword would raise.
TEST_F(DirectiveTest, ColoursAndIgnoredKeywords) {
  ASSERT_EQ(Read("SCREENBACKGROUND: blue\nSCREENFOREGROUND: BRIGHT red\nBOTTOMFOREGROUND: White\n"
                 "SCREENCOLOR: yellow\nBeginRegistry\nKey: x\nEndRegistry\nREM anything at all\n"
                 "[section]\n* note\nYESNOKEY: a b\nQuitPrompt: \"?\"\n"),
            0);
  EXPECT_EQ(settings().colors.screen.background, 1);
  EXPECT_EQ(settings().colors.screen.foreground, 12);
  EXPECT_EQ(settings().colors.bottom.foreground, 7);
}

// Placeholders in an ASK answer are replaced while its line is read, so DEFAULTDIR has to stand
// above ASK3 and the system text must be set before Read. ASKn fills asks[n - 1].
TEST_F(DirectiveTest, AskAnswersAreSubstitutedWhenRead) {
  installer().startup.system_texts[0] = "NET";
  ASSERT_EQ(Read("DEFAULTDIR: C:\\APP\nASK3: \"$DEFAULTDIR$\\$SYSTEM$\", PROMPT=\"Where?\"\nASK5: "
                 "PROMPT=\"Name:\"\n"),
            0);
  EXPECT_EQ(settings().asks[2].answer, "C:\\APP\\NET");
  EXPECT_EQ(settings().asks[2].prompt, "Where?");
  EXPECT_EQ(settings().asks[4].answer, "");
  EXPECT_EQ(settings().asks[4].prompt, "Name:");
}

// Repeated lines work on the same settings: added lines and path directories are appended, and
// BUFFERMIN keeps its 20 because the second CONFIG line does not name it. ADDPATH without a value
// sets add_destination, and with a value it adds that directory.
TEST_F(DirectiveTest, EditValuesAddUp) {
  ASSERT_EQ(Read("CONFIG: FILEMIN=30, BUFFERMIN = 20 ADD=\"DEVICE=A.SYS /X\"\n"
                 "CONFIG: ADD=\"DOS=HIGH\" FILEMIN=40 ASK\n"
                 "AUTOEXEC: ADDPATH=\"C:\\A\" ADDPATH SHARE=\"/f:4096 /l: 40\" ADD=\"WIN\"\n"
                 "AUTOEXEC: ADDPATH=C:\\B\n"
                 "ADDTEXT: \"t\", \"C:\\F.INI\", \"-1\", replace\n"
                 "ADDTEXT: \"u\" G.INI \"[x]\"\n"),
            0);
  const install::ConfigEdit& config = settings().config;
  EXPECT_EQ(config.mode, install::EditMode::kAskFirst);
  EXPECT_EQ(config.files_minimum, 40);
  EXPECT_EQ(config.buffers_minimum, 20);
  EXPECT_EQ(config.added_lines, (std::vector<std::string>{"DEVICE=A.SYS /X", "DOS=HIGH"}));
  const install::AutoexecEdit& autoexec = settings().autoexec;
  EXPECT_EQ(autoexec.mode, install::EditMode::kEdit);
  EXPECT_TRUE(autoexec.add_destination);
  EXPECT_EQ(autoexec.path_directories, (std::vector<std::string>{"C:\\A", "C:\\B"}));
  EXPECT_EQ(autoexec.added_lines, (std::vector<std::string>{"WIN"}));
  EXPECT_TRUE(autoexec.share_wanted);
  EXPECT_EQ(autoexec.share_files_minimum, 4096);
  EXPECT_EQ(autoexec.share_locks_minimum, 40);
  ASSERT_EQ(settings().addtexts.size(), 2u);
  const install::AddTextEntry& first = settings().addtexts[0];
  EXPECT_EQ(first.text, "t");
  EXPECT_EQ(first.file, "C:\\F.INI");
  EXPECT_EQ(first.position, "-1");
  EXPECT_TRUE(first.replace);
  EXPECT_EQ(settings().addtexts[1].file, "G.INI");
  EXPECT_FALSE(settings().addtexts[1].replace);
}

struct ErrorCase {
  std::string script;
  int line;
  std::string line_text;
};

// Each script gets its own run, because a script error ends the program and the captured output
// grows over the life of a run.
void ExpectErrors(const ErrorCase* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const ErrorCase& c = cases[i];
    ScriptRun run;
    EXPECT_EQ(run.FailureOf(c.script), ScriptErrorText(c.line, c.line_text)) << c.script;
  }
}

TEST(DirectiveErrors, MalformedValuesNameTheirLine) {
  static const ErrorCase kCases[] = {
      {"TITLE\n", 1, "TITLE\n"},
      {"DEFAULTDIR: C:\\APP, NOASK\n", 1, "DEFAULTDIR: C:\\APP, NOASK\n"},
      {"DIR2: C:\\APP PROMPT \"x\"\n", 1, "DIR2: C:\\APP PROMPT \"x\"\n"},
      {"DIR3:\n", 1, "DIR3:\n"},
      {"REM\nSHOWREADME: \"\"\n", 2, "SHOWREADME: \"\"\n"},
      {"MINCPUTYPE: 386\n", 1, "MINCPUTYPE: 386\n"},
      {"RUNATEXIT: SETUP.EXE\n", 1, "RUNATEXIT: SETUP.EXE\n"},
      {"RUNATSTART: \"\"\n", 1, "RUNATSTART: \"\"\n"},
      {"MINDISKSPACE: 1K, 100\n", 1, "MINDISKSPACE: 1K, 100\n"},
      {"PROGRESSBAR\n", 1, "PROGRESSBAR\n"},
      {"OVERWRITEFILE: maybe\n", 1, "OVERWRITEFILE: maybe\n"},
      {"SCREENFILLCHAR: \"\", 2\n", 1, "SCREENFILLCHAR: \"\", 2\n"},
      {"COMPRESSION: ZIP\n", 1, "COMPRESSION: ZIP\n"},
      {"COMPRESSION\n", 1, "COMPRESSION\n"},
      {"REBOOT: now\n", 1, "REBOOT: now\n"},
      {"ASK2: \"C:\\\", PROMPT \"Where?\"\n", 1, "ASK2: \"C:\\\", PROMPT \"Where?\"\n"},
      {"ASK1: \"C:\\\", TEXT=\"Where?\"\n", 1, "ASK1: \"C:\\\", TEXT=\"Where?\"\n"},
      {"TITLEBACKGROUND: purple\n", 1, "TITLEBACKGROUND: purple\n"},
      {"PROMPTFOREGROUND\n", 1, "PROMPTFOREGROUND\n"},
      {"TITLE: \"x\"\nENDPOP\n", 3, ""},
      {"YESNOKEY: y\n", 1, "YESNOKEY: y\n"},
      {"BEGINFIRSTSCREEN\nENDFIRSTSCREEN\n", 2, "ENDFIRSTSCREEN\n"},
      {"IF\nENDIF\n", 1, "IF\n"},
      {"Title: \"ok\"\n,FILE: X\n", 2, ",FILE: X\n"},
  };
  ExpectErrors(kCases, std::size(kCases));
}

TEST(DirectiveErrors, MalformedConditionsNameTheirLine) {
  static const ErrorCase kCases[] = {
      {"IF MEMORY 512\nENDIF\n", 1, "IF MEMORY 512\n"},
      {"IF MEMORY > 0\nENDIF\n", 1, "IF MEMORY > 0\n"},
      {"IF MEMORY >\nENDIF\n", 1, "IF MEMORY >\n"},
      {"IF MEMORY > 512, HIGH\nENDIF\n", 1, "IF MEMORY > 512, HIGH\n"},
      {"IF MEMORY > 512 KB\nENDIF\n", 1, "IF MEMORY > 512 KB\n"},
      {"IF $SYSTEM$ ! 5\nENDIF\n", 1, "IF $SYSTEM$ ! 5\n"},
      {"IF $SYS3$ => 5\nENDIF\n", 1, "IF $SYS3$ => 5\n"},
      {"IF VIDEO 16\nENDIF\n", 1, "IF VIDEO 16\n"},
      {"IF DOSVER 5\nENDIF\n", 1, "IF DOSVER 5\n"},
      {"REM\nIF SEARCHING\nENDIF\nIF NOTHING\nENDIF\n", 4, "IF NOTHING\n"},
  };
  ExpectErrors(kCases, std::size(kCases));
}

// The deferred conditions are checked when they are decided.
TEST(DirectiveErrors, MalformedDeferredConditionsNameTheirLine) {
  struct DeferredCase {
    std::string condition;
  };
  // These scripts have item 1 alone, so 5 is in range but names nothing, while 0 and 100 are out
  // of range. An $ASK$ condition needs its operator and a quoted text.
  static const DeferredCase kCases[] = {
      {"GROUP = 0"},    {"GROUP = 100"},    {"GROUP = 5"},           {"GROUP"}, {"GROUP ="}, {"GROUP = 1,"},
      {"$ASK1$ = yes"}, {"$ASK2$ \"yes\""}, {"$ASK3$ = rang(1, 2)"},
  };
  for (const DeferredCase& c : kCases) {
    ScriptRun run;
    const std::string script =
        "BEGINGROUP\n01 [ ] One\nENDGROUP\nREM\nIF " + c.condition + "\nFILE: X\nENDIF\n";
    ASSERT_EQ(run.Read(script), 0) << c.condition;
    const std::string printed =
        run.PrintedExit([&] { install::RunDeferredPass(run.installer->script_run, [] {}); });
    EXPECT_EQ(printed, ScriptErrorText(5, "IF " + c.condition)) << c.condition;
  }
}

TEST(DirectiveErrors, OnceTheInterfaceIsActiveTheErrorIsShownInAWindow) {
  ScriptRun run;
  ASSERT_EQ(run.Read("BEGINGROUP\n01 [ ] One\nENDGROUP\nIF GROUP = 7\nENDIF\n"), 0);
  run.installer->exits.set_interface_active(true);
  {
    // This must be attached before the pass runs, because the error window waits for its key
    // inside the pass.
    AnswerKey any_key(*run.machine, ' ');
    run.PrintedExit([&] { install::RunDeferredPass(run.installer->script_run, [] {}); });
    ASSERT_EQ(any_key.screens.size(), 1u) << "the message waits for a key";
    EXPECT_NE(any_key.screens[0].find("Script error, line 4:"), std::string::npos) << any_key.screens[0];
  }
  EXPECT_EQ(run.output, "") << "nothing printed";
}

TEST(DirectiveErrors, MalformedEditValues) {
  // An unclosed quote is an error here, unlike in UNINSTALLBEGINPROMPT. ADDPATH alone is allowed
  // but not with an empty text, and ADDTEXT must have all three of text, file and position.
  static const ErrorCase kCases[] = {
      {"CONFIG: FILES=30\n", 1, "CONFIG: FILES=30\n"},
      {"CONFIG: ADD \"DEVICE=X.SYS\"\n", 1, "CONFIG: ADD \"DEVICE=X.SYS\"\n"},
      {"CONFIG: FILEMIN 30\n", 1, "CONFIG: FILEMIN 30\n"},
      {"CONFIG: ADD=\"\"\n", 1, "CONFIG: ADD=\"\"\n"},
      {"AUTOEXEC: ADDPATH=\"\"\n", 1, "AUTOEXEC: ADDPATH=\"\"\n"},
      {"AUTOEXEC: SHARE\n", 1, "AUTOEXEC: SHARE\n"},
      {"AUTOEXEC: ADD=\"unclosed\n", 1, "AUTOEXEC: ADD=\"unclosed\n"},
      {"AUTOEXEC: PATH=C:\\A\n", 1, "AUTOEXEC: PATH=C:\\A\n"},
      {"ADDTEXT\n", 1, "ADDTEXT\n"},
      {"ADDTEXT: \"text\n", 1, "ADDTEXT: \"text\n"},
      {"ADDTEXT: \"text\" C:\\A.INI\n", 1, "ADDTEXT: \"text\" C:\\A.INI\n"},
      {"ADDTEXT: \"text\" C:\\A.INI \"1\n", 1, "ADDTEXT: \"text\" C:\\A.INI \"1\n"},
  };
  ExpectErrors(kCases, std::size(kCases));
}

TEST(DirectiveErrors, CapacitiesAreScriptErrors) {
  std::string long_block = "BEGINFIRSTSCREEN\n";
  for (int i = 1; i <= 26; ++i) long_block += "line " + std::to_string(i) + "\n";
  long_block += "ENDFIRSTSCREEN\n";

  std::string groups;
  for (int g = 0; g < 17; ++g) groups += "BEGINGROUP\n" + std::to_string(10 + g) + " [ ] item\nENDGROUP\n";

  std::string pops;
  for (int p = 0; p < 17; ++p) pops += "POPMESSAGE " + std::to_string(p) + "\ntext\nENDPOP\n";

  std::string items = "BEGINGROUP\n";
  for (int i = 0; i < 17; ++i) items += std::to_string(10 + i) + " [ ] item\n";
  items += "ENDGROUP\n";

  std::string deferred_blocks;
  for (int b = 0; b < 51; ++b) deferred_blocks += "IF GROUP = 1\nENDIF\n";

  std::string deferred_lines = "IF $ASK1$ = \"y\"\n";
  // A deferred block holds 50 lines, its IF and ENDIF included: the IF and 49 REM lines fill it,
  // and ENDIF is the 51st.
  for (int l = 0; l < 49; ++l) deferred_lines += "REM\n";
  deferred_lines += "ENDIF\n";

  const ErrorCase kCases[] = {
      {long_block, 27, "line 26\n"},
      {groups, 49, "BEGINGROUP\n"},
      {pops, 49, "POPMESSAGE 16\n"},
      {items, 18, "ENDGROUP\n"},
      {deferred_blocks, 101, "IF GROUP = 1\n"},
      {deferred_lines, 51, "ENDIF\n"},
  };
  ExpectErrors(kCases, std::size(kCases));
}

// The counterpart of the limits above: exactly 25 lines, 16 groups, 16 messages and 50 deferred
// blocks must still be read.
TEST(DirectiveErrors, CapacitiesCanBeFilled) {
  std::string script = "BEGINFIRSTSCREEN\n";
  for (int i = 1; i <= 25; ++i) script += "line " + std::to_string(i) + "\n";
  script += "ENDFIRSTSCREEN\n";
  for (int g = 0; g < 16; ++g) script += "BEGINGROUP\n" + std::to_string(10 + g) + " [ ] item\nENDGROUP\n";
  for (int p = 0; p < 16; ++p) script += "POPMESSAGE " + std::to_string(p) + "\ntext\nENDPOP\n";
  for (int b = 0; b < 50; ++b) script += "IF GROUP = 10\nENDIF\n";
  ScriptRun run;
  ASSERT_EQ(run.Read(script), 0);
  EXPECT_EQ(run.installer->script.first_screen.lines.size(), 25u);
  EXPECT_EQ(run.installer->script.group_count, 16u);
  EXPECT_EQ(run.installer->script.pop_count, 16u);
  EXPECT_EQ(run.installer->script.deferred_blocks.size(), 50u);
}

// An item number is the first two digits of its line, so 723 gives item 72. Words after EXCLUSIVE
// are ignored, and a group line without a number is no item.
TEST_F(DirectiveTest, GroupItemsTakeTwoDigitsAndTheFirstCheckBox) {
  ASSERT_EQ(Read("BEGINGROUP 0 EXCLUSIVE junk\n12 [X] Twelve\n   not an item\nENDGROUP\n"
                 "BEGINGROUP\nENDGROUP\n"
                 "BEGINGROUP 5\n723 ( ) [X] [ ] Seventy-two\nENDGROUP\n"),
            0);
  // The empty group in the middle is dropped; its entry holds the next group.
  ASSERT_EQ(script().group_count, 2u);
  const install::GroupEntry& first = script().groups[0];
  EXPECT_EQ(first.number, 0);
  EXPECT_TRUE(first.exclusive);
  ASSERT_EQ(first.items.size(), 1u);
  EXPECT_EQ(script().items.ordinal_by_number[12], 0);
  const install::GroupEntry& second = script().groups[1];
  EXPECT_EQ(second.number, 5);
  EXPECT_FALSE(second.exclusive);
  ASSERT_EQ(second.items.size(), 1u);
  // "[ ]" is looked for before "[X]".
  EXPECT_EQ(second.items[0].column, 11u);
  EXPECT_EQ(script().items.ordinal_by_number[72], 1);
  // Ordinals run on across groups and ordinal_end is exclusive: item 12 has ordinal 0, so this
  // group covers 1 up to but not including 2.
  EXPECT_EQ(second.first_ordinal, 1);
  EXPECT_EQ(second.ordinal_end, 2);
}

}  // namespace
}  // namespace install_test
