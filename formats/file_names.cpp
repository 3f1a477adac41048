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

std::string_view FileNameOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace formats
