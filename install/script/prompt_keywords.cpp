/*
 * Looks a script keyword up among the prompt texts and stores the text that its value gives. List
 * positions and PromptId values are the same numbers, so a position found by the index is cast
 * straight back to an id.
 */
#include "install/script/prompt_keywords.h"

#include <array>
#include <string>

#include "install/script/keyword_index.h"
#include "install/script/tokens.h"
#include "install/script/value_readers.h"

namespace install {

namespace {

std::array<std::string_view, kPromptCount> PromptKeywords() {
  std::array<std::string_view, kPromptCount> keywords;
  for (std::size_t i = 0; i < kPromptCount; ++i) keywords[i] = PromptKeyword(static_cast<PromptId>(i));
  return keywords;
}

}  // namespace

std::optional<PromptId> FindPromptKeyword(std::string_view keyword) {
  static const std::array<std::string_view, kPromptCount> kKeywords = PromptKeywords();
  // The index keeps a view of the array, not a copy, so the array is static too and is built
  // first.
  static const KeywordIndex kIndex(kKeywords);
  const std::optional<std::size_t> found = kIndex.Find(keyword);
  if (!found) return std::nullopt;
  return static_cast<PromptId>(*found);
}

void SetPrompt(PromptTexts& prompts, PromptId id, std::optional<std::string_view> value) {
  // A keyword without value empties the text, as an unquoted value does.
  std::string text;
  if (value) ReadQuoted(text, *value);
  prompts[id] = FitField(text, kPromptTextBytes);
}

}  // namespace install
