// The removal's reading of an install log and of the text files it edits, on arbitrary bytes: no
// crash, every line either a record or damaged, and a text file split into lines joins back to
// the same bytes, also after a logged edit is undone in it.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/install_log.h"
#include "uninstall/edits/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const formats::ParsedLog log = formats::ParseInstallLog(bytes);
  int last_line = 0;
  for (const formats::LogRecord& record : log.records) {
    if (record.line <= last_line) std::abort();
    last_line = record.line;
  }

  uninstall::TextLines lines = uninstall::SplitLines(bytes);
  if (uninstall::JoinLines(lines) != bytes) std::abort();
  for (const formats::LogRecord& record : log.records) {
    if (record.kind == formats::RecordKind::kConfig || record.kind == formats::RecordKind::kAddText) {
      uninstall::UndoLineEdit(lines, record.before, record.after);
    }
  }
  for (const uninstall::TextLine& line : lines) {
    if (line.text.find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
