// ADDTEXT positions, search texts and REPLACE; RENAME by name and by wildcard; DELETE.

#include <gtest/gtest.h>

#include "tests/install/edits/edit_cases.h"

namespace edits_test {
namespace {

namespace attr = platform::dos::attr;

// Ten lines, so that positions 999 and -20 both lie beyond the file's ends, on opposite sides.
const std::string kTenLines = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n";
// 405 characters on one line: the five of "load=" and 400 more.
const std::string kLongLine = "load=" + std::string(400, 'L');

// A row holds the rule it shows, the files on C: before the run, the script lines, the files
// expected afterwards (std::nullopt for one that must not be there) and the expected log lines. A
// log line quotes the line that was replaced, then the file, then the text now in it. After an
// insertion the first quotes are empty; after "rem *" replaces "win" the log reads "win", then
// "rem win". An edit that changes nothing, or fails, expects an empty log list.
const EditCase kAddTextCases[] = {
    {"a search text puts the text after the first line that reads it, in any case",
     {{"WIN.INI", "[boot]\n[Windows]\nload=\n[windows]\n"}},
     "ADDTEXT: \"run=app.exe\", C:\\WIN.INI, \"[windows]\"\n",
     {{"C:\\WIN.INI", "[boot]\n[Windows]\nrun=app.exe\nload=\n[windows]\n"}},
     {"ADDTEXT: \"\", C:\\WIN.INI, \"run=app.exe\""}},
    {"a search text with a final '*' and REPLACE replaces the first line that begins with it",
     {{"SYSTEM.INI", "x\nDEVICE=a.386\ndevice=b.386\n"}},
     "ADDTEXT: \"device=new.386\", \"C:\\SYSTEM.INI\", \"device=*\" REPLACE\n",
     {{"C:\\SYSTEM.INI", "x\ndevice=new.386\ndevice=b.386\n"}},
     {"ADDTEXT: \"DEVICE=a.386\", C:\\SYSTEM.INI, \"device=new.386\""}},
    {"REPLACE with a text ending in '*' puts the text in front of the line",
     {{"START.BAT", "cd \\\nwin\n"}},
     "ADDTEXT: \"rem *\", C:\\START.BAT, \"win\", REPLACE\n",
     {{"C:\\START.BAT", "cd \\\nrem win\n"}},
     {"ADDTEXT: \"win\", C:\\START.BAT, \"rem win\""}},
    {"position 1 goes first, with no empty line in front although the last line has no line end",
     {{"A.TXT", "a\nb"}},
     "ADDTEXT: \"new\" C:\\A.TXT \"1\"\n",
     {{"C:\\A.TXT", "new\na\nb"}},
     {"ADDTEXT: \"\", C:\\A.TXT, \"new\""}},
    {"position -1 goes after the last line, which gets its line end",
     {{"A.TXT", "a\nb"}},
     "ADDTEXT: \"new\" C:\\A.TXT \"-1\"\n",
     {{"C:\\A.TXT", "a\nb\nnew\n"}},
     {"ADDTEXT: \"\", C:\\A.TXT, \"new\""}},
    {"position -1 with REPLACE replaces the last line",
     {{"A.TXT", "a\nb\n"}},
     "ADDTEXT: \"new\" C:\\A.TXT \"-1\" REPLACE\n",
     {{"C:\\A.TXT", "a\nnew\n"}},
     {"ADDTEXT: \"b\", C:\\A.TXT, \"new\""}},
    {"position 999 in a ten-line file goes after the last line; -20 goes first",
     {{"TEN.TXT", kTenLines}},
     "ADDTEXT: \"end\" C:\\TEN.TXT \"999\"\nADDTEXT: \"top\" C:\\TEN.TXT \"-20\"\n",
     {{"C:\\TEN.TXT", "top\n" + kTenLines + "end\n"}},
     {"ADDTEXT: \"\", C:\\TEN.TXT, \"end\"", "ADDTEXT: \"\", C:\\TEN.TXT, \"top\""}},
    {"lines longer than any buffer stay whole, and a long line is found by its start",
     {{"WIN.INI", kLongLine + "\n[windows]\n"}},
     "ADDTEXT: \"run=app.exe\", C:\\WIN.INI, \"load=L*\" REPLACE\n",
     {{"C:\\WIN.INI", "run=app.exe\n[windows]\n"}},
     {"ADDTEXT: \"" + kLongLine + "\", C:\\WIN.INI, \"run=app.exe\""}},
    {"a text that already is a line of the file, in any case, changes and logs nothing",
     {{"A.TXT", "a\nNEW\n"}},
     "ADDTEXT: \"new\" C:\\A.TXT \"1\"\n",
     {{"C:\\A.TXT", "a\nNEW\n"}},
     {}},
    {"a search text not found appends the text; with REPLACE nothing changes",
     {{"A.TXT", "a\n"}, {"B.TXT", "b\n"}},
     "ADDTEXT: \"new\" C:\\A.TXT \"[none]\"\nADDTEXT: \"new\" C:\\B.TXT \"[none]\" REPLACE\n",
     {{"C:\\A.TXT", "a\nnew\n"}, {"C:\\B.TXT", "b\n"}, {"C:\\~0000.TMP", std::nullopt}},
     {"ADDTEXT: \"\", C:\\A.TXT, \"new\""}},
    {"a missing file is made with the text as its only line, a relative name in the destination",
     {},
     "ADDTEXT: \"[settings]\" APP.INI \"[none]\" REPLACE\n",
     {{"C:\\APP\\APP.INI", "[settings]\n"}},
     {"FILE: C:\\APP\\APP.INI", "ADDTEXT: \"\", C:\\APP\\APP.INI, \"[settings]\""}},
    {"a file whose temporary cannot be made is left as it was",
     {{"WIN\\WIN.INI", "a\n"}, {"WIN\\~0000.TMP\\KEEP", "k"}},
     "ADDTEXT: \"new\" C:\\WIN\\WIN.INI \"1\"\n",
     {{"C:\\WIN\\WIN.INI", "a\n"}, {"C:\\WIN\\~0000.TMP\\KEEP", "k"}},
     {}},
    {"a read-only file is left as it was",
     {{"LOCKED.INI", "a\n", {0x1C21, 0x6000}, attr::kReadOnly}},
     "ADDTEXT: \"new\" C:\\LOCKED.INI \"1\"\n",
     {{"C:\\LOCKED.INI", "a\n"}, {"C:\\~0000.TMP", std::nullopt}},
     {}},
};

// The log gives the new name first, always with its full path. The old name follows with its path
// after a rename by name, but bare after a wildcard: "C:\APP\A.BAK, A.DAT". A folder made on the
// way is logged before the files moved into it. A wildcard in the source fills the parts that the
// target leaves open, so CFG.* to NEWCFG turns CFG.INI into NEWCFG.INI. The last three rows guard
// the target: it is replaced only when the rename succeeds, and no ~0000.TMP may stay behind.
const EditCase kRenameCases[] = {
    {"a relative rename into a new folder makes the folder and logs new name, then old",
     {{"APP\\README.TXT", "old readme\n"}},
     "RENAME: README.TXT OLD\\README.TXT\n",
     {{"C:\\APP\\OLD\\README.TXT", "old readme\n"}, {"C:\\APP\\README.TXT", std::nullopt}},
     {"DIRECTORY: C:\\APP\\OLD", "RENAME: C:\\APP\\OLD\\README.TXT, C:\\APP\\README.TXT"}},
    {"*.DAT to *.BAK changes the extension of every .DAT file",
     {{"APP\\A.DAT", "a\n"}, {"APP\\B.DAT", "b\n"}, {"APP\\C.TXT", "c\n"}},
     "RENAME: \"$DEFAULTDIR$\\*.DAT\" \"$DEFAULTDIR$\\*.BAK\"\n",
     {{"C:\\APP\\A.BAK", "a\n"},
      {"C:\\APP\\B.BAK", "b\n"},
      {"C:\\APP\\C.TXT", "c\n"},
      {"C:\\APP\\A.DAT", std::nullopt}},
     {"RENAME: C:\\APP\\A.BAK, A.DAT", "RENAME: C:\\APP\\B.BAK, B.DAT"}},
    {"CFG.* to NEWCFG changes the base name",
     {{"APP\\CFG.INI", "i\n"}},
     "RENAME: CFG.* NEWCFG\n",
     {{"C:\\APP\\NEWCFG.INI", "i\n"}, {"C:\\APP\\CFG.INI", std::nullopt}},
     {"RENAME: C:\\APP\\NEWCFG.INI, CFG.INI"}},
    {"*.* to a folder moves every file",
     {{"OLDAPP\\X.TXT", "x\n"}, {"OLDAPP\\Y", "y\n"}},
     "RENAME: C:\\OLDAPP\\*.* SAVE\\\n",
     {{"C:\\APP\\SAVE\\X.TXT", "x\n"}, {"C:\\APP\\SAVE\\Y", "y\n"}, {"C:\\OLDAPP\\X.TXT", std::nullopt}},
     {"DIRECTORY: C:\\APP\\SAVE", "RENAME: C:\\APP\\SAVE\\X.TXT, X.TXT", "RENAME: C:\\APP\\SAVE\\Y, Y"}},
    {"a rename over an existing name replaces that file",
     {{"APP\\NEW.CFG", "new\n"}, {"APP\\KEEP.CFG", "kept\n"}},
     "RENAME: NEW.CFG KEEP.CFG\n",
     {{"C:\\APP\\KEEP.CFG", "new\n"},
      {"C:\\APP\\NEW.CFG", std::nullopt},
      {"C:\\APP\\~0000.TMP", std::nullopt}},
     {"RENAME: C:\\APP\\KEEP.CFG, C:\\APP\\NEW.CFG"}},
    {"a missing source never costs the file with the target name",
     {{"APP\\KEEP.CFG", "kept\n"}},
     "RENAME: MISSING.CFG KEEP.CFG\n",
     {{"C:\\APP\\KEEP.CFG", "kept\n"}},
     {}},
    {"a failing rename never costs the file with the target name (a read-only target)",
     {{"APP\\NEW.CFG", "new\n"}, {"APP\\KEEP.CFG", "kept\n", {0x1C21, 0x6000}, attr::kReadOnly}},
     "RENAME: NEW.CFG KEEP.CFG\n",
     {{"C:\\APP\\KEEP.CFG", "kept\n"}, {"C:\\APP\\NEW.CFG", "new\n"}},
     {}},
};

// The log list is empty even where files do go, since a deletion is not logged. A relative pattern
// is looked up in C:\APP, as the expected paths show. In the second row one script names an
// existing file, then a missing file, then a wildcard in a missing folder, so the last two lines
// must pass without harm.
const EditCase kDeleteCases[] = {
    {"*.TMP deletes hidden and read-only matches too",
     {{"APP\\A.TMP", "a"},
      {"APP\\H.TMP", "h", {0x1C21, 0x6000}, attr::kHidden},
      {"APP\\R.TMP", "r", {0x1C21, 0x6000}, attr::kReadOnly | attr::kSystem},
      {"APP\\KEEP.TXT", "k"}},
     "DELETE: *.TMP\n",
     {{"C:\\APP\\A.TMP", std::nullopt},
      {"C:\\APP\\H.TMP", std::nullopt},
      {"C:\\APP\\R.TMP", std::nullopt},
      {"C:\\APP\\KEEP.TXT", "k"}},
     {}},
    {"a single read-only file is deleted; a missing one does nothing",
     {{"OLD\\SETUP.INI", "s", {0x1C21, 0x6000}, attr::kReadOnly}},
     "DELETE: \"C:\\OLD\\SETUP.INI\"\nDELETE: C:\\OLD\\NONE.INI\nDELETE: C:\\NODIR\\*.*\n",
     {{"C:\\OLD\\SETUP.INI", std::nullopt}},
     {}},
};

// The rows share no state in the table, so a new rule needs just a new row. Where the order of two
// edits matters, both script lines stand in the same row, as with positions 999 and -20.
TEST(AddText, Cases) {
  for (const EditCase& row : kAddTextCases) RunEditCase(row);
}

TEST(Rename, Cases) {
  for (const EditCase& row : kRenameCases) RunEditCase(row);
}

TEST(Delete, Cases) {
  for (const EditCase& row : kDeleteCases) RunEditCase(row);
}

// DELETE also removes read-only and hidden files, so it must tell a file from a folder before it
// changes anything. Here the name given is a folder's, and neither its attributes nor its contents
// may change.
TEST(Delete, AFolderOfTheNameKeepsItsAttributes) {
  files_test::Scenario s;
  s.Start();
  // Putting a file inside is what makes the folder, and it also gives the test contents to look
  // for afterwards.
  s.PutFile('C', 0, {"APP\\KEEP\\X.TXT", "x"});
  // The hidden bit is the one to watch: a folder without it would look the same after its
  // attributes had been reset to plain ones.
  ASSERT_EQ(s.machine->dos().SetAttributes("C:\\APP\\KEEP", attr::kDirectory | attr::kHidden),
            platform::dos::Error::kNone);
  // KEEP has no path, so it means C:\APP\KEEP under the DEFAULTDIR of the same script.
  s.MakeDistribution("DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\nDELETE: KEEP\n", {});
  ASSERT_FALSE(s.Install().ended_early);
  // The whole attribute value is compared, so a bit that was added fails the test as well as one
  // that was lost.
  EXPECT_EQ(s.Attributes("C:\\APP\\KEEP"), attr::kDirectory | attr::kHidden);
  EXPECT_EQ(s.Read("C:\\APP\\KEEP\\X.TXT"), "x");
}

}  // namespace
}  // namespace edits_test
