#pragma once

// InstallSettings: everything the script's directives set.

#include "install/script/prompt_texts.h"
#include "install/ui/color_scheme.h"

namespace install {

struct InstallSettings {
  ColorScheme colors;
  PromptTexts prompts;
};

}  // namespace install
