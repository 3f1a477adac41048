/*
 * Works out the new text of a file in memory first, then writes and logs it. The position is
 * turned into a line index from 1 to one past the last line, the lines are copied with the new one
 * put in or swapped at that index, and a result without value means that the file stays untouched.
 */
#include "install/edits/add_text.h"

#include "install/edits/log_records.h"
#include "install/edits/text_file.h"
#include "install/script/tokens.h"

namespace install {

namespace {

// A search text ending in "*" matches the start of a line: "DEVICE=*" finds "device=himem.sys".
// Without it the whole line must be equal.
bool LineMatches(std::string_view line, std::string_view search) {
  if (search.ends_with('*')) return StartsWithIgnoringCase(line, search.substr(0, search.size() - 1));
  return EqualsIgnoringCase(WithoutNewline(line), search);
}

}  // namespace

std::optional<AddTextResult> AddTextToLines(const std::string& old_text, bool created, std::string text,
                                            const std::string& position, bool replace) {
  const std::vector<std::string> lines = SplitLines(old_text);
  const auto count = static_cast<std::int64_t>(lines.size());
  // 0: a search text, not found yet.
  std::int64_t at = ParseWholeNumber(position);
  const bool search = at == 0;
  // Runs through all lines even after a match, because the text standing anywhere in the file
  // cancels the edit.
  for (std::int64_t k = 1; k <= count; ++k) {
    const std::string& line = lines[static_cast<std::size_t>(k - 1)];
    if (EqualsIgnoringCase(WithoutNewline(line), text)) return std::nullopt;
    if (search && at == 0 && LineMatches(line, position)) at = replace ? k : k + 1;
  }
  if (at > count + 1) at = count + 1;
  if (at < 0) at = std::max<std::int64_t>(1, (replace ? count + 1 : count + 2) + at);

  AddTextResult result;
  const bool prefix = replace && text.ends_with('*');
  if (prefix) text.pop_back();
  for (std::int64_t k = 1; k <= count; ++k) {
    const std::string& line = lines[static_cast<std::size_t>(k - 1)];
    if (k != at) {
      result.text += line;
      continue;
    }
    // A replacement ending in "*" goes in front of the line instead: "REM *" turns "DEVICE=X" into
    // "REM DEVICE=X".
    if (prefix) {
      result.before = WithoutNewline(line);
      result.after = text + result.before;
      result.text += text + line;
    } else if (replace) {
      result.before = WithoutNewline(line);
      result.after = text;
      result.text += text + "\n";
    } else {
      EndWithNewline(result.text);
      result.after = text;
      result.text += text + "\n" + line;
    }
  }
  // Reached by a search without a match, or by an index past the last line.
  if (at == 0 || at == count + 1) {
    if (replace && !created) return std::nullopt;
    EndWithNewline(result.text);
    result.after = text;
    result.text += text + "\n";
  }
  return result;
}

void ApplyAddText(EditPorts& ports, const AddTextEntry& entry) {
  std::string text = entry.text;
  std::string file = entry.file;
  std::string position = entry.position;
  // Before InDefaultDir, as a variable may supply the drive or directory.
  for (std::string* part : {&text, &file, &position}) ports.substitute(*part);
  file = InDefaultDir(ports, file);

  platform::dos::Dos& dos = ports.dos;
  std::optional<std::string> old_text = ReadTextFile(dos, file);
  // A file that is there but cannot be read is not taken for a missing one.
  const bool created = !old_text && !dos.GetAttributes(file).ok();
  if (!old_text && !created) return;
  const std::optional<AddTextResult> result =
      AddTextToLines(old_text.value_or(""), created, text, position, entry.replace);
  // Nothing is logged unless the file was really replaced.
  if (!result || !ReplaceTextFile(dos, file, result->text)) return;
  if (created) ports.log(PathRecord(formats::RecordKind::kFile, file));
  ports.log(AddTextRecord(result->before, file, result->after));
}

}  // namespace install
