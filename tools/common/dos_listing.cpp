/*
 * Formats packed DOS attributes, dates and times as fixed-width text for listings.
 */
#include "tools/common/dos_listing.h"

#include <cstdio>

#include "platform/dos/types.h"

namespace tools {

std::string AttributeLetters(std::uint16_t attributes) {
  namespace attr = platform::dos::attr;
  std::string letters = "----";
  if ((attributes & attr::kReadOnly) != 0) letters[0] = 'R';
  if ((attributes & attr::kHidden) != 0) letters[1] = 'H';
  if ((attributes & attr::kSystem) != 0) letters[2] = 'S';
  if ((attributes & attr::kArchive) != 0) letters[3] = 'A';
  return letters;
}

std::string DosDate(std::uint16_t date) {
  char text[16];
  // Year since 1980, month and day take 7, 4 and 5 bits: 0x1CB1 gives 14, 5 and 17, so 1994-05-17.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", 1980u + (date >> 9), (date >> 5) & 0x0Fu, date & 0x1Fu);
  return text;
}

std::string DosTime(std::uint16_t time) {
  char text[16];
  // Seconds are stored halved: 0x63C4 gives 12, 30 and 4, so 12:30:08.
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", time >> 11, (time >> 5) & 0x3Fu, (time & 0x1Fu) * 2);
  return text;
}

}  // namespace tools
