#include "install/ui/destination.h"

#include "install/edits/install_log.h"
#include "install/installer.h"
#include "install/script/tokens.h"
#include "install/script/variables.h"
#include "install/ui/dialogs.h"
#include "install/ui/ensure_directory.h"
#include "install/ui/line_editor.h"
#include "install/ui/screen.h"

namespace install {
namespace {

constexpr int kBoxColumn = 19;
constexpr int kBoxRow = 10;
constexpr int kBoxWidth = 44;
constexpr int kTallBoxHeight = 8;  // also the rectangle painted over a directory box
constexpr int kQuestionWidth = 40;
constexpr std::size_t kDriveRootLength = 3;  // "X:\"
constexpr std::uint8_t kAskNothing = ask_mode::kNoAskDrive | ask_mode::kNoAskDir;

std::string_view DefaultQuestion(DirectoryAsk mode) {
  switch (mode) {
    case DirectoryAsk::kDriveAndDirectory:
      return "Please enter the destination drive and directory:";
    case DirectoryAsk::kDirectory:
      return "Please enter the destination directory:";
    case DirectoryAsk::kDrive:
      return "Please enter the destination drive:";
  }
  return {};
}

// The input field in inverted window colours.
void UseFieldColours(Installer& installer) {
  const ColorPair window = installer.settings.colors.window;
  installer.machine.text().SetBackground(window.foreground & 0x0F);
  installer.machine.text().SetTextColor(window.background);
}

void UseWindowColours(Installer& installer) {
  const ColorPair window = installer.settings.colors.window;
  installer.machine.text().SetBackground(window.background);
  installer.machine.text().SetTextColor(window.foreground);
}

void EditDirectoryField(Installer& installer, std::string& path, DirectoryAsk mode, int input_row) {
  platform::video::TextOutput& text = installer.machine.text();
  switch (mode) {
    case DirectoryAsk::kDriveAndDirectory:
      UseFieldColours(installer);
      text.GotoXY(2, input_row);
      EditLine(installer, path, kQuestionWidth);
      return;
    case DirectoryAsk::kDirectory: {
      const std::string root = path.substr(0, kDriveRootLength);
      std::string rest = path.substr(root.size());
      UseWindowColours(installer);
      WriteAt(installer, 2, input_row, root);
      UseFieldColours(installer);
      text.GotoXY(6, input_row);
      EditLine(installer, rest, kQuestionWidth - 4);
      path = root + rest;
      return;
    }
    case DirectoryAsk::kDrive: {
      const std::string after_letter = path.substr(std::min<std::size_t>(path.size(), 1));
      std::string letter = path.substr(0, 1);
      UseWindowColours(installer);
      WriteAt(installer, 4, input_row, after_letter);
      UseFieldColours(installer);
      installer.ui.drive_only = true;
      text.GotoXY(2, input_row);
      EditLine(installer, letter, 1);
      installer.ui.drive_only = false;
      path = letter + after_letter;
      return;
    }
  }
}

bool IsFullPath(std::string_view path) {
  return path.size() >= 3 && path[1] == ':' && path[2] == '\\';
}

// Substitutes and upper-cases a directory setting, then asks it (or only creates it in mode 3).
void EnterDirectory(Installer& installer, DirectorySetting& setting) {
  SubstituteVariables(installer, setting.directory);
  setting.directory = ToUpper(setting.directory);
  if (setting.ask_mode == kAskNothing) {
    EnsureDirectory(installer, setting.directory,
                    std::string_view(setting.directory).substr(0, kDriveRootLength));
    return;
  }
  const auto mode = static_cast<DirectoryAsk>(setting.ask_mode);
  const std::string_view question = setting.prompt.empty() ? DefaultQuestion(mode) : setting.prompt;
  AskDirectory(installer, setting.directory, question, mode);
}

}  // namespace

void AskDestinations(Installer& installer) {
  DirectorySetting& destination = installer.settings.default_dir;
  EnterDirectory(installer, destination);
  if (!destination.directory.empty() && destination.directory.back() == '\\')
    destination.directory.pop_back();
  if (!destination.directory.empty()) CheckDestinationDrive(installer, destination.directory[0] - 64);
  StartInstallLog(installer);
  for (DirectorySetting* further : {&installer.settings.dir2, &installer.settings.dir3}) {
    if (further->ask_mode != ask_mode::kNotUsed) EnterDirectory(installer, *further);
  }
}

void AskDirectory(Installer& installer, std::string& path, std::string_view question, DirectoryAsk mode) {
  const bool tall = question.size() > kQuestionWidth;
  const int height = tall ? kTallBoxHeight : kTallBoxHeight - 1;
  const int input_row = tall ? 5 : 4;
  OpenWindow(installer, FrameStyle::kSingle, kBoxColumn, kBoxRow, kBoxWidth, height,
             installer.settings.colors.window);
  WriteTwoLines(installer, 2, 2, question, kQuestionWidth);
  for (;;) {
    EditDirectoryField(installer, path, mode, input_row);
    path = ToUpper(path);
    if (!IsFullPath(path)) {
      ErrorPopup(installer, kInvalidDirectoryMessage);
      continue;
    }
    if (EnsureDirectory(installer, path, std::string_view(path).substr(0, kDriveRootLength)) == 0) break;
  }
  PaintBackground(installer, kBoxColumn, kBoxRow, kBoxWidth, kTallBoxHeight);
}

void AskText(Installer& installer, std::string& answer, std::string_view prompt) {
  const bool tall = prompt.size() >= kQuestionWidth;
  const int height = tall ? kTallBoxHeight : kTallBoxHeight - 1;
  OpenWindow(installer, FrameStyle::kSingle, kBoxColumn, kBoxRow, kBoxWidth, height,
             installer.settings.colors.window);
  WriteTwoLines(installer, 2, 2, prompt, kQuestionWidth);
  UseFieldColours(installer);
  installer.machine.text().GotoXY(2, tall ? 5 : 4);
  EditLine(installer, answer, kQuestionWidth);
  PaintBackground(installer, kBoxColumn, kBoxRow, kBoxWidth, height);
}

int CheckDestinationDrive(Installer& installer, int drive) {
  const platform::dos::Result<platform::dos::FreeSpace> space =
      drive >= 1 ? installer.machine.dos().GetFreeSpace(static_cast<std::uint8_t>(drive))
                 : platform::dos::Result<platform::dos::FreeSpace>::Fail(platform::dos::Error::kInvalidDrive);
  if (!space) {
    MessageBox(installer, installer.settings.prompts[PromptId::kBadDrivePrompt], MessageKind::kContinue);
    return 0;
  }
  installer.ui.destination_free_bytes = space.value.free_bytes();
  return 1;
}

}  // namespace install
