/*
 * Works on DOS paths as text; only FullPath asks DOS, for the current drive and directory. The
 * other functions expect full paths, and several count on the three characters of a root such as
 * "C:\".
 */
#include "uninstall/removal/dos_paths.h"

#include <algorithm>
#include <vector>

namespace uninstall {

std::string UpperCase(std::string_view path) {
  std::string upper(path);
  for (char& c : upper) {
    // Only a to z change; other bytes, such as accented code page letters, stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string FolderOf(std::string_view path) {
  const std::size_t last = path.rfind('\\');
  if (last == std::string_view::npos) return {};
  // The root keeps its backslash, since "C:" alone would mean the drive's current directory.
  if (last == 2 && path[1] == ':') return std::string(path.substr(0, 3));
  return std::string(path.substr(0, last));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  if (joined.empty() || joined.back() != '\\') joined += '\\';
  return joined + std::string(name);
}

bool IsWithin(std::string_view path, std::string_view folder) {
  const std::string upper_path = UpperCase(path);
  std::string upper_folder = UpperCase(folder);
  if (upper_path == upper_folder) return true;
  // The added backslash keeps "C:\APP2" from counting as within "C:\APP".
  if (upper_folder.empty() || upper_folder.back() != '\\') upper_folder += '\\';
  return upper_path.starts_with(upper_folder);
}

int Depth(std::string_view path) {
  if (path.size() <= 3) return 0;
  // "C:\A\B" has one backslash after the root, so its depth is 2.
  return static_cast<int>(std::count(path.begin() + 3, path.end(), '\\')) + 1;
}

std::string FullPath(const platform::dos::Dos& dos, std::string_view path) {
  char drive = static_cast<char>('A' + dos.GetCurrentDrive());
  if (path.size() >= 2 && path[1] == ':') {
    drive = UpperCase(path.substr(0, 1))[0];
    path.remove_prefix(2);
  }
  std::vector<std::string> parts;
  const auto add_parts = [&parts](std::string_view text) {
    while (!text.empty()) {
      const std::size_t end = text.find('\\');
      const std::string_view part = text.substr(0, end);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.emplace_back(part);
      }
      text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
  };
  // A relative path starts from the drive's current directory: with C:\APP current, "..\X.TXT"
  // collects APP, drops it and gives "C:\X.TXT".
  if (path.empty() || path[0] != '\\') {
    // Drives count from 1 for A here, but from 0 in GetCurrentDrive.
    const auto current = dos.GetCurrentDirectory(static_cast<std::uint8_t>(drive - 'A' + 1));
    if (current) add_parts(current.value);
  }
  add_parts(path);
  std::string full = std::string(1, drive) + ":";
  if (parts.empty()) return full + "\\";
  for (const std::string& part : parts) full += "\\" + part;
  return UpperCase(full);
}

}  // namespace uninstall
