#pragma once

// The script's prompt keywords: which screen text a keyword replaces, and the text its value gives.

#include <optional>
#include <string_view>

#include "install/ui/prompt_texts.h"

namespace install {

// The entry whose keyword equals keyword (whole word, case ignored); none for other keywords.
std::optional<PromptId> FindPromptKeyword(std::string_view keyword);
// Set prompt: the entry's text becomes the quoted string at the start of value (empty when value
// is not quoted or missing), cut to the field.
void SetPrompt(PromptTexts& prompts, PromptId id, std::optional<std::string_view> value);

}  // namespace install
