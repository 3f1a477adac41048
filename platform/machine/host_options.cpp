/*
 * Splits the command line into host options and the DOS program's own arguments. A table pairs
 * each option that takes a value with a function that checks and stores it; the main loop finds
 * the name, obtains the value and calls that function. The first error ends the parse and is
 * returned as text, with the options read so far still in the result. Whatever the loop did not
 * consume becomes the DOS arguments.
 */
#include "platform/machine/host_options.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "platform/frontend/text_words.h"

namespace platform::machine {

namespace {

using frontend::ParseDriveLetter;

// "X=TEXT" with a drive letter X.
std::optional<std::pair<char, std::string>> ParseLetterAssignment(std::string_view value) {
  // The first '=' splits, so the text may hold more of them: "C=a=b" gives C and "a=b". An empty
  // text is let through for the caller to judge.
  const std::size_t equals = value.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::optional<char> letter = ParseDriveLetter(value.substr(0, equals));
  if (!letter) return std::nullopt;
  return std::make_pair(*letter, std::string(value.substr(equals + 1)));
}

}  // namespace

HostOptionsResult ParseHostOptions(const std::vector<std::string>& args) {
  HostOptionsResult result;
  HostOptions& options = result.options;
  std::size_t at = 0;

  // Each option with a value: how it stores it; an error text when the value is wrong.
  using Store = std::function<std::string(const std::string& value)>;
  // Builds the store function of an option that may be given once. It keeps a reference to its
  // field in result, so the table must not outlive this call. A repeat is reported before an empty
  // value is.
  const auto once = [](std::optional<std::string>& slot, std::string_view option) -> Store {
    return [&slot, option](const std::string& value) -> std::string {
      if (slot) return std::string(option) + " is given twice";
      if (value.empty()) return std::string(option) + " needs a value";
      slot = value;
      return {};
    };
  };
  const std::pair<std::string_view, Store> kValueOptions[] = {
      {"--profile", once(options.profile, "--profile")},
      {"--program", once(options.program, "--program")},
      {"--keys", once(options.keys, "--keys")},
      {"--screens", once(options.screens, "--screens")},
      {"--set",
       [&options](const std::string& value) -> std::string {
         const std::size_t equals = value.find('=');
         // The key must not be empty but the value may be: "a=" stores an empty string, and
         // "a=b=c" stores the value "b=c".
         if (equals == std::string::npos || equals == 0) return "--set needs KEY=VALUE, not '" + value + "'";
         options.sets.emplace_back(value.substr(0, equals), value.substr(equals + 1));
         return {};
       }},
      {"--drive",
       [&options](const std::string& value) -> std::string {
         const auto assignment = ParseLetterAssignment(value);
         // An empty folder is refused here, whereas --label accepts "D=" as an empty label.
         if (!assignment || assignment->second.empty()) return "--drive needs X=DIR, not '" + value + "'";
         options.drive_options.push_back({DriveOption::Kind::kDisk, assignment->first, assignment->second});
         return {};
       }},
      {"--label",
       [&options](const std::string& value) -> std::string {
         const auto assignment = ParseLetterAssignment(value);
         if (!assignment) return "--label needs X=TEXT, not '" + value + "'";
         // Shares one list with --drive, because a label's meaning depends on the disks added
         // before it.
         options.drive_options.push_back({DriveOption::Kind::kLabel, assignment->first, assignment->second});
         return {};
       }},
      {"--read-only",
       [&options](const std::string& value) -> std::string {
         const auto letter = ParseDriveLetter(value);
         if (!letter) return "--read-only needs a drive letter, not '" + value + "'";
         options.read_only.push_back(*letter);
         return {};
       }},
  };

  // The index lives outside the loop because its final value marks where the DOS arguments begin.
  for (; at < args.size(); ++at) {
    const std::string& arg = args[at];
    if (arg == "--") {
      // Steps past the "--" so that the DOS program does not receive it.
      ++at;
      break;
    }
    // The argument that ends the options is not consumed, so it becomes the first DOS argument.
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) break;
    const std::size_t equals = arg.find('=');
    // Without '=' the position is npos and substr takes the whole argument.
    const std::string name = arg.substr(0, equals);
    // The two switches are handled before the table, as they must not take the next argument for a
    // value.
    if (name == "--screens-attrs" || name == "--help") {
      if (equals != std::string::npos) {
        result.error = name + " takes no value";
        return result;
      }
      (name == "--help" ? options.help : options.screens_attrs) = true;
      continue;
    }
    const auto option = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                     [&name](const auto& entry) { return entry.first == name; });
    if (option == std::end(kValueOptions)) {
      result.error = "unknown option " + name;
      return result;
    }
    std::string value;
    if (equals != std::string::npos) {
      // "--keys=" passes on an empty value, which the store function then refuses.
      value = arg.substr(equals + 1);
    } else if (at + 1 < args.size()) {
      // The next argument is taken whatever it looks like: "--keys --help" names a key script
      // called "--help".
      value = args[++at];
    } else {
      result.error = name + " needs a value";
      return result;
    }
    if (std::string error = option->second(value); !error.empty()) {
      result.error = error;
      return result;
    }
  }
  // When every argument was an option, or "--" came last, the index equals the size and the range
  // is empty.
  options.dos_arguments.assign(args.begin() + static_cast<std::ptrdiff_t>(at), args.end());
  return result;
}

// Descriptions start after 21 columns; the widest option, "--program DOSPATH", leaves two spaces
// before its own, so a longer one would need the whole table shifted.
std::string HostOptionsUsage(std::string_view program_name) {
  const std::string name(program_name);
  return "usage: " + name +
         " [HOST OPTIONS] [--] [PROGRAM ARGUMENTS]\n"
         "\n"
         "Runs " +
         name +
         " on an emulated PC with DOS. Host options come first; the first other\n"
         "argument, or a lone --, ends them.\n"
         "\n"
         "The machine (without these, the embedded default machine: C: is ./machine/C):\n"
         "  --profile FILE     the machine's profile (TOML; docs/machine.md lists every key)\n"
         "  --set KEY=VALUE    set one profile key, e.g. --set video.adapter=ega\n"
         "  --drive X=DIR      map drive X: to a host folder or disk image; repeat a letter to add disks\n"
         "  --label X=TEXT     the volume label of the disk last added to X:\n"
         "  --read-only X      make drive X: write-protected\n"
         "  --program DOSPATH  the DOS path the program runs as\n"
         "\n"
         "Headless runs (docs/headless.md):\n"
         "  --keys FILE        type the keys of this key script (standard input when it is not\n"
         "                     a terminal and --keys is not given)\n"
         "  --screens FILE     write a frame of the screen whenever the program waits for a key\n"
         "  --screens-attrs    frames also hold the attributes and the cursor\n"
         "\n"
         "  --help             this text\n";
}

}  // namespace platform::machine
