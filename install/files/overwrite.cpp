#include "install/files/overwrite.h"

#include <string>

#include "install/installer.h"
#include "install/ui/dialogs.h"
#include "install/ui/keys.h"
#include "install/ui/progress.h"
#include "install/ui/screen.h"

namespace install {
namespace {

constexpr std::size_t kFileExistChars = 80;
constexpr int kQuestionWidth = 40;
constexpr std::size_t kShownPathChars = 39;

}  // namespace

bool AskOverwrite(Installer& installer, std::string_view path) {
  platform::video::TextOutput& text = installer.machine.text();
  text.SetCursorShape(installer.startup.saved_cursor_shape);
  ShowMessage(installer.screen, "%s", "");

  const std::string question =
      installer.settings.prompts[PromptId::kFileExistPrompt].substr(0, kFileExistChars);
  WriteTwoLines(installer.screen, 2, question.size() > 39 ? 1 : 2, question, kQuestionWidth);
  const int answer_column = text.WhereX();
  const int answer_row = text.WhereY();
  WriteAt(installer.screen, 2, 3, path.size() > kShownPathChars ? ShortenedName(path) : std::string(path));
  text.GotoXY(answer_column, answer_row);

  const char yes = installer.settings.yes_key;
  const char no = installer.settings.no_key;
  char answer = '\0';
  do {
    answer = static_cast<char>(ReadKey(installer.screen, Escape::kAsksToQuit) | key::kLowerCaseBit);
  } while (answer != yes && answer != no);
  WriteChar(installer.screen, answer);

  text.SetCursorShape(kCursorHidden);
  WriteTwoLines(installer.screen, 2, 1, "", kQuestionWidth);
  return answer == yes;
}

void SkipFile(Installer& installer, std::string_view name, std::string_view existing_path) {
  ShowInstalling(installer.screen, installer.progress, name);
  if (!installer.progress.CountsBytes()) return;
  platform::dos::Dos& dos = installer.machine.dos();
  const platform::dos::Result<platform::dos::Handle> existing =
      dos.Open(existing_path, platform::dos::OpenMode::kRead);
  if (!existing.ok()) return;
  const platform::dos::Result<std::uint32_t> length = dos.Length(existing.value);
  dos.Close(existing.value);
  if (length.ok()) AddProgress(installer.screen, installer.progress, length.value);
}

}  // namespace install
