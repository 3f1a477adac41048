/*
 * Runs the removal from arguments to exit status. RunUninstall parses the arguments, locates the
 * log and reads its text and time stamp, then passes the parsed log either to ListOnly, which
 * prints to standard output, or to Remove, which works through dialogs on the screen. Both call
 * UndoInstallation and differ in the mode and the callbacks they give it. The log is read
 * completely before the undoing starts, since that may delete it.
 */
#include "uninstall/program/run_uninstall.h"

#include <optional>
#include <span>

#include "formats/install_log.h"
#include "uninstall/edits/text_file.h"
#include "uninstall/program/arguments.h"
#include "uninstall/removal/dos_paths.h"
#include "uninstall/removal/removal.h"
#include "uninstall/screen/dialogs.h"
#include "uninstall/screen/progress.h"
#include "uninstall/screen/screen.h"

namespace uninstall {
namespace {

namespace dos = platform::dos;

constexpr int kDone = 0;
constexpr int kNotDone = 1;
constexpr int kWrongArguments = 2;
constexpr std::string_view kLogName = "INSTALL.LOG";
constexpr std::string_view kEscBottomLine = " [Esc] to quit.";
constexpr std::size_t kChangedPathLength = 39;

void Print(dos::Dos& dos, std::string_view line) {
  const std::string text = std::string(line) + "\r\n";
  dos.Write(dos::kStdOut, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The argument names the log's folder (a drive's root included) or the log itself.
std::string LogPath(dos::Dos& dos, const std::string& target) {
  const std::string full = FullPath(dos, target);
  const auto attributes = dos.GetAttributes(full);
  // A full path of three characters is a drive's root such as "C:\", which counts as a folder
  // whatever the attribute call returns.
  const bool folder = full.size() == 3 || (attributes && (attributes.value & dos::attr::kDirectory));
  return folder ? JoinPath(full, kLogName) : full;
}

// The log's time stamp is what file stamps are compared with to find files changed after the
// installation.
std::optional<dos::PackedDateTime> StampOf(dos::Dos& dos, const std::string& path) {
  const auto handle = dos.Open(path, dos::OpenMode::kRead);
  if (!handle) return std::nullopt;
  const auto stamp = dos.GetFileDateTime(handle.value);
  dos.Close(handle.value);
  if (!stamp) return std::nullopt;
  return stamp.value;
}

std::vector<std::string> KeptLines(const RemovalReport& report) {
  std::vector<std::string> lines;
  for (const KeptItem& item : report.kept) lines.push_back(Describe(item));
  return lines;
}

int ListOnly(dos::Dos& dos, const formats::ParsedLog& log, const std::string& log_path,
             dos::PackedDateTime stamp) {
  // Both callbacks are empty: in list mode the undoing neither asks nor reports progress.
  const RemovalReport report = UndoInstallation(log, log_path, stamp, RemovalMode::kListOnly, {dos, {}, {}});
  Print(dos, "A removal of the installation logged in " + log_path + " would:");
  for (const std::string& action : report.actions) Print(dos, "  " + action);
  if (!report.kept.empty()) Print(dos, "and would keep:");
  for (const std::string& line : KeptLines(report)) Print(dos, "  " + line);
  return kDone;
}

int Remove(platform::Machine& machine, const formats::ParsedLog& log, const std::string& log_path,
           dos::PackedDateTime stamp) {
  const formats::RemovalTexts texts = formats::TextsOf(log);
  Screen screen(machine.video(), machine.text(), machine.keyboard(), [&machine] { machine.Idle(); });
  screen.Prepare(texts.title);
  screen.ShowBottomLine(kEscBottomLine);
  // Asked before anything is undone, so a no leaves the installation as it was.
  if (!QuestionBox(screen, texts.begin)) {
    screen.Restore();
    return kNotDone;
  }
  ProgressWindow progress(screen);
  // Called in the middle of the undoing, for a changed file. The progress window is closed first
  // so that the question does not share the screen with it; the next progress report calls Show
  // again.
  const auto ask = [&](std::string_view path) {
    progress.Close();
    screen.ShowBottomLine(kEscBottomLine);
    const bool remove = QuestionBox(
        screen, ShortenedPath(path, kChangedPathLength) + " was changed after the installation. Remove it?");
    screen.ShowBottomLine("");
    return remove;
  };
  const auto show = [&](std::string_view action, std::string_view path, std::size_t done, std::size_t total) {
    progress.Show(action, path, done, total);
  };
  const RemovalReport report =
      UndoInstallation(log, log_path, stamp, RemovalMode::kRemove, {machine.dos(), ask, show});
  progress.Close();

  const std::vector<std::string> kept = KeptLines(report);
  if (!kept.empty()) ListBox(screen, "Kept", kept);
  // log_kept is set for damaged records and changes DOS refused, not for files the user chose to
  // keep. A run that only kept a changed file therefore still shows the end text and returns
  // kDone.
  if (report.log_kept) {
    MessageBox(screen, "Not everything could be removed. The install log stays.", kErrorColours);
  } else {
    MessageBox(screen, texts.end, kWindowColours);
  }
  // The screen is restored before the kept items are printed, so the lines go out after the
  // dialogs are gone and not into them.
  screen.Restore();
  for (const std::string& line : kept) Print(machine.dos(), "Kept " + line);
  return report.log_kept ? kNotDone : kDone;
}

}  // namespace

int RunUninstall(platform::Machine& machine, const std::vector<std::string>& argv) {
  dos::Dos& dos = machine.dos();
  // Skips the program's own path; an empty argv has none to skip, and begin() + 1 would then be
  // past the end.
  const std::vector<std::string> dos_arguments(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  const std::optional<Arguments> arguments = ParseArguments(dos_arguments);
  if (!arguments) {
    Print(dos, kUsage);
    return kWrongArguments;
  }
  const std::string log_path = LogPath(dos, arguments->target);
  const std::optional<std::string> text = ReadWholeFile(dos, log_path);
  // Without the stamp no file could be judged as changed or not, so a log whose stamp cannot be
  // read is treated like a missing one.
  const std::optional<dos::PackedDateTime> stamp = text ? StampOf(dos, log_path) : std::nullopt;
  if (!text || !stamp) {
    Print(dos, "No install log: " + log_path);
    return kNotDone;
  }
  const formats::ParsedLog log = formats::ParseInstallLog(*text);
  if (arguments->list_only) return ListOnly(dos, log, log_path, *stamp);
  return Remove(machine, log, log_path, *stamp);
}

}  // namespace uninstall
