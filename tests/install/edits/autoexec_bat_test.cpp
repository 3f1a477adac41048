// AUTOEXEC.BAT: the search path, added lines and SHARE, within the current configuration's
// section, the last line kept last; PathValueStart.

#include "install/edits/autoexec_bat.h"

#include <gtest/gtest.h>

#include "tests/install/edits/edit_cases.h"

namespace edits_test {
namespace {

// 12 + 200 = 212 characters, more than a DOS command line can hold. It must stand before the
// table, because objects with dynamic initialisation in one file are built in the order they are
// defined.
const std::string kLongPath = "PATH C:\\DOS;" + std::string(200, 'D');

// Records quote the old line and then the new one, and an empty old line means the line was added.
// Insertions into an existing PATH each go to the front: C:\A then C:\B in front of C:\DOS give
// C:\B;C:\A;C:\DOS. A newly made PATH= line keeps the order of the script, C:\A;C:\APP\BIN. SHARE
// takes the larger of each number, so /F:8000 /L:10 with minimums 4096 and 40 becomes /F:8000
// /L:40. New lines go before the last one, because a program such as WIN started there may not
// return until the user leaves it.
const EditCase kAutoexecCases[] = {
    {"the destination goes in front of the PATH value",
     {{"AUTOEXEC.BAT", "@ECHO OFF\nPATH C:\\DOS\nWIN\n"}},
     "AUTOEXEC: ADDPATH\n",
     {{"C:\\AUTOEXEC.BAT", "@ECHO OFF\nPATH C:\\APP;C:\\DOS\nWIN\n"},
      {"C:\\AUTOEXEC.BAK", "@ECHO OFF\nPATH C:\\DOS\nWIN\n"}},
     {"AUTOEXEC: \"PATH C:\\DOS\", \"PATH C:\\APP;C:\\DOS\""}},
    {"directories inserted later stand before those inserted earlier; one record from the line as read",
     {{"AUTOEXEC.BAT", "PATH=C:\\DOS\nWIN\n"}},
     "AUTOEXEC: ADDPATH=\"C:\\A\" ADDPATH=\"c:\\b\"\n",
     {{"C:\\AUTOEXEC.BAT", "PATH=C:\\B;C:\\A;C:\\DOS\nWIN\n"}},
     {"AUTOEXEC: \"PATH=C:\\DOS\", \"PATH=C:\\B;C:\\A;C:\\DOS\""}},
    {"a directory present in any case, followed by ';', a blank or the end, is not inserted again",
     {{"AUTOEXEC.BAT", "path c:\\app;c:\\dos\nSET PATH=C:\\DOS;C:\\B \nWIN\n"}},
     "AUTOEXEC: ADDPATH ADDPATH=\"C:\\DOS\"\n",
     {{"C:\\AUTOEXEC.BAT", "path c:\\app;c:\\dos\nSET PATH=C:\\DOS;C:\\B \nWIN\n"}},
     {}},
    {"C:\\APP is not in C:\\APPS; only the first PATH line changes",
     {{"AUTOEXEC.BAT", "PATH C:\\APPS\nPATH C:\\OTHER\n"}},
     "AUTOEXEC: ADDPATH\n",
     {{"C:\\AUTOEXEC.BAT", "PATH C:\\APP;C:\\APPS\nPATH C:\\OTHER\n"}},
     {"AUTOEXEC: \"PATH C:\\APPS\", \"PATH C:\\APP;C:\\APPS\""}},
    {"SET PATH is a PATH line; SET PATHX and a program named PATHS are not",
     {{"AUTOEXEC.BAT", "SET PATHX=1\nPATHS\nset  path = C:\\DOS\n"}},
     "AUTOEXEC: ADDPATH\n",
     {{"C:\\AUTOEXEC.BAT", "SET PATHX=1\nPATHS\nset  path = C:\\APP;C:\\DOS\n"}},
     {"AUTOEXEC: \"set  path = C:\\DOS\", \"set  path = C:\\APP;C:\\DOS\""}},
    {"a file without PATH line gets PATH= in front of its last line, without a final ';'",
     {{"AUTOEXEC.BAT", "@ECHO OFF\nWIN"}},
     "AUTOEXEC: ADDPATH=\"C:\\A\", ADDPATH=\"$DEFAULTDIR$\\BIN\"\n",
     {{"C:\\AUTOEXEC.BAT", "@ECHO OFF\nPATH=C:\\A;C:\\APP\\BIN\nWIN"}},
     {"AUTOEXEC: \"\", \"PATH=C:\\A;C:\\APP\\BIN\""}},
    {"with CONFIG=NORMAL only the PATH line of the NORMAL section changes",
     {{"AUTOEXEC.BAT", "PATH C:\\DOS\n:normal\nPATH C:\\DOS\n:OTHER\nPATH C:\\X\n"}},
     "AUTOEXEC: ADDPATH\n",
     {{"C:\\AUTOEXEC.BAT", "PATH C:\\DOS\n:normal\nPATH C:\\APP;C:\\DOS\n:OTHER\nPATH C:\\X\n"}},
     {"AUTOEXEC: \"PATH C:\\DOS\", \"PATH C:\\APP;C:\\DOS\""},
     "",
     "NORMAL"},
    {"a section without PATH line: a new PATH= line in front of the file's last line",
     {{"AUTOEXEC.BAT", "PATH C:\\DOS\n:NORMAL\nECHO NORMAL\n:OTHER\nPATH C:\\X\nWIN\n"}},
     "AUTOEXEC: ADDPATH\n",
     {{"C:\\AUTOEXEC.BAT", "PATH C:\\DOS\n:NORMAL\nECHO NORMAL\n:OTHER\nPATH C:\\X\nPATH=C:\\APP\nWIN\n"}},
     {"AUTOEXEC: \"\", \"PATH=C:\\APP\""},
     "",
     "NORMAL"},
    {"added lines: present with exact case, or put in front of the last line (without its line end)",
     {{"AUTOEXEC.BAT", "@ECHO OFF\nset tmp=c:\\temp\nWIN"}},
     "AUTOEXEC: ADD=\"SET TMP=C:\\TEMP\", ADD=\"set tmp=c:\\temp\", ADD=\"SET APP=$DEFAULTDIR$\"\n",
     {{"C:\\AUTOEXEC.BAT", "@ECHO OFF\nset tmp=c:\\temp\nSET TMP=C:\\TEMP\nSET APP=C:\\APP\nWIN"}},
     {"AUTOEXEC: \"\", \"SET TMP=C:\\TEMP\"", "AUTOEXEC: \"\", \"SET APP=C:\\APP\""}},
    {"a SHARE line below the minimums is rewritten in upper case",
     {{"AUTOEXEC.BAT", "rem share\nLH C:\\DOS\\share.exe /L:20\nWIN\n"}},
     "AUTOEXEC: SHARE=\"/f:4096 /L: 40\"\n",
     {{"C:\\AUTOEXEC.BAT", "rem share\nLH C:\\DOS\\SHARE /F:4096 /L:40\nWIN\n"}},
     {"AUTOEXEC: \"LH C:\\DOS\\SHARE.EXE /L:20\", \"LH C:\\DOS\\SHARE /F:4096 /L:40\""}},
    {"a SHARE line at its minimums stays, but in upper case",
     {{"AUTOEXEC.BAT", "LH C:\\DOS\\share.exe /L:500\nWIN\n"}},
     "AUTOEXEC: SHARE=\"/L:40\"\n",
     {{"C:\\AUTOEXEC.BAT", "LH C:\\DOS\\SHARE.EXE /L:500\nWIN\n"}},
     {}},
    {"the larger of the two numbers stands in the rewritten line",
     {{"AUTOEXEC.BAT", "SHARE /F:8000 /L:10\n"}},
     "AUTOEXEC: SHARE=\"/F:4096 /L:40\"\n",
     {{"C:\\AUTOEXEC.BAT", "SHARE /F:8000 /L:40\n"}},
     {"AUTOEXEC: \"SHARE /F:8000 /L:10\", \"SHARE /F:8000 /L:40\""}},
    {"without a SHARE line, SHARE goes in front of the last line, logged like any added line",
     {{"AUTOEXEC.BAT", "PROMPT $P$G\nWIN\n"}},
     "AUTOEXEC: SHARE=\"/F:4096\"\n",
     {{"C:\\AUTOEXEC.BAT", "PROMPT $P$G\nC:\\DOS\\SHARE /F:4096\nWIN\n"}},
     {"AUTOEXEC: \"\", \"C:\\DOS\\SHARE /F:4096\""}},
    {"no AUTOEXEC.BAT: a new one with the PATH, the added lines and SHARE",
     {},
     "AUTOEXEC: ADDPATH ADD=\"ECHO READY\" SHARE=\"/L:40\"\n",
     {{"C:\\AUTOEXEC.BAT", "PATH=C:\\APP\nECHO READY\nC:\\DOS\\SHARE /L:40\n"},
      {"C:\\AUTOEXEC.BAK", std::nullopt}},
     {"AUTOEXEC: \"\", \"PATH=C:\\APP\"", "AUTOEXEC: \"\", \"ECHO READY\"",
      "AUTOEXEC: \"\", \"C:\\DOS\\SHARE /L:40\""}},
    {"no AUTOEXEC.BAT and ASK answered no: none remains",
     {},
     "AUTOEXEC: ADDPATH ASK\n",
     {{"C:\\AUTOEXEC.BAT", std::nullopt}, {"C:\\AUTOEXEC.BAK", std::nullopt}},
     {"AUTOEXEC: \"\", \"PATH=C:\\APP\""},
     "n"},
    {"ASK answered no: the previous file back byte for byte, no .BAK",
     {{"AUTOEXEC.BAT", "PATH C:\\DOS\nWIN"}},
     "AUTOEXEC: ASK\nAUTOEXEC: ADDPATH\n",
     {{"C:\\AUTOEXEC.BAT", "PATH C:\\DOS\nWIN"}, {"C:\\AUTOEXEC.BAK", std::nullopt}},
     {"AUTOEXEC: \"PATH C:\\DOS\", \"PATH C:\\APP;C:\\DOS\""},
     "n"},
    {"a PATH line longer than any buffer stays whole",
     {{"AUTOEXEC.BAT", kLongPath + "\n"}},
     "AUTOEXEC: ADDPATH\n",
     {{"C:\\AUTOEXEC.BAT", "PATH C:\\APP;" + kLongPath.substr(5) + "\n"}},
     {"AUTOEXEC: \"" + kLongPath + "\", \"PATH C:\\APP;" + kLongPath.substr(5) + "\""}},
};

// A fatal check in RunEditCase returns from that function only, so the remaining rows still run
// after a row has failed. The row's name in the trace tells which one it was.
TEST(AutoexecBat, Cases) {
  // Each row makes a scenario of its own, so the order of the rows does not matter and one can be
  // added or removed alone.
  for (const EditCase& row : kAutoexecCases) RunEditCase(row);
}

// The function returns the index of the first character of the value, the place where a directory
// is inserted. Zero can mean "not a PATH line" because a value has at least the word PATH and one
// separator before it, so its index is 5 or more.
TEST(AutoexecBat, PathValueStart) {
  const struct {
    std::string_view line;
    // Counted from 0, with the separators skipped. In " \t=PATH = C:\DOS" the three leading
    // separators take 0 to 2, PATH takes 3 to 6, the blank, '=' and blank take 7 to 9, and the
    // value starts at 10. "PATH=" gives 5, its own length: an empty value is still a place to
    // insert, while a bare "PATH" has no separator and gives 0.
    std::size_t start;
  } kCases[] = {
      {"PATH C:\\DOS", 5},   {"path=C:\\DOS", 5},  {" \t=PATH = C:\\DOS", 10}, {"SET PATH=C:\\DOS", 9},
      {"set\tpath  =x", 11}, {"SET PATHX=1", 0},   {"SETPATH=x", 0},           {"PATHS", 0},
      {"PATH", 0},           {"REM PATH C:\\", 0}, {"SET  PATH;", 0},          {"PATH=", 5},
  };
  // The line is printed on failure because the rows have no names.
  for (const auto& row : kCases) EXPECT_EQ(install::PathValueStart(row.line), row.start) << row.line;
}

}  // namespace
}  // namespace edits_test
