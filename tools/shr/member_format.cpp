/*
 * Turns member sizes and names into display text.
 */
#include "tools/shr/member_format.h"

#include <cstdio>

#include "platform/dos/code_page.h"

namespace shr {

std::string PackedPercent(std::uint64_t packed_bytes, std::uint64_t original_bytes) {
  if (original_bytes == 0) return "-";
  char text[32];
  // One decimal, rounded: 3 of 8 bytes gives "37.5%"; data that grew when packed shows more than
  // 100%.
  std::snprintf(text, sizeof text, "%.1f%%",
                100.0 * static_cast<double>(packed_bytes) / static_cast<double>(original_bytes));
  return text;
}

std::string MemberNameText(std::string_view name) {
  return platform::dos::Cp437ToUtf8(name);
}

}  // namespace shr
