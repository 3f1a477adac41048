#include "formats/file_names.h"

namespace formats {

bool IsPlainFileName(std::string_view name) {
  if (name.find_first_of("\\/:") != std::string_view::npos) return false;
  return name.find_first_not_of('.') != std::string_view::npos;
}

}  // namespace formats
