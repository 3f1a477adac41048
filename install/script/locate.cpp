// LOCATE: where a file is installed on the hard disks, searched breadth first and remembered per
// name, so that the scan and the directive pass search (and show the window) only once.

#include <deque>
#include <optional>
#include <string>

#include "install/script/conditions.h"
#include "install/script/script_run.h"
#include "install/script/tokens.h"
#include "install/ui/screen.h"
#include "platform/dos/dos.h"

namespace install {

namespace {

constexpr std::uint8_t kAnyEntry = 0x37;  // every kind of entry but volume labels
constexpr std::uint8_t kDirectories = platform::dos::attr::kDirectory;
// A directory path longer than a 120-byte field is not searched further (this also ends a tree
// that loops back into itself).
constexpr std::size_t kDirectoryChars = kNameBytes - 1;

constexpr int kWindowColumn = 20;
constexpr int kWindowRow = 9;
constexpr int kWindowWidth = 40;
constexpr int kWindowHeight = 7;

// The directory that holds a match of name on drive, breadth first from the root: "X:" for the
// root, "X:\DIR\SUB" below it; none when nothing matches.
std::optional<std::string> SearchDrive(platform::dos::Dos& dos, char drive, std::string_view name) {
  std::deque<std::string> queue{std::string{drive, ':'}};
  while (!queue.empty()) {
    const std::string directory = std::move(queue.front());
    queue.pop_front();
    if (dos.FindFirst(directory + "\\" + std::string(name), kAnyEntry)) return directory;
    platform::dos::Result<platform::dos::FindData> found = dos.FindFirst(directory + "\\*.*", kDirectories);
    while (found) {
      const platform::dos::FindData& entry = found.value;
      const std::string sub = directory + "\\" + entry.name;
      if ((entry.attributes & kDirectories) != 0 && !entry.name.starts_with('.') &&
          sub.size() <= kDirectoryChars) {
        queue.push_back(sub);
      }
      if (dos.FindNext(found.value) != platform::dos::Error::kNone) break;
    }
  }
  return std::nullopt;
}

// Whether drive (0 = A:) can be made the current drive; the current drive is set back.
bool DriveExists(platform::dos::Dos& dos, std::uint8_t drive) {
  const std::uint8_t current = dos.GetCurrentDrive();
  dos.SetCurrentDrive(drive);
  const bool exists = dos.GetCurrentDrive() == drive;
  dos.SetCurrentDrive(current);
  return exists;
}

void ShowLocateWindow(ScriptRun& run) {
  PaintBackground(run.screen, 1, 1, 80, 25);
  DrawTitleBar(run.screen);
  ShowBottomLine(run.screen, "");
  OpenWindow(run.screen, FrameStyle::kSingle, kWindowColumn, kWindowRow, kWindowWidth, kWindowHeight,
             run.settings.colors.window);
  const std::string& prompt = run.settings.prompts[PromptId::kLocatePrompt];
  const int length = static_cast<int>(prompt.size());
  WriteAt(run.screen, (kWindowWidth - length) / 2 + 1, 3, prompt);
}

void SetLocateResult(ConditionResults& results, const std::string& directory) {
  results.locate_dir = directory;
  results.locate_drive = directory.substr(0, 1);
}

}  // namespace

ConditionResult LocateTest(ScriptRun& run, std::string_view argument) {
  std::string text(argument);
  std::erase_if(text, [](char c) { return c == '(' || c == ')' || c == '"'; });
  StripNewline(text);
  const std::size_t comma = text.find(',');
  const std::string name = text.substr(0, comma);
  const std::string drive_part = comma == std::string::npos ? std::string() : text.substr(comma + 1);

  ScriptState& script = run.script;
  for (const LocateCacheEntry& cached : script.locate_cache) {
    if (EqualsIgnoringCase(cached.name, name)) {
      SetLocateResult(script.results, cached.directory);
      return cached.directory.empty() ? ConditionResult::kFalse : ConditionResult::kTrue;
    }
  }

  ShowLocateWindow(run);
  platform::dos::Dos& dos = run.dos;
  std::optional<std::string> directory;
  SetLocateResult(script.results, "");
  if (drive_part.size() == 1) {
    directory = SearchDrive(dos, ToUpper(drive_part).front(), name);
  } else {
    const char source_drive = ToUpper(std::string(1, run.startup.source_drive)).front();
    for (char drive = 'C'; drive <= 'Z' && !directory; ++drive) {
      if (drive == source_drive || !DriveExists(dos, static_cast<std::uint8_t>(drive - 'A'))) continue;
      directory = SearchDrive(dos, drive, name);
    }
  }
  if (directory) SetLocateResult(script.results, *directory);
  PaintBackground(run.screen, kWindowColumn, kWindowRow, kWindowWidth, kWindowHeight);
  script.locate_cache.push_back({name, script.results.locate_dir});
  return directory ? ConditionResult::kTrue : ConditionResult::kFalse;
}

}  // namespace install
