/*
 * Shows the reboot question and hands the answer back to the caller, while the restart itself is a
 * separate call that ends the program by exception.
 */
#include "install/checks/reboot.h"

#include "install/ui/dialogs.h"
#include "install/ui/screen.h"
#include "platform/exit.h"
#include "platform/video/video.h"

namespace install {
namespace {

constexpr int kQuestionWidth = 40;
constexpr std::uint8_t kTextMode = 3;

}  // namespace

bool AskReboot(Screen& screen) {
  const std::string& question = screen.look().prompts[PromptId::kRebootPrompt];
  QuestionBoxLayout layout{21, 10, 7, question.size() > kQuestionWidth ? 1 : 2, 4, false};
  return QuestionBox(screen, layout, question);
}

void RestartMachine(platform::video::Video& video) {
  // Has to come before the throw, which leaves at once.
  video.SetMode(kTextMode);
  throw platform::ProgramExit{platform::kMachineRestart};
}

}  // namespace install
