#include "formats/file_names.h"

namespace formats {

bool IsPlainFileName(std::string_view name) {
  // One pass: a payload of thousands of entries checks each name.
  bool dots_only = true;
  for (const char c : name) {
    if (c == '\\' || c == '/' || c == ':') return false;
    if (c != '.') dots_only = false;
  }
  return !dots_only;
}

}  // namespace formats
