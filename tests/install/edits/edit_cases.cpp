/*
 * Turns one table row into a whole installation on a fresh scenario and compares what it leaves
 * behind. The files and the DOS variable are set up first, then the row's directives are put
 * behind a fixed script head, the installer runs with the row's keys, and finally the files and
 * the log are checked.
 */
#include "tests/install/edits/edit_cases.h"

#include <algorithm>

namespace edits_test {

std::string Crlf(std::string_view text) {
  std::string result;
  for (const char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

void RunEditCase(const EditCase& row) {
  SCOPED_TRACE(row.name);
  files_test::Scenario s;
  s.Start();
  if (row.config) s.machine->dos().SetEnvironment("CONFIG", *row.config);
  for (files_test::DosFile file : row.before) {
    file.bytes = Crlf(file.bytes);
    s.PutFile('C', 0, file);
  }
  s.MakeDistribution("DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\nUNINSTALL: yes\n" + row.directives, {});
  const files_test::RunResult run = s.Install(row.keys);
  ASSERT_FALSE(run.ended_early) << files_test::Describe(s.front_end->Screen());
  for (const FileAfter& file : row.after) {
    // A row without bytes expects the file to be absent, which differs from an empty file.
    const std::optional<std::string> expected =
        file.bytes ? std::optional<std::string>(Crlf(*file.bytes)) : std::nullopt;
    EXPECT_EQ(s.Read(file.path), expected) << file.path;
  }
  const std::vector<std::string> log = s.LogLines();
  // This is the last of the fixed records, so what follows it must match the row exactly, in
  // number and order.
  const auto prompts = std::find_if(log.begin(), log.end(), [](const std::string& line) {
    return line.starts_with("UNINSTALLTITLEPROMPT");
  });
  ASSERT_NE(prompts, log.end());
  EXPECT_EQ(std::vector<std::string>(prompts + 1, log.end()), row.records);
}

}  // namespace edits_test
