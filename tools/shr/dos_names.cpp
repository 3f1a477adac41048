/*
 * Turns a member name into a relative host path, level by level.
 */
#include "tools/shr/dos_names.h"

#include <algorithm>

#include "formats/shrink_archive.h"
#include "platform/dos/code_page.h"

namespace shr {

std::optional<std::filesystem::path> ExtractionPathFor(std::string_view member_name) {
  if (!formats::IsSafeMemberName(member_name)) return std::nullopt;
  std::filesystem::path path;
  std::size_t start = 0;
  while (start <= member_name.size()) {
    // Without a further separator npos is cut to the size: "A\B" yields A, then B, and start 4
    // ends the loop.
    const std::size_t end = std::min(member_name.find_first_of("\\/", start), member_name.size());
    path /= platform::dos::Cp437ToUtf8(member_name.substr(start, end - start));
    start = end + 1;
  }
  return path;
}

}  // namespace shr
