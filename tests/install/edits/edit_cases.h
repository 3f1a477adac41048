#pragma once

// Whole installations that edit files of drive C:, described as rows: the files before, the
// script's directive lines, the files after and the install-log records the edits wrote.

#include <optional>
#include <string>
#include <vector>

#include "tests/install/files/install_scenario.h"

namespace edits_test {

// A file of drive C: after the run: none when it must not exist.
struct FileAfter {
  std::string path;
  std::optional<std::string> bytes;
};

struct EditCase {
  std::string name;
  std::vector<files_test::DosFile> before;  // names relative to C:\; texts with "\n" for CR LF
  std::string directives;
  std::vector<FileAfter> after;      // texts with "\n" for CR LF
  std::vector<std::string> records;  // the log's records after the removal program's texts
  std::string keys = {};
  std::optional<std::string> config = std::nullopt;  // the DOS variable CONFIG
};

// A text with every line feed as CR LF.
std::string Crlf(std::string_view text);

// Runs the row's installation into C:\APP (UNINSTALL on) and checks every file and the records.
void RunEditCase(const EditCase& row);

}  // namespace edits_test
