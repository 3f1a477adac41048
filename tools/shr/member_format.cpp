#include "tools/shr/member_format.h"

#include <cstdio>

#include "platform/dos/types.h"

namespace shr {

std::string PackedPercent(std::uint64_t packed_bytes, std::uint64_t original_bytes) {
  if (original_bytes == 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%",
                100.0 * static_cast<double>(packed_bytes) / static_cast<double>(original_bytes));
  return text;
}

std::string AttributeLetters(std::uint32_t attributes) {
  namespace attr = platform::dos::attr;
  std::string letters = "----";
  if ((attributes & attr::kReadOnly) != 0) letters[0] = 'R';
  if ((attributes & attr::kHidden) != 0) letters[1] = 'H';
  if ((attributes & attr::kSystem) != 0) letters[2] = 'S';
  if ((attributes & attr::kArchive) != 0) letters[3] = 'A';
  return letters;
}

std::string DateAndTime(std::uint16_t date, std::uint16_t time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980u + (date >> 9), (date >> 5) & 0x0Fu,
                date & 0x1Fu, time >> 11, (time >> 5) & 0x3Fu, (time & 0x1Fu) * 2);
  return text;
}

}  // namespace shr
