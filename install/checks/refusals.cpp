#include "install/checks/refusals.h"

#include <string>

#include "install/installer.h"
#include "install/ui/dialogs.h"
#include "install/ui/exits.h"
#include "install/ui/keys.h"
#include "install/ui/screen.h"

namespace install {
namespace {

[[noreturn]] void WaitAndQuit(Installer& installer) {
  ShowBottomLine(installer.screen, installer.settings.prompts[PromptId::kPressKeyQuitPrompt]);
  ReadKey(installer.screen, Escape::kReturned);
  PlainExit(installer.screen);
}

}  // namespace

void ProcessorRefusal(Installer& installer) {
  OpenWindow(installer.screen, FrameStyle::kSingle, 16, 10, 50, 6, installer.settings.colors.window);
  const std::string message =
      installer.settings.prompts[PromptId::kCpuPrompt] + " 80" + std::to_string(installer.settings.min_cpu);
  WriteTwoLines(installer.screen, 2, 2, message, 46);
  WaitAndQuit(installer);
}

void DiskSpaceRefusal(Installer& installer) {
  OpenWindow(installer.screen, FrameStyle::kSingle, 12, 10, 58, 6, installer.settings.colors.window);
  WriteTwoLines(installer.screen, 3, 2, installer.settings.prompts[PromptId::kNoSpacePrompt], 54);
  WaitAndQuit(installer);
}

}  // namespace install
