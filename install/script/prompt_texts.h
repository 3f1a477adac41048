#pragma once

// The user-interface texts that a script can replace.

namespace install {

struct PromptTexts {};

}  // namespace install
