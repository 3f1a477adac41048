/*
 * Talks to the user about files that may not be written and keeps the progress in step when one is
 * skipped. The overwrite question reads keys until one matches the yes or no key of the screen's
 * look, then hides the cursor again. A refusal holds its message for kRefusalShownMs. A skipped
 * file still adds its length, so a byte count moves on without a copy.
 */
#include "install/files/overwrite.h"

#include <string>

#include "install/files/files_run.h"
#include "install/ui/dialogs.h"
#include "install/ui/keys.h"
#include "install/ui/progress.h"
#include "install/ui/screen.h"
#include "install/ui/timing.h"
#include "platform/dos/dos.h"
#include "platform/video/text_output.h"

namespace install {
namespace {

constexpr std::size_t kFileExistChars = 80;
constexpr int kQuestionWidth = 40;
constexpr std::size_t kShownPathChars = 39;
constexpr std::uint32_t kRefusalShownMs = 1000;

}  // namespace

bool AskOverwrite(Screen& screen, std::uint16_t answer_cursor_shape, std::string_view path) {
  platform::video::TextOutput& text = screen.text();
  text.SetCursorShape(answer_cursor_shape);
  ShowMessage(screen, "%s", "");

  const std::string question = screen.look().prompts[PromptId::kFileExistPrompt].substr(0, kFileExistChars);
  // The limit matches kQuestionWidth: 39 characters give 2 here, 40 give 1.
  WriteTwoLines(screen, 2, question.size() > 39 ? 1 : 2, question, kQuestionWidth);
  // Taken before the path is written, which moves the cursor; restoring it puts the typed answer
  // right behind the question.
  const int answer_column = text.WhereX();
  const int answer_row = text.WhereY();
  WriteAt(screen, 2, 3, path.size() > kShownPathChars ? ShortenedName(path) : std::string(path));
  text.GotoXY(answer_column, answer_row);

  const char yes = screen.look().yes_key;
  const char no = screen.look().no_key;
  char answer = '\0';
  do {
    // Setting the bit makes "Y" and "y" the same answer, so yes_key and no_key must carry it too
    // or the loop would not end.
    answer = static_cast<char>(ReadKey(screen, Escape::kAsksToQuit) | key::kLowerCaseBit);
  } while (answer != yes && answer != no);
  WriteChar(screen, answer);

  text.SetCursorShape(kCursorHidden);
  WriteTwoLines(screen, 2, 1, "", kQuestionWidth);
  return answer == yes;
}

void ShowRefusal(FilesRun& run, const char* format, std::string_view name) {
  ShowMessage(run.screen, format, std::string(name).c_str());
  WaitMilliseconds(run.screen, kRefusalShownMs);
}

void SkipFile(FilesRun& run, std::string_view name, std::string_view existing_path) {
  ShowInstalling(run.screen, run.progress, name);
  if (!run.progress.CountsBytes()) return;
  platform::dos::Dos& dos = run.dos;
  const platform::dos::Result<platform::dos::Handle> existing =
      dos.Open(existing_path, platform::dos::OpenMode::kRead);
  if (!existing.ok()) return;
  const platform::dos::Result<std::uint32_t> length = dos.Length(existing.value);
  // Closed before the length is checked, so a failed Length leaves no handle open.
  dos.Close(existing.value);
  if (length.ok()) AddProgress(run.screen, run.progress, length.value);
}

}  // namespace install
