#include "install/checks/reboot.h"

#include "install/installer.h"
#include "install/ui/dialogs.h"
#include "platform/exit.h"

namespace install {
namespace {

constexpr int kQuestionWidth = 40;
constexpr std::uint8_t kTextMode = 3;
constexpr int kRestartStatus = 0;

}  // namespace

bool AskReboot(Installer& installer) {
  const std::string& question = installer.settings.prompts[PromptId::kRebootPrompt];
  QuestionBoxLayout layout{21, 10, 7, question.size() > kQuestionWidth ? 1 : 2, 4, false};
  return QuestionBox(installer.screen, layout, question);
}

void RestartMachine(Installer& installer) {
  installer.machine.video().SetMode(kTextMode);
  throw platform::ProgramExit{kRestartStatus};
}

}  // namespace install
