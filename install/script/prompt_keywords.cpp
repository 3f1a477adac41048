#include "install/script/prompt_keywords.h"

#include <string>

#include "install/script/tokens.h"
#include "install/script/value_readers.h"

namespace install {

std::optional<PromptId> FindPromptKeyword(std::string_view keyword) {
  for (std::size_t i = 0; i < kPromptCount; ++i) {
    const auto id = static_cast<PromptId>(i);
    if (EqualsIgnoringCase(keyword, PromptKeyword(id))) return id;
  }
  return std::nullopt;
}

void SetPrompt(PromptTexts& prompts, PromptId id, std::optional<std::string_view> value) {
  // A keyword without value empties the text, as an unquoted value does.
  std::string text;
  if (value) ReadQuoted(text, *value);
  prompts[id] = FitField(text, kPromptTextBytes);
}

}  // namespace install
