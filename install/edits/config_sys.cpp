/*
 * Makes the new CONFIG.SYS text in one pass over the old lines, raising FILES and BUFFERS where
 * they are too low and noting which added lines are present. Whatever was not met is then
 * appended, settings first. Every change yields a record of the old and new line, and the
 * rewriting, backup and question are left to the routine shared with AUTOEXEC.BAT.
 */
#include "install/edits/config_sys.h"

#include <string_view>

#include "install/edits/log_records.h"
#include "install/edits/text_file.h"
#include "install/script/tokens.h"

namespace install {

namespace {

// A FILES or BUFFERS setting: the first of its kind, starting the line.
struct Setting {
  std::string_view keyword;
  // With 0, no line is appended when the file lacks the setting.
  std::int16_t minimum;
  bool seen = false;
};

// Raises the setting's number on line; true when the line changed.
bool Raise(Setting& setting, std::string& line) {
  // Marked as seen even when its number is high enough, so later lines of the same kind are left
  // alone and none is appended.
  if (setting.seen || !StartsWithIgnoringCase(line, setting.keyword)) return false;
  setting.seen = true;
  std::size_t number = setting.keyword.size();
  while (number < line.size() && (IsBlank(line[number]) || line[number] == '=')) ++number;
  if (ParseWholeNumber(std::string_view(line).substr(number)) >= setting.minimum) return false;
  // Keeps the file's own spelling and spacing up to the number and drops whatever followed it:
  // with a minimum of 30, "Files = 20" becomes "Files = 30", while "FILES=40" stays.
  line = line.substr(0, number) + std::to_string(setting.minimum) + "\n";
  return true;
}

}  // namespace

StartupEdit EditConfigLines(const std::string& old_text, const ConfigEdit& edit,
                            const std::function<void(std::string&)>& substitute) {
  StartupEdit result;
  Setting settings[] = {{"FILES", edit.files_minimum}, {"BUFFERS", edit.buffers_minimum}};
  std::vector<bool> found(edit.added_lines.size(), false);
  for (std::string line : SplitLines(old_text)) {
    const std::string before = line;
    bool changed = false;
    for (Setting& setting : settings) changed = Raise(setting, line) || changed;
    for (std::size_t i = 0; i < found.size(); ++i) {
      // Part of a line is enough, in exact case: "DEVICE=C:\HIMEM.SYS" counts as present in
      // "DEVICE=C:\HIMEM.SYS /V". The line is searched after any raise.
      if (!found[i] && line.find(edit.added_lines[i]) != std::string::npos) found[i] = true;
    }
    if (changed) {
      result.records.push_back(LineRecord(formats::RecordKind::kConfig, before, line));
      result.changed = true;
    }
    result.text += line;
  }
  for (const Setting& setting : settings) {
    if (setting.seen || setting.minimum == 0) continue;
    // The old last line may lack its line feed, and the new text would run on from it.
    EndWithNewline(result.text);
    const std::string line = std::string(setting.keyword) + " = " + std::to_string(setting.minimum);
    result.text += line + "\n";
    result.records.push_back(LineRecord(formats::RecordKind::kConfig, "", line));
    result.changed = true;
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i]) continue;
    EndWithNewline(result.text);
    std::string line = edit.added_lines[i];
    substitute(line);
    result.records.push_back(LineRecord(formats::RecordKind::kConfig, "", line));
    result.text += line + "\n";
    result.changed = true;
  }
  return result;
}

void EditConfigSys(EditPorts& ports, const ConfigEdit& edit, const std::function<bool()>& ask_keep) {
  const StartupFile file{"C:\\CONFIG.SYS", "C:\\CONFIG.BAK", false};
  RewriteStartupFile(
      ports, file, edit.mode,
      [&](const std::optional<std::string>& old_text) {
        // A missing file is edited as empty text, so the result then holds just the wanted
        // minimums and the added lines.
        return EditConfigLines(old_text.value_or(""), edit, ports.substitute);
      },
      ask_keep);
}

}  // namespace install
