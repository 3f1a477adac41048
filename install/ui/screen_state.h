#pragma once

// The one saved copy of the text output state (window, position, colours) around a temporary
// window. A second save before the restore overwrites the first: callers never nest them.

namespace install {

struct Installer;

void SaveScreenState(Installer& installer);
void RestoreScreenState(Installer& installer);

}  // namespace install
