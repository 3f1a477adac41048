/*
 * Turns DOS path text into a drive and a list of canonical names, working on the text alone.
 * ParseDosPath settles the drive, starts from its root or its current directory, then passes the
 * components one by one through CanonicalName, stopping at the first it refuses. SplitLastName
 * only cuts the text and validates nothing.
 */
#include "platform/dos/dos_path.h"

#include "platform/dos/host_files.h"

namespace platform::dos {

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsNameCharacter(char c, Wildcards wildcards) {
  if (wildcards == Wildcards::kAllowed && (c == '*' || c == '?')) return true;
  return host::IsShortNameCharacter(static_cast<unsigned char>(c));
}

}  // namespace

std::optional<std::string> CanonicalName(std::string_view name, Wildcards wildcards) {
  if (name.ends_with('.')) name.remove_suffix(1);
  const std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || extension.find('.') != std::string_view::npos) return std::nullopt;
  // Checked before the cut to 8.3, so a refused character fails the name even in the part that
  // would be dropped.
  for (const std::string_view part : {base, extension}) {
    for (const char c : part) {
      if (!IsNameCharacter(c, wildcards)) return std::nullopt;
    }
  }
  std::string result(base.substr(0, kBaseLength));
  if (!extension.empty()) {
    result += '.';
    result += extension.substr(0, kExtensionLength);
  }
  return host::ToUpperDos(result);
}

Result<DosPath> ParseDosPath(std::string_view path, char current_drive, const CurrentDirectoryOf& current,
                             Wildcards wildcards) {
  using R = Result<DosPath>;
  if (path.empty()) return R::Fail(Error::kPathNotFound);
  DosPath result;
  result.drive = current_drive;
  if (path.size() >= 2 && path[1] == ':') {
    const auto letter = static_cast<char>(host::ToUpperDos(static_cast<std::uint8_t>(path[0])));
    if (letter < 'A' || letter > 'Z') return R::Fail(Error::kPathNotFound);
    result.drive = letter;
    path.remove_prefix(2);
  }
  // Decided after the drive prefix is gone: "D:X" starts in D's current directory, "D:\X" at its
  // root, and "D:" alone gives the current directory itself.
  if (path.empty() || !IsSeparator(path.front())) result.names = current(result.drive);

  while (!path.empty()) {
    while (!path.empty() && IsSeparator(path.front())) path.remove_prefix(1);
    std::size_t end = 0;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view part = path.substr(0, end);
    path.remove_prefix(end);
    // Trailing separators don't count: in "A\B*\" the part "B*" is still the last and may hold
    // wildcards.
    const bool last = path.find_first_not_of("\\/") == std::string_view::npos;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // pop_back on an empty vector is undefined, so ".." at the root leaves the list as it is.
      if (!result.names.empty()) result.names.pop_back();
      continue;
    }
    std::optional<std::string> name = CanonicalName(part, last ? wildcards : Wildcards::kRefused);
    if (!name) return R::Fail(last ? Error::kFileNotFound : Error::kPathNotFound);
    result.names.push_back(std::move(*name));
  }
  return R{std::move(result)};
}

// Both views point into the caller's text, which must outlive them. A path ending in a separator
// gives an empty last name.
std::pair<std::string_view, std::string_view> SplitLastName(std::string_view path) {
  std::size_t split = path.find_last_of("\\/");
  if (split != std::string_view::npos) {
    ++split;
  } else if (path.size() >= 2 && path[1] == ':') {
    split = 2;
  } else {
    split = 0;
  }
  return {path.substr(0, split), path.substr(split)};
}

}  // namespace platform::dos
