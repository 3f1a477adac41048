/*
 * Decides by name and attributes which entries a DOS search finds, and turns volume labels into
 * file names. Pattern and name are expanded alike into fixed-width fields, so matching compares
 * position by position without backtracking.
 */
#include "platform/dos/find_rules.h"

#include <algorithm>

#include "platform/dos/types.h"

namespace platform::dos {

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kLabelLength = 11;

void FillPart(std::string_view part, char* out, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (i < part.size() && part[i] == '*') {
      for (; i < length; ++i) out[i] = '?';
      return;
    }
    out[i] = i < part.size() ? part[i] : ' ';
  }
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::array<char, 11> DirectoryForm(std::string_view name) {
  std::array<char, 11> form{};
  // Splitting these at their first dot would leave the base blank.
  const bool dots = name == "." || name == "..";
  const std::size_t dot = dots ? std::string_view::npos : name.find('.');
  FillPart(name.substr(0, dot), form.data(), kBaseLength);
  FillPart(dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1),
           form.data() + kBaseLength, form.size() - kBaseLength);
  return form;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  const std::array<char, 11> wanted = DirectoryForm(pattern);
  const std::array<char, 11> have = DirectoryForm(name);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (wanted[i] != '?' && wanted[i] != have[i]) return false;
  }
  return true;
}

bool MatchesAttributes(std::uint8_t mask, std::uint8_t attributes) {
  constexpr std::uint8_t kAskedFor = attr::kHidden | attr::kSystem | attr::kDirectory;
  // Leaves the special bits the entry has but the mask lacks: a hidden directory sought with
  // kDirectory alone leaves kHidden, so it is not found. Plain files match every mask.
  return (attributes & kAskedFor & ~mask) == 0;
}

std::string LabelAsName(std::string_view label) {
  label = label.substr(0, kLabelLength);
  std::string name(TrimRight(label.substr(0, kBaseLength)));
  // The min keeps substr from throwing on labels shorter than eight characters.
  const std::string_view extension = TrimRight(label.substr(std::min(label.size(), kBaseLength)));
  if (!extension.empty()) {
    name += '.';
    name += extension;
  }
  return name;
}

}  // namespace platform::dos
