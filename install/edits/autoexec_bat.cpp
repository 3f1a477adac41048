#include "install/edits/autoexec_bat.h"

#include "install/edits/log_records.h"
#include "install/edits/text_file.h"
#include "install/script/tokens.h"

namespace install {

namespace {

constexpr std::string_view kShareLine = "C:\\DOS\\SHARE";

bool IsPathSeparator(char c) {
  return IsBlank(c) || c == '=';
}

std::size_t SkipSeparators(std::string_view line, std::size_t at) {
  while (at < line.size() && IsPathSeparator(line[at])) ++at;
  return at;
}

// PATH at at, followed by a blank or "=": the index after those; 0 otherwise.
std::size_t AfterPathWord(std::string_view line, std::size_t at) {
  if (!StartsWithIgnoringCase(line.substr(at), "PATH")) return 0;
  at += 4;
  if (at >= line.size() || !IsPathSeparator(line[at])) return 0;
  return SkipSeparators(line, at);
}

// Whether directory (upper case) stands in line (upper case) as a whole entry: followed by ";",
// a blank, a line feed or the end.
bool HoldsDirectory(std::string_view line, std::string_view directory) {
  for (std::size_t at = line.find(directory); at != std::string_view::npos;
       at = line.find(directory, at + 1)) {
    const std::size_t end = at + directory.size();
    if (end == line.size() || line[end] == ';' || IsBlank(line[end]) || line[end] == '\n') return true;
  }
  return false;
}

// The SHARE option's values against the SHARE line: the line is made upper case, and rewritten
// when one of its numbers is below the option's. True when it was rewritten.
bool RaiseShare(std::string& line, std::int32_t files_minimum, std::int32_t locks_minimum) {
  line = ToUpper(line);
  const bool raise = ShareNumber(line, "/F:") < files_minimum || ShareNumber(line, "/L:") < locks_minimum;
  files_minimum = std::max(files_minimum, ShareNumber(line, "/F:"));
  locks_minimum = std::max(locks_minimum, ShareNumber(line, "/L:"));
  if (!raise) return false;
  line.resize(line.find("SHARE") + 5);
  if (files_minimum != 0) line += " /F:" + std::to_string(files_minimum);
  if (locks_minimum != 0) line += " /L:" + std::to_string(locks_minimum);
  line += '\n';
  return true;
}

bool IsShareLine(std::string_view line) {
  return !StartsWithIgnoringCase(line, "rem ") && ToUpper(line).find("SHARE") != std::string::npos;
}

// Puts the directories that line's PATH value lacks in front of it, each inserted before those
// inserted earlier. True when any was.
bool InsertDirectories(std::string& line, std::size_t value_start,
                       const std::vector<std::string>& directories,
                       const std::function<void(std::string&)>& substitute) {
  bool inserted = false;
  for (std::string directory : directories) {
    substitute(directory);
    directory = ToUpper(directory);
    if (directory.empty() || HoldsDirectory(ToUpper(line), directory)) continue;
    line.insert(value_start, directory + ";");
    inserted = true;
  }
  return inserted;
}

}  // namespace

std::size_t PathValueStart(std::string_view line) {
  const std::size_t start = SkipSeparators(line, 0);
  if (const std::size_t value = AfterPathWord(line, start); value != 0) return value;
  if (!StartsWithIgnoringCase(line.substr(start), "SET") || start + 3 >= line.size() ||
      !IsBlank(line[start + 3])) {
    return 0;
  }
  std::size_t at = start + 3;
  while (at < line.size() && IsBlank(line[at])) ++at;
  return AfterPathWord(line, at);
}

StartupEdit EditAutoexecLines(const std::string& old_text, const AutoexecEdit& edit,
                              const AutoexecInputs& inputs,
                              const std::function<void(std::string&)>& substitute) {
  StartupEdit result;
  const std::vector<std::string>& directories = inputs.path_directories;
  std::vector<bool> found(edit.added_lines.size(), false);
  bool share_wanted = edit.share_wanted;
  bool path_done = false;
  bool inside = !inputs.config.has_value();
  std::optional<std::string> previous;  // written one step late, so that the last line stays last
  for (std::string line : SplitLines(old_text)) {
    std::optional<std::string> before;
    if (share_wanted && IsShareLine(line)) {
      share_wanted = false;
      const std::string read = ToUpper(line);
      if (RaiseShare(line, edit.share_files_minimum, edit.share_locks_minimum)) before = read;
    }
    if (inputs.config && line.starts_with(':')) {
      inside = StartsWithIgnoringCase(std::string_view(line).substr(1), *inputs.config);
    }
    if (!path_done && !directories.empty() && inside) {
      if (const std::size_t value_start = PathValueStart(line); value_start != 0) {
        path_done = true;
        const std::string read = line;
        if (InsertDirectories(line, value_start, directories, substitute) && !before) before = read;
      }
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (!found[i] && line.find(edit.added_lines[i]) != std::string::npos) found[i] = true;
    }
    if (previous) result.text += *previous;
    if (before) {
      result.records.push_back(LineRecord(formats::RecordKind::kAutoexec, *before, line));
      result.changed = true;
    }
    previous = std::move(line);
  }

  const auto add = [&](const std::string& line) {
    result.records.push_back(LineRecord(formats::RecordKind::kAutoexec, "", line));
    result.text += line + "\n";
    result.changed = true;
  };
  if (!path_done && !directories.empty()) {
    std::string line = "PATH=";
    for (const std::string& directory : directories) line += ToUpper(directory) + ";";
    substitute(line);
    line.pop_back();
    add(line);
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i]) continue;
    std::string line = edit.added_lines[i];
    substitute(line);
    add(line);
  }
  // Logged and counted as a change like every other added line, so that a removal takes it away
  // again and the question is asked for it.
  if (share_wanted) {
    std::string line(kShareLine);
    if (edit.share_files_minimum != 0) line += " /F:" + std::to_string(edit.share_files_minimum);
    if (edit.share_locks_minimum != 0) line += " /L:" + std::to_string(edit.share_locks_minimum);
    add(line);
  }
  if (previous) result.text += *previous;
  return result;
}

void EditAutoexecBat(EditPorts& ports, const AutoexecEdit& edit, const std::function<bool()>& ask_keep) {
  AutoexecInputs inputs{{}, ports.dos.GetEnvironment("CONFIG")};
  if (edit.add_destination) {
    std::string destination = ports.default_dir;
    if (destination.size() == 2 && destination[1] == ':') destination += '\\';
    inputs.path_directories.push_back(destination);
  }
  inputs.path_directories.insert(inputs.path_directories.end(), edit.path_directories.begin(),
                                 edit.path_directories.end());
  const StartupFile file{"C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.BAK", true};
  RewriteStartupFile(
      ports, file, edit.mode,
      [&](const std::optional<std::string>& old_text) {
        return EditAutoexecLines(old_text.value_or(""), edit, inputs, ports.substitute);
      },
      ask_keep);
}

}  // namespace install
