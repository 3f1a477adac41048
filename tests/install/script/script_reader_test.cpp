// Whole scripts through the scan and directive passes (and the deferred pass): the settings,
// blocks, groups and entries they must produce, and the script errors with their lines.

#include "install/script/script_reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "install/files/disk_errors.h"
#include "install/script_source.h"
#include "tests/install/script/script_fixture.h"

namespace install_test {
namespace {

using install::EntryCompression;
using install::EntryKind;
using install::OverwriteMode;
using install::PromptId;

// The 1-based number of the first line of text that starts with prefix.
std::uint32_t LineOf(const std::string& text, const std::string& prefix) {
  std::istringstream lines(text);
  std::string line;
  for (std::uint32_t number = 1; std::getline(lines, line); ++number) {
    if (line.starts_with(prefix)) return number;
  }
  ADD_FAILURE() << "no line starts with " << prefix;
  return 0;
}

// Given to RunDeferredPass as the step it calls after a block has set an exit message; a call here
// fails the test.
void NoExitCheck() {
  FAIL() << "no exit message expected";
}

using ScriptReaderTest = ScriptTest;

// Two rules for placeholders meet here: exit commands and names to delete keep $DEFAULTDIR$ as
// written, while an ASK answer has it replaced at once, from the DEFAULTDIR already read.
TEST_F(ScriptReaderTest, FullInstallScriptFillsTheSettings) {
  ASSERT_EQ(ReadFixture("full_install.cfg"), 0);
  const install::InstallSettings& s = settings();
  EXPECT_EQ(s.title, "Quill Writer 2.1 Setup");
  EXPECT_EQ(s.default_dir.directory, "C:\\QUILL");
  EXPECT_EQ(s.default_dir.prompt, "Where shall Quill Writer live?");
  EXPECT_EQ(s.default_dir.ask_mode, install::ask_mode::kAskAll);
  EXPECT_EQ(s.dir2.directory, "D:\\");
  EXPECT_EQ(s.dir2.ask_mode, install::ask_mode::kNoAskDir | install::ask_mode::kNoAskDrive);
  EXPECT_EQ(s.dir3.ask_mode, install::ask_mode::kNotUsed);
  EXPECT_EQ(s.readme_name, "README.TXT");
  EXPECT_EQ(s.min_cpu, 286);
  EXPECT_EQ(s.start_command, "echo Preparing");
  EXPECT_EQ(s.exit_commands, (install::TextList{"$DEFAULTDIR$\\QSETUP.EXE /first", "echo Done"}));
  EXPECT_EQ(s.global_disk_amount, 690000u);
  EXPECT_EQ(s.progress_amount, 1500000u);
  EXPECT_EQ(s.overwrite_mode, OverwriteMode::kNew);
  EXPECT_EQ(s.fill_text, "abc");
  EXPECT_EQ(s.fill_shift, 2);  // (240 - 1) mod 3
  EXPECT_TRUE(s.border_off);
  EXPECT_TRUE(s.notice_off);
  EXPECT_EQ(s.compression, install::Compression::kLha);
  // The ASK answer is substituted when it is read.
  EXPECT_EQ(s.asks[0].answer, "C:\\QUILL\\DOCS");
  EXPECT_EQ(s.asks[0].prompt, "Directory for your documents:");
  EXPECT_TRUE(s.asks[1].prompt.empty());
  EXPECT_TRUE(s.reboot_wanted);
  ASSERT_EQ(s.renames.size(), 1u);
  EXPECT_EQ(s.renames[0].old_name, "OLD.CFG");
  EXPECT_EQ(s.renames[0].new_name, "QUILL.BAK");
  EXPECT_EQ(s.deletes, (install::TextList{"$DEFAULTDIR$\\*.TMP"}));
  EXPECT_EQ(s.intro_picture, "LOGO.PCX");
  EXPECT_EQ(s.intro_seconds, 5);
  EXPECT_TRUE(s.uninstall_enabled);
  EXPECT_EQ(s.uninstall_title_text, "Remove Quill");
  EXPECT_EQ(s.uninstall_end_text, "This application has been successfully removed from your system.");
  EXPECT_EQ(s.colors.title.background, 11);
  EXPECT_EQ(s.colors.window.foreground, 6);
  EXPECT_EQ(s.colors.prompt.background, 15);
  EXPECT_EQ(s.colors.screen.background, 7);  // untouched default
  EXPECT_EQ(s.yes_key, 'j');
  EXPECT_EQ(s.no_key, 'n');
  EXPECT_EQ(s.prompts[PromptId::kQuitPrompt], "Wirklich beenden (j/n)?");
  EXPECT_EQ(s.autoexec.mode, install::EditMode::kAskFirst);
  EXPECT_TRUE(s.autoexec.add_destination);
  EXPECT_EQ(s.config.mode, install::EditMode::kEdit);
  EXPECT_EQ(s.config.files_minimum, 30);
  ASSERT_EQ(s.addtexts.size(), 1u);
  EXPECT_EQ(s.addtexts[0].text, "device=quill.sys");
  EXPECT_EQ(s.addtexts[0].file, "c:\\config.sys");
  EXPECT_EQ(s.addtexts[0].position, "[drivers]");
  EXPECT_FALSE(s.addtexts[0].replace);
}

TEST_F(ScriptReaderTest, FullInstallScriptCollectsBlocksAndGroups) {
  ASSERT_EQ(ReadFixture("full_install.cfg"), 0);
  const install::ScriptState& state = script();
  // The first screen's end line carries more text after ENDFIRSTSCREEN; it still ends the block.
  const std::vector<std::string> first = {"  Welcome to Quill Writer.", "",
                                          "This program installs Quill Writer on your hard disk."};
  EXPECT_EQ(state.first_screen.lines, first);
  // The width of a block is the length of its longest line, here the third of the three.
  EXPECT_EQ(state.first_screen.width, first[2].size());
  EXPECT_EQ(state.last_screen.lines,
            (std::vector<std::string>{"Quill Writer is installed in $DEFAULTDIR$."}));
  EXPECT_TRUE(state.exit_message.lines.empty());
  ASSERT_EQ(state.pop_count, 1u);
  EXPECT_EQ(state.pop_messages[0].id, 1);
  EXPECT_EQ(state.pop_messages[0].lines,
            (std::vector<std::string>{"  Thank you for choosing Quill Writer!"}));

  ASSERT_EQ(state.group_count, 2u);
  const install::GroupEntry& main_group = state.groups[0];
  EXPECT_EQ(main_group.lines.size(), 4u);
  ASSERT_EQ(main_group.items.size(), 3u);
  EXPECT_EQ(main_group.items[0].line, 1u);
  EXPECT_EQ(main_group.items[0].column, 2u);
  EXPECT_EQ(main_group.items[2].line, 3u);
  EXPECT_EQ(main_group.number, -1);
  EXPECT_FALSE(main_group.exclusive);
  // Ordinals count on through all groups, and ordinal_end is one past the last: the first group
  // has 0 to 2 and the second 3 and 4, five in all.
  EXPECT_EQ(main_group.first_ordinal, 0);
  EXPECT_EQ(main_group.ordinal_end, 3);
  const install::GroupEntry& fonts = state.groups[1];
  EXPECT_EQ(fonts.number, 3);
  EXPECT_TRUE(fonts.exclusive);
  EXPECT_EQ(fonts.first_ordinal, 3);
  EXPECT_EQ(fonts.ordinal_end, 5);

  const install::ItemTables& items = state.items;
  EXPECT_EQ(items.count, 5);
  // This table is indexed by the number written in the script, with -1 for a number that no item
  // has. Item 11 is the fifth item, so its ordinal is 4.
  EXPECT_EQ(items.ordinal_by_number[1], 0);
  EXPECT_EQ(items.ordinal_by_number[2], 1);
  EXPECT_EQ(items.ordinal_by_number[11], 4);
  EXPECT_EQ(items.ordinal_by_number[4], -1);
  // Item 2 has its own amount; the others take the global one.
  EXPECT_EQ(items.amount_by_ordinal[0], 690000u);
  EXPECT_EQ(items.amount_by_ordinal[1], 2000000u);
  EXPECT_EQ(items.amount_by_ordinal[4], 690000u);
}

TEST_F(ScriptReaderTest, FullInstallScriptFillsTheEntriesAndDefersTheGroupBlock) {
  const std::string text = FixtureText("full_install.cfg");
  ASSERT_EQ(Read(text), 0);
  // A reference to the live list and not a copy, so the entry that the deferred pass adds below is
  // seen through it.
  const std::vector<install::FileEntry>& entries = installer().files.entries;
  // The FILE line inside the undecided block is not counted yet.
  EXPECT_EQ(script().file_entry_count, 3);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "QUILL.SHR");
  EXPECT_EQ(entries[0].overwrite, OverwriteMode::kNew);  // OVERWRITEFILE when the line is read
  EXPECT_EQ(entries[0].groups[0], -1);
  EXPECT_EQ(entries[1].name, "dict\\*.DIC");
  EXPECT_EQ(entries[1].groups[0], 1);
  EXPECT_EQ(entries[1].overwrite, OverwriteMode::kYes);
  EXPECT_TRUE(entries[1].no_display);
  EXPECT_EQ(entries[2].compression, EntryCompression::kCompressed);
  EXPECT_EQ(entries[2].groups[0], 3);
  EXPECT_EQ(entries[2].groups[1], 4);
  EXPECT_EQ(entries[2].groups[2], -1);
  EXPECT_EQ(entries[2].attributes, 0x03);
  ASSERT_NE(entries[2].source, nullptr);
  EXPECT_EQ(*entries[2].source, "\\FONTS");
  EXPECT_EQ(entries[2].pop_id, 1);
  EXPECT_TRUE(installer().files.compressed_present);

  ASSERT_EQ(script().deferred_blocks.size(), 1u);
  const install::DeferredBlock& block = script().deferred_blocks[0];
  EXPECT_EQ(block.line_number, LineOf(text, "IF GROUP"));
  // The IF line is stored without its line feed, and the lines after it keep theirs. ENDIF is
  // stored too and counts towards the limit of 50 lines in a block.
  EXPECT_EQ(block.lines, (std::vector<std::string>{"IF GROUP = 3", "FILE: EXTRA.FNT\n", "ENDIF\n"}));

  // Item 3 chosen: the recorded FILE line ends up after every other entry.
  script().items.selected[2] = 1;
  install::RunDeferredPass(installer().script_run, NoExitCheck);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[3].name, "EXTRA.FNT");
}

// Reading a script does not mark item 3 as chosen, so with selected left alone the condition is
// false and its FILE line adds no entry.
TEST_F(ScriptReaderTest, DeferredGroupBlockIsSkippedWhenTheItemIsNotChosen) {
  ASSERT_EQ(ReadFixture("full_install.cfg"), 0);
  install::RunDeferredPass(installer().script_run, NoExitCheck);
  EXPECT_EQ(installer().files.entries.size(), 3u);
}

// Files and disk changes share one list in script order, so the position of a disk entry tells
// which files follow it.
TEST_F(ScriptReaderTest, FloppySetFillsDiskEntries) {
  ASSERT_EQ(ReadFixture("floppy_set.cfg"), 0);
  const std::vector<install::FileEntry>& entries = installer().files.entries;
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[0].kind, EntryKind::kFile);
  EXPECT_EQ(entries[0].overwrite, OverwriteMode::kYes);
  EXPECT_EQ(entries[1].kind, EntryKind::kDisk);
  EXPECT_EQ(entries[1].name, "Chart Master disk 2");
  ASSERT_NE(entries[1].label, nullptr);
  EXPECT_EQ(*entries[1].label, "CHART_2");
  EXPECT_EQ(entries[1].pop_id, 7);
  EXPECT_EQ(entries[2].overwrite, OverwriteMode::kAsk);
  EXPECT_EQ(entries[3].kind, EntryKind::kDisk);
  EXPECT_EQ(entries[3].name, "the next disk");
  EXPECT_EQ(entries[3].label, nullptr);
  EXPECT_EQ(entries[3].pop_id, -1);
  EXPECT_EQ(entries[4].name, "FONTS\\*.FNT");
  EXPECT_EQ(entries[5].name, "Chart Master disk 3");
  EXPECT_EQ(entries[5].label, nullptr);  // an empty label is no label
  EXPECT_EQ(entries[5].pop_id, -1);      // another word than popid is ignored
  EXPECT_EQ(script().pop_messages[0].id, 7);
}

TEST_F(ScriptReaderTest, DecidedConditionsAndDeferredBlocks) {
  drive_c().WriteFile("DOS/EDIT.COM", "MZ");
  drive_d().WriteFile("OLD/DOS/EDIT.COM", "MZ");  // LOCATE passes over the source drive C:
  // The files and the DOS version must be in place before the script is read, because conditions
  // on them are decided while reading. The two blocks that depend on an answer or a chosen item
  // wait for the deferred pass.
  machine().dos().SetVersion({6, 22});
  const std::string text = FixtureText("decisions.cfg");
  ASSERT_EQ(Read(text), 0);
  const std::vector<install::FileEntry>& entries = installer().files.entries;
  // The ELSE branch of a true condition and a false block are neither counted nor filled.
  EXPECT_EQ(settings().start_command, "echo modern DOS");
  EXPECT_EQ(settings().prompts[PromptId::kEscPrompt], " [Esc] to quit.");
  EXPECT_EQ(script().file_entry_count, 3);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "EDITHELP.SHR");
  EXPECT_EQ(entries[1].name, "BASE.SHR");
  EXPECT_EQ(entries[2].name, "TAIL.SHR");
  ASSERT_EQ(script().deferred_blocks.size(), 2u);
  EXPECT_EQ(script().deferred_blocks[0].line_number, LineOf(text, "IF $ASK1$"));
  EXPECT_EQ(script().deferred_blocks[1].line_number, LineOf(text, "IF GROUP"));
  // The block is recorded whole, from IF through ELSE to ENDIF, since it is not yet known which
  // branch will run.
  EXPECT_EQ(script().deferred_blocks[1].lines.size(), 6u);

  // Answer "full", item 2 not chosen: the ASK block and the ELSE branch of the group block run.
  install::RunDeferredPass(installer().script_run, NoExitCheck);
  ASSERT_EQ(entries.size(), 5u);
  // The pass appends in the order of the blocks, so the ASK block's file comes before the group
  // block's, and both follow the entries filled while reading.
  EXPECT_EQ(entries[3].name, "FULL.SHR");
  EXPECT_EQ(entries[4].name, "NOEXTRAS.SHR");
  EXPECT_EQ(settings().exit_commands, (install::TextList{"$LOCATEDIR$\\EDIT.COM", "echo full"}));
  // Searched once for both passes.
  ASSERT_EQ(script().locate_cache.size(), 1u);
  EXPECT_EQ(script().locate_cache[0].directory, "D:\\OLD\\DOS");
  // A prompt keyword in a deferred block never takes effect.
  EXPECT_EQ(settings().prompts[PromptId::kCpuPrompt], "The program requires a processor no less than");
}

TEST_F(ScriptReaderTest, DeferredPassFollowsTheChoicesMade) {
  ASSERT_EQ(ReadFixture("decisions.cfg"), 0);
  // Set between the two passes, when a user's answers would arrive. The answer small makes the ASK
  // condition false, and place 1 of selected is item 2, so both blocks go the other way than in
  // the test above.
  settings().asks[0].answer = "small";
  script().items.selected[1] = 1;
  install::RunDeferredPass(installer().script_run, NoExitCheck);
  // No C:\DOS\EDIT.COM here: BASE.SHR and TAIL.SHR, then the group block's entry.
  const std::vector<install::FileEntry>& entries = installer().files.entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].name, "EXTRAS.SHR");
  EXPECT_TRUE(settings().exit_commands.empty());
}

TEST_F(ScriptReaderTest, OldDosTakesTheElseBranch) {
  machine().dos().SetVersion({3, 30});
  ASSERT_EQ(ReadFixture("decisions.cfg"), 0);
  EXPECT_EQ(settings().start_command, "echo old DOS");
  EXPECT_EQ(installer().files.entries[0].name, "OLDDOS.SHR");
  // DOS 3.30 lies in range(3.3, 5).
  EXPECT_EQ(installer().files.entries[1].name, "NEVER.SHR");
  // Conditions guard prompt texts as well: the block that was false under DOS 6.22 is true for
  // 3.30, so its text now replaces the default.
  EXPECT_EQ(settings().prompts[PromptId::kEscPrompt], "never set");
}

// The check is called when a block has finished and before the next one starts. The exception it
// throws leaves the pass, so the second block, whose condition is true as well, never adds
// LATER.SHR.
TEST_F(ScriptReaderTest, ExitMessageFromADeferredBlockEndsTheProgramAfterThatBlock) {
  const std::string text =
      "BEGINGROUP\n01 [X] Base\nENDGROUP\n"
      "IF GROUP = 1\nEXITMESSAGE\nThis part cannot be installed here.\nEXIT\nENDIF\n"
      "IF GROUP = 1\nFILE: LATER.SHR\nENDIF\n";
  ASSERT_EQ(Read(text), 0);
  script().items.selected[0] = 1;
  int checks = 0;
  const auto exit_check = [&] {
    ++checks;
    EXPECT_EQ(script().exit_message.lines, (std::vector<std::string>{"This part cannot be installed here."}));
    throw platform::ProgramExit{1};
  };
  EXPECT_THROW(install::RunDeferredPass(installer().script_run, exit_check), platform::ProgramExit);
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(installer().files.entries.empty());
}

// The scan pass looks for prompt keywords without regard to text blocks, so the RebootPrompt line
// inside the first screen both sets the prompt and stays in the screen's text.
TEST_F(ScriptReaderTest, PromptTextsAreReplacedInTheScanPass) {
  ASSERT_EQ(ReadFixture("prompts.cfg"), 0);
  const install::PromptTexts& prompts = settings().prompts;
  struct Row {
    PromptId id;
    std::string text;
  };
  static const Row kRows[] = {
      {PromptId::kAutoExecPrompt, "AUTOEXEC.BAT anpassen?"},
      {PromptId::kEscPrompt, "[Esc] Ende."},               // keyword in lower case
      {PromptId::kCpuPrompt, "Prozessor: mindestens"},     // the last line counts
      {PromptId::kNoSpacePrompt, ""},                      // not quoted: empty
      {PromptId::kQuitPrompt, "Wirklich beenden (j/n)?"},  // a false branch changes nothing
      {PromptId::kRebootPrompt, "set from inside a text block"},
      {PromptId::kFileNotFoundPrompt, "Datei fehlt:"},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(prompts[row.id], row.text) << install::PromptKeyword(row.id);
  }
  EXPECT_EQ(settings().yes_key, 'j');
  EXPECT_EQ(settings().no_key, 'n');
  EXPECT_EQ(script().first_screen.lines,
            (std::vector<std::string>{"RebootPrompt: \"set from inside a text block\""}));
}

TEST_F(ScriptReaderTest, PromptDefaults) {
  ASSERT_EQ(Read("TITLE: \"x\"\n"), 0);
  const install::PromptTexts& prompts = settings().prompts;
  EXPECT_EQ(prompts[PromptId::kEnterkeyPrompt], " [Enter] to continue.  [Esc] to quit.");
  EXPECT_EQ(prompts[PromptId::kLocatePrompt], "Checking system, please wait...");
  EXPECT_EQ(prompts[PromptId::kReadMePrompt],
            " [Enter] to continue. [PgDn]=Next Page. [PgUp]=Prev Page. [ARROWS]=Scroll.");
  EXPECT_EQ(prompts[PromptId::kFileNotFoundPrompt], "File not found on the install disk:");
  EXPECT_EQ(settings().yes_key, 'y');
  EXPECT_EQ(settings().no_key, 'n');
}

// A missing script gives the result -1 and does not end the program, unlike a script error. The
// second path has no directory and is looked for in the source directory, C:.
TEST_F(ScriptReaderTest, MissingScriptCannotBeRead) {
  EXPECT_EQ(install::ReadScript(installer(), "C:\\NOWHERE.CFG"), -1);
  EXPECT_EQ(install::ReadScript(installer(), "NOWHERE.CFG"), -1);
}

TEST_F(ScriptReaderTest, ScriptPathIsRelativeToTheSourceDirectory) {
  drive_d().WriteFile("SUB/X.CFG", "TITLE: \"from D\"\n");
  // A bare file name is joined to the source directory, so this must be set before reading: D:\SUB
  // and X.CFG give D:\SUB\X.CFG.
  installer().startup.source_directory = "D:\\SUB";
  installer().startup.source_drive = 'D';
  ASSERT_EQ(install::ReadScript(installer(), "X.CFG"), 0);
  EXPECT_EQ(settings().title, "from D");
}

// The semicolon and 159 letters make the piece of 160. TITLE: "tail" has 13 characters, and 27
// blanks bring the second piece to 40.
TEST_F(ScriptReaderTest, LongLinesArePiecesOfTheirOwn) {
  // 200 characters: a piece of 160 that is a comment, then 40 read as a line of their own.
  const std::string text =
      ";" + std::string(159, 'x') + "TITLE: \"tail\"" + std::string(27, ' ') + "\nNOSUCH\n";
  EXPECT_EQ(FailureOf(text), ScriptErrorText(3, "NOSUCH\n"));
  EXPECT_EQ(settings().title, "tail");
}

TEST_F(ScriptReaderTest, CarriageReturnsAndZeroBytesEndNothingButTheText) {
  // The length 50 is needed because a string built from the literal alone would stop at the zero
  // byte, after 30 characters. The lines have 14, 26 and 10 characters. The zero byte ends the
  // text of its line but not the line, so BORDER OFF is still read, though no line feed follows
  // it.
  ASSERT_EQ(Read(std::string("TITLE: \"dos\"\r\nDEFAULTDIR: C:\\A\0ignored\r\nBORDER OFF", 50)), 0);
  EXPECT_EQ(settings().title, "dos");
  EXPECT_EQ(settings().default_dir.directory, "C:\\A");
  EXPECT_TRUE(settings().border_off);
}

// Hook, fault and answering key must all be in place before the read, because the question comes
// up inside ReadScript. The fault strikes once, so the answer r lets the read succeed, and a
// second question would show up as a second screen.
TEST_F(ScriptReaderTest, DiskErrorsWhileReadingAreOfferedAgain) {
  drive_c().WriteFile("SETUP.CFG", "TITLE: \"after a retry\"\n");
  install::InstallCriticalErrorHook(installer().files_run);
  machine().dos().InjectFault({'C', platform::dos::FaultKind::kNotReady, 1});
  AnswerKey retry(machine(), 'r');
  ASSERT_EQ(install::ReadScript(installer(), "C:\\SETUP.CFG"), 0);
  EXPECT_EQ(settings().title, "after a retry");
  ASSERT_EQ(retry.screens.size(), 1u) << "one Abort/Retry question";
  EXPECT_NE(retry.screens[0].find("Drive not ready"), std::string::npos) << retry.screens[0];
}

// The same fault answered with a: the read is given up by an exception and not by the result -1.
// No directive has run by then, so the title is still empty.
TEST_F(ScriptReaderTest, AbortAfterADiskErrorEndsTheProgram) {
  drive_c().WriteFile("SETUP.CFG", "TITLE: \"never read\"\n");
  install::InstallCriticalErrorHook(installer().files_run);
  machine().dos().InjectFault({'C', platform::dos::FaultKind::kNotReady, 1});
  AnswerKey abort(machine(), 'a');
  EXPECT_THROW(install::ReadScript(installer(), "C:\\SETUP.CFG"), platform::ProgramExit);
  EXPECT_EQ(settings().title, "");
}

struct ErrorFixture {
  std::string file;
  // Counted from 1, and one past the last line, with an empty line_text, when the error shows only
  // at the end of the script.
  int line;
  std::string line_text;
};

TEST(ScriptErrors, BlockStructureErrorsNameTheirLine) {
  // A block left open or a missing ENDIF can be noticed only at the end of the script, so the
  // expected text is empty. Faults inside a group are reported on its ENDGROUP line, because the
  // items are checked when the group closes.
  static const ErrorFixture kFixtures[] = {
      {"first_screen_left_open.cfg", 5, ""},
      {"first_screen_closed_twice.cfg", 6, ""},
      {"endif_missing.cfg", 6, ""},
      {"last_screen_empty.cfg", 5, "ENDLASTSCREEN\n"},
      {"pop_message_without_id.cfg", 2, "POPMESSAGE first\n"},
      {"item_without_check_box.cfg", 5, "ENDGROUP\n"},
      {"item_number_twice.cfg", 6, "ENDGROUP\n"},
      {"group_without_items.cfg", 4, "ENDGROUP\n"},
      {"unknown_condition.cfg", 2, "IF WINDOWS\n"},
      {"exit_message_line_starts_with_exit.cfg", 3, "Exiting the installation now.\n"},
      {"misspelt_keyword.cfg", 3, "TITEL: \"Setup\"\n"},
  };
  for (const ErrorFixture& fixture : kFixtures) {
    // Each file needs a fresh run, as its error ends the program and the captured text would add
    // up.
    ScriptRun run;
    EXPECT_EQ(run.FailureOf(FixtureText("errors/" + fixture.file)),
              ScriptErrorText(fixture.line, fixture.line_text))
        << fixture.file;
  }
}

}  // namespace
}  // namespace install_test
