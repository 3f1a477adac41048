#include "platform/dos/short_names.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/dos/code_page.h"
#include "platform/dos/host_files.h"

namespace platform::dos {

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

// Upper case, no spaces, no leading dots; characters DOS refuses in names become '_'.
std::string CleanForShortName(std::string_view host_name) {
  const std::string upper = host::ToUpperDos(Utf8ToCp437(host_name, '_'));
  std::string clean;
  for (const char c : upper) {
    if (c == ' ' || (c == '.' && clean.empty())) continue;
    clean += (c == '.' || host::IsValidShortName(std::string_view(&c, 1))) ? c : '_';
  }
  return clean;
}

std::string GeneratedName(std::string_view base, std::string_view extension, int number) {
  std::string tail(1, '~');
  tail += std::to_string(number);
  std::string name(base.substr(0, kBaseLength - std::min(tail.size(), kBaseLength)));
  name += tail;
  if (!extension.empty()) {
    name += '.';
    name += extension.substr(0, kExtensionLength);
  }
  return name;
}

}  // namespace

std::optional<std::string> DirectDosName(std::string_view host_name) {
  std::optional<std::string> cp437 = Utf8ToCp437(host_name);
  if (!cp437 || !host::IsValidShortName(*cp437)) return std::nullopt;
  return host::ToUpperDos(*cp437);
}

std::vector<DosName> AssignDosNames(std::vector<std::string> host_names) {
  std::sort(host_names.begin(), host_names.end());
  std::vector<DosName> names;
  names.reserve(host_names.size());
  std::set<std::string> taken;
  // Valid names first, so that a generated name never takes one a host file has.
  for (std::string& host_name : host_names) {
    std::optional<std::string> direct = DirectDosName(host_name);
    if (direct && taken.insert(*direct).second) {
      names.push_back({std::move(host_name), std::move(*direct)});
    } else {
      names.push_back({std::move(host_name), {}});
    }
  }
  // Where the search for a free number goes on for each base and extension: the numbers before it
  // are taken, and taken names stay taken.
  std::map<std::pair<std::string, std::string>, int> next_numbers;
  for (DosName& entry : names) {
    if (!entry.dos_name.empty()) continue;
    const std::string clean = CleanForShortName(entry.host_name);
    const std::size_t first_dot = clean.find('.');
    const std::size_t last_dot = clean.rfind('.');
    const std::string_view base = std::string_view(clean).substr(0, std::min(first_dot, kBaseLength));
    const std::string_view extension = last_dot == std::string::npos
                                           ? std::string_view{}
                                           : std::string_view(clean).substr(last_dot + 1, kExtensionLength);
    int& number = next_numbers.try_emplace({std::string(base), std::string(extension)}, 1).first->second;
    while (!taken.insert(GeneratedName(base, extension, number)).second) ++number;
    entry.dos_name = GeneratedName(base, extension, number++);
  }
  return names;
}

}  // namespace platform::dos
