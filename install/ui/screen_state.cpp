/*
 * Copies the text output's window, position and colours into installer.ui.saved_screen and back,
 * for code that holds an Installer instead of a Screen.
 */
#include "install/ui/screen_state.h"

#include "install/installer.h"

namespace install {

void SaveScreenState(Installer& installer) {
  platform::video::TextOutput& text = installer.machine.text();
  ScreenState& saved = installer.ui.saved_screen;
  saved.window = text.Window();
  saved.column = text.WhereX();
  saved.row = text.WhereY();
  saved.background = text.Background();
  saved.text_color = text.TextColor();
}

void RestoreScreenState(Installer& installer) {
  platform::video::TextOutput& text = installer.machine.text();
  const ScreenState& saved = installer.ui.saved_screen;
  // Set before GotoXY, as the saved position counts from this window's corner.
  text.SetWindow(saved.window.left, saved.window.top, saved.window.right, saved.window.bottom);
  text.SetBackground(saved.background);
  text.SetTextColor(saved.text_color);
  text.GotoXY(saved.column, saved.row);
}

}  // namespace install
