// The install log's records as a removal reads them: every kind, quoted values that hold commas
// and quotes, and lines that must be refused rather than guessed at.

#include "formats/install_log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

using formats::LogRecord;
using formats::ParseInstallLog;
using formats::ParseLogRecord;
using formats::RecordKind;

// One line and what parsing it must give. Fields left out are expected to be empty, so text that
// lands in the wrong field fails as well. A prompt's text is expected in after.
struct RecordCase {
  std::string_view line;
  std::optional<RecordKind> kind;  // none: the line is no record
  std::string_view path = "";
  std::string_view old_name = "";
  std::string_view before = "";
  std::string_view after = "";
};

// Two tests share this table. The first parses every line; the second also writes the accepted
// ones back and compares them character for character, so a new accepted line has to be spelled
// exactly as FormatLogRecord writes it. For RENAME the first value is the path and the second the
// old name; for ADDTEXT the path stands between the before and after texts.
const RecordCase kRecordCases[] = {
    {"DEFAULTDIR: C:\\APP", RecordKind::kDefaultDir, "C:\\APP"},
    {"DEFAULTDIR: D:", RecordKind::kDefaultDir, "D:"},
    {"DIRECTORY: C:\\APP\\SUB", RecordKind::kDirectory, "C:\\APP\\SUB"},
    {"FILE: C:\\APP\\READ ME.TXT", RecordKind::kFile, "C:\\APP\\READ ME.TXT"},
    {"UNINSTALLTITLEPROMPT: \"UnInstall\"", RecordKind::kTitlePrompt, "", "", "", "UnInstall"},
    {"UNINSTALLBEGINPROMPT: \"Remove \"Ada\", then?\"", RecordKind::kBeginPrompt, "", "", "",
     "Remove \"Ada\", then?"},
    {"UNINSTALLENDPROMPT: \"\"", RecordKind::kEndPrompt, "", "", "", ""},
    {"RENAME: C:\\APP\\OLD\\X.EXE, C:\\APP\\X.EXE", RecordKind::kRename, "C:\\APP\\OLD\\X.EXE",
     "C:\\APP\\X.EXE"},
    {"RENAME: C:\\APP\\X.OLD, X.EXE", RecordKind::kRename, "C:\\APP\\X.OLD", "X.EXE"},
    {"RENAME: C:\\APP\\X.OLD, \\BIN\\X.EXE", RecordKind::kRename, "C:\\APP\\X.OLD", "\\BIN\\X.EXE"},
    {"CONFIG: \"FILES=20\", \"FILES=30\"", RecordKind::kConfig, "", "", "FILES=20", "FILES=30"},
    {"CONFIG: \"\", \"DEVICE=C:\\APP\\X.SYS\"", RecordKind::kConfig, "", "", "", "DEVICE=C:\\APP\\X.SYS"},
    {"AUTOEXEC: \"PATH C:\\DOS\", \"PATH C:\\DOS;C:\\APP\"", RecordKind::kAutoexec, "", "", "PATH C:\\DOS",
     "PATH C:\\DOS;C:\\APP"},
    // A comma inside a value is no separator: only a quote, a comma and a blank before a quote is.
    {"AUTOEXEC: \"\", \"ECHO one, two,three\"", RecordKind::kAutoexec, "", "", "", "ECHO one, two,three"},
    {"ADDTEXT: \"\", C:\\WIN\\APP.INI, \"[App], here\"", RecordKind::kAddText, "C:\\WIN\\APP.INI", "", "",
     "[App], here"},
    {"ADDTEXT: \"a=1\", C:\\APP.INI, \"a=2\"", RecordKind::kAddText, "C:\\APP.INI", "", "a=1", "a=2"},

    // Damaged lines.
    {"", std::nullopt},
    {"FILE C:\\APP\\X.EXE", std::nullopt},    // no colon
    {"file: C:\\APP\\X.EXE", std::nullopt},   // keywords are upper case
    {"FILES: C:\\APP\\X.EXE", std::nullopt},  // unknown keyword
    {"FILE: APP\\X.EXE", std::nullopt},       // not a full path
    {"FILE: C:\\", std::nullopt},             // a drive's root is no file
    {"FILE: C:\\APP\\*.EXE", std::nullopt},   // a wildcard could name anything
    {"DIRECTORY: ", std::nullopt},
    {"UNINSTALLTITLEPROMPT: UnInstall", std::nullopt},
    {"UNINSTALLTITLEPROMPT: \"UnInstall", std::nullopt},
    {"RENAME: C:\\APP\\X.OLD", std::nullopt},
    {"RENAME: C:\\APP\\X.OLD, *.EXE", std::nullopt},
    {"CONFIG: \"FILES=20\"", std::nullopt},
    {"CONFIG: \"FILES=20\", \"\"", std::nullopt},  // nothing to find in the file
    {"CONFIG: FILES=20, FILES=30", std::nullopt},
    // Either quote-comma-blank-quote could be the separator: refused, not guessed.
    {"CONFIG: \"ECHO \"a\", \"b\"\", \"ECHO c\"", std::nullopt},
    {"ADDTEXT: \"\", APP.INI, \"a=1\"", std::nullopt},
    {"ADDTEXT: \"\", \"a=1\"", std::nullopt},
    {"ADDTEXT: \"x\", C:\\A.INI, \"y\", C:\\B.INI, \"z\"", std::nullopt},
};

TEST(LogRecordParser, EveryKindAndEveryDamage) {
  for (const RecordCase& c : kRecordCases) {
    SCOPED_TRACE(std::string("line: ") + std::string(c.line));
    // The 7 is an arbitrary line number; the parser must put it into the record unchanged.
    const std::optional<LogRecord> record = ParseLogRecord(c.line, 7);
    // This has to be an ASSERT: past it, record and c.kind are either both set or both empty, and
    // the lines below dereference them.
    ASSERT_EQ(record.has_value(), c.kind.has_value());
    if (!record) continue;
    EXPECT_EQ(record->kind, *c.kind);
    EXPECT_EQ(record->line, 7);
    EXPECT_EQ(record->path, c.path);
    EXPECT_EQ(record->old_name, c.old_name);
    EXPECT_EQ(record->before, c.before);
    EXPECT_EQ(record->after, c.after);
  }
}

// The installer writes with the same format the removal reads: every record read back is the
// line it came from.
TEST(LogRecordFormat, WritesEveryRecordAsTheLineItIsReadFrom) {
  for (const RecordCase& c : kRecordCases) {
    // A refused line yields no record, so there is nothing to write back.
    if (!c.kind) continue;
    SCOPED_TRACE(std::string("line: ") + std::string(c.line));
    const std::optional<LogRecord> record = ParseLogRecord(c.line, 1);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(formats::FormatLogRecord(*record), c.line);
  }
}

// Edited lines may carry their line feed in before and after. A log record is a single line, so
// the feed must not reach the output, where it would split the record in two.
TEST(LogRecordFormat, LeavesOutTheLineFeedOfAnEditedLine) {
  LogRecord record;
  record.kind = RecordKind::kAddText;
  record.path = "C:\\APP\\APP.INI";
  record.before = "Old=1\n";
  record.after = "New=2\n";
  EXPECT_EQ(formats::FormatLogRecord(record), "ADDTEXT: \"Old=1\", C:\\APP\\APP.INI, \"New=2\"");
  // The path set above is still in the record, and a CONFIG line must come out without it.
  record.kind = RecordKind::kConfig;
  record.before = "";
  record.after = "FILES=30\n";
  EXPECT_EQ(formats::FormatLogRecord(record), "CONFIG: \"\", \"FILES=30\"");
}

TEST(InstallLogParser, NumbersLinesAsTheFileHasThemAndStopsAtCtrlZ) {
  const formats::ParsedLog log = ParseInstallLog(
      "DIRECTORY: C:\\APP\r\n"
      "DEFAULTDIR: C:\\APP\r\n"
      "\r\n"
      "FILE: C:\\APP\\A.EXE\n"
      "garbage\r\n"
      "FILE: C:\\APP\\B.EXE"
      "\x1A"
      "FILE: C:\\APP\\C.EXE\r\n");
  // An ASSERT, since the indices below need all four records.
  ASSERT_EQ(log.records.size(), 4u);
  EXPECT_EQ(log.records[0].line, 1);
  EXPECT_EQ(log.records[2].line, 4);
  EXPECT_EQ(log.records[2].path, "C:\\APP\\A.EXE");
  EXPECT_EQ(log.records[3].line, 6);
  EXPECT_EQ(log.records[3].path, "C:\\APP\\B.EXE");
  EXPECT_EQ(log.damaged_lines, std::vector<int>{5});
}

TEST(InstallLogParser, AnEmptyLogHasNoRecordsAndTheInstallersTexts) {
  const formats::ParsedLog log = ParseInstallLog("");
  EXPECT_TRUE(log.records.empty());
  EXPECT_TRUE(log.damaged_lines.empty());
  // With no prompt records in the log, all three texts fall back to the defaults.
  const formats::RemovalTexts texts = formats::TextsOf(log);
  EXPECT_EQ(texts.title, "UnInstall");
  EXPECT_EQ(texts.begin, "Do you want this application removed from your system?");
  EXPECT_EQ(texts.end, "This application has been successfully removed from your system.");
}

// A log may hold the prompts of several installations one after the other. The last record of a
// kind wins, and the kinds are looked up separately: the title comes from the third line, while
// the end text stays the one from the second, as nothing newer replaces it.
TEST(InstallLogParser, TheNewestInstallationsTextsCount) {
  const formats::ParsedLog log = ParseInstallLog(
      "UNINSTALLTITLEPROMPT: \"Old title\"\r\n"
      "UNINSTALLENDPROMPT: \"Old end\"\r\n"
      "UNINSTALLTITLEPROMPT: \"New title\"\r\n");
  const formats::RemovalTexts texts = formats::TextsOf(log);
  EXPECT_EQ(texts.title, "New title");
  EXPECT_EQ(texts.end, "Old end");
}

}  // namespace
