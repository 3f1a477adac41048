// CONFIG.SYS: FILES and BUFFERS raised, kept or appended, added lines, the question and the .BAK.

#include <gtest/gtest.h>

#include "tests/install/edits/edit_cases.h"

namespace edits_test {
namespace {

// 23 + 300 = 323 characters, more than a 256-byte line buffer would take. It is defined before the
// table, which copies it while it is being initialised.
const std::string kLongLine = "DEVICE=C:\\DRV\\NET.SYS /" + std::string(300, 'X');

// A raised line is rewritten whole as FILES=30, so a remark after the number is lost, while an
// appended one is written FILES = 30 with blanks; the two forms must stay apart in the expected
// texts and records. An added line counts as present when it occurs anywhere in a line with the
// same case: HIMEM.SYS is found inside the DEVICE line, but DEVICE=C:\APP\DRV.SYS is not found in
// its lower-case twin. New lines go to the end of the file here, not before the last line as in
// AUTOEXEC.BAT, and a missing CONFIG.SYS is not created.
const EditCase kConfigCases[] = {
    {"FILES and BUFFERS below their minimums are raised",
     {{"CONFIG.SYS", "DOS=HIGH\nFILES=20\nBUFFERS=10 ; disk buffers\n"}},
     "CONFIG: FILEMIN=30 BUFFERMIN=20\n",
     {{"C:\\CONFIG.SYS", "DOS=HIGH\nFILES=30\nBUFFERS=20\n"},
      {"C:\\CONFIG.BAK", "DOS=HIGH\nFILES=20\nBUFFERS=10 ; disk buffers\n"}},
     {"CONFIG: \"FILES=20\", \"FILES=30\"", "CONFIG: \"BUFFERS=10 ; disk buffers\", \"BUFFERS=20\""}},
    {"a FILES line at its minimum or above stays, in any case and spacing",
     {{"CONFIG.SYS", "files = 40\nBuffers=20\n"}},
     "CONFIG: FILEMIN=30\nCONFIG: BUFFERMIN=20\n",
     {{"C:\\CONFIG.SYS", "files = 40\nBuffers=20\n"}, {"C:\\CONFIG.BAK", "files = 40\nBuffers=20\n"}},
     {}},
    {"an indented FILES line is not the FILES line; the last line gets its line end first",
     {{"CONFIG.SYS", "  FILES=10\nDOS=HIGH"}},
     "CONFIG: FILEMIN=30\n",
     {{"C:\\CONFIG.SYS", "  FILES=10\nDOS=HIGH\nFILES = 30\n"}},
     {"CONFIG: \"\", \"FILES = 30\""}},
    {"only the first FILES line is changed",
     {{"CONFIG.SYS", "FILES=10\nFILES=5\n"}},
     "CONFIG: FILEMIN=30\n",
     {{"C:\\CONFIG.SYS", "FILES=30\nFILES=5\n"}},
     {"CONFIG: \"FILES=10\", \"FILES=30\""}},
    {"BUFFERS comes after FILES when both are appended; a later minimum replaces an earlier one",
     {{"CONFIG.SYS", "DOS=HIGH\n"}},
     "CONFIG: FILEMIN=10 BUFFERMIN=20\nCONFIG: FILEMIN=30\n",
     {{"C:\\CONFIG.SYS", "DOS=HIGH\nFILES = 30\nBUFFERS = 20\n"}},
     {"CONFIG: \"\", \"FILES = 30\"", "CONFIG: \"\", \"BUFFERS = 20\""}},
    {"an added line present anywhere in a line with exact case is not added again; in other case it is",
     {{"CONFIG.SYS", "DEVICE=C:\\DOS\\HIMEM.SYS /TESTMEM:OFF\ndevice=c:\\app\\drv.sys\n"}},
     "CONFIG: ADD=\"HIMEM.SYS\", ADD=\"DEVICE=$DEFAULTDIR$\\DRV.SYS\"\n",
     {{"C:\\CONFIG.SYS",
       "DEVICE=C:\\DOS\\HIMEM.SYS /TESTMEM:OFF\ndevice=c:\\app\\drv.sys\nDEVICE=C:\\APP\\DRV.SYS\n"}},
     {"CONFIG: \"\", \"DEVICE=C:\\APP\\DRV.SYS\""}},
    {"ASK answered no puts the previous file back byte for byte and leaves no .BAK",
     {{"CONFIG.SYS", "FILES=20\nDOS=HIGH"}},
     "CONFIG: FILEMIN=30 ASK\n",
     {{"C:\\CONFIG.SYS", "FILES=20\nDOS=HIGH"}, {"C:\\CONFIG.BAK", std::nullopt}},
     {"CONFIG: \"FILES=20\", \"FILES=30\""},
     "n"},
    {"ASK answered yes keeps the edit",
     {{"CONFIG.SYS", "FILES=20\n"}},
     "CONFIG: ASK, FILEMIN=30\n",
     {{"C:\\CONFIG.SYS", "FILES=30\n"}, {"C:\\CONFIG.BAK", "FILES=20\n"}},
     {"CONFIG: \"FILES=20\", \"FILES=30\""},
     "y"},
    {"ASK asks nothing when nothing changes",
     {{"CONFIG.SYS", "FILES=40\n"}},
     "CONFIG: FILEMIN=30 ASK\n",
     {{"C:\\CONFIG.SYS", "FILES=40\n"}},
     {}},
    {"a CONFIG line of a block replayed after the questions joins the edit",
     {{"CONFIG.SYS", "FILES=40\n"}},
     "ASK1 \"yes\", PROMPT=\"Add the driver?\"\nIF $ASK1$ = \"yes\"\nCONFIG: ADD=\"DEVICE=LATE.SYS\"\nENDIF\n"
     "CONFIG: FILEMIN=30\n",
     {{"C:\\CONFIG.SYS", "FILES=40\nDEVICE=LATE.SYS\n"}},
     {"CONFIG: \"\", \"DEVICE=LATE.SYS\""},
     "<Enter>"},
    {"without a CONFIG.SYS nothing is made and nothing logged",
     {},
     "CONFIG: FILEMIN=30 ADD=\"DEVICE=X.SYS\"\n",
     {{"C:\\CONFIG.SYS", std::nullopt}, {"C:\\CONFIG.BAK", std::nullopt}},
     {}},
    {"an old CONFIG.BAK goes; a line longer than any buffer stays whole; CP437 stays",
     {{"CONFIG.SYS", kLongLine + "\nREM Men\x81 f\x81r Ger\xE4te\nFILES=8\n"}, {"CONFIG.BAK", "older\n"}},
     "CONFIG: FILEMIN=30\n",
     {{"C:\\CONFIG.SYS", kLongLine + "\nREM Men\x81 f\x81r Ger\xE4te\nFILES=30\n"},
      {"C:\\CONFIG.BAK", kLongLine + "\nREM Men\x81 f\x81r Ger\xE4te\nFILES=8\n"}},
     {"CONFIG: \"FILES=8\", \"FILES=30\""}},
};

// The rows also fix how several CONFIG lines combine. They are gathered first and applied as one
// edit, so FILEMIN=10 followed by FILEMIN=30 yields a single record with 30, and FILES is written
// before BUFFERS whatever the script's order. The .BAK file holds the text from before that one
// edit, and it is there even when the minimums were already met.
TEST(ConfigSys, Cases) {
  // A row that fails does not stop the loop, and none sees the files of another, since RunEditCase
  // starts a new scenario for each.
  for (const EditCase& row : kConfigCases) RunEditCase(row);
}

}  // namespace
}  // namespace edits_test
