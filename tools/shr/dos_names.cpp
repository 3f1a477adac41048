#include "tools/shr/dos_names.h"

#include <cstdio>

#include "formats/shrink_archive.h"
#include "platform/dos/host_files.h"

namespace shr {

namespace host = platform::dos::host;

std::optional<std::string> MemberNameFor(const std::filesystem::path& relative, std::string& why) {
  if (relative.has_root_path()) {
    why = "is not relative to the base folder";
    return std::nullopt;
  }
  std::string name;
  for (const auto& part : relative) {
    const std::string text = part.string();
    if (text.empty() || text == ".") continue;
    if (text == "..") {
      why = "leaves the base folder";
      return std::nullopt;
    }
    if (!host::IsValidShortName(text)) {
      why = "has a part that is not a DOS name (8 characters, a dot, 3 more): \"" + text + "\"";
      return std::nullopt;
    }
    if (!name.empty()) name += '\\';
    name += host::ToUpperDos(text);
  }
  if (name.empty()) {
    why = "names no file";
    return std::nullopt;
  }
  if (name.size() >= formats::kShrinkMemberNameBytes) {
    why = "is longer than the " + std::to_string(formats::kShrinkMemberNameBytes - 1) +
          " characters a member name may have";
    return std::nullopt;
  }
  return name;
}

std::optional<std::filesystem::path> ExtractionPathFor(std::string_view member_name) {
  if (!formats::IsSafeMemberName(member_name)) return std::nullopt;
  std::filesystem::path path;
  std::size_t start = 0;
  while (start <= member_name.size()) {
    const std::size_t end = std::min(member_name.find_first_of("\\/", start), member_name.size());
    path /= std::string(member_name.substr(start, end - start));
    start = end + 1;
  }
  return path;
}

}  // namespace shr
