/*
 * Turns the argument list into options for one command and returns that command's status.
 * RunCommandLine takes the command word and passes the same walker on, so a parser sees only what
 * follows it. Create and extract accept options and positional arguments in any order, while list
 * and test share a parser for a single archive. A mistake found here ends in Usage before the
 * command is called.
 */
#include "tools/shr/cli.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "tools/common/archive_writer.h"
#include "tools/common/arguments.h"

namespace shr {

namespace {

constexpr int kUsageError = 2;

// The spellings, choices and defaults in this text are repeated in the parsers below and in the
// option structs, so a change in one place needs the other.
constexpr std::string_view kUsage =
    "usage: shr create [options] ARCHIVE PATH...   pack files and folders into a shrink archive\n"
    "       shr list ARCHIVE                       show the members: sizes, dates, attributes\n"
    "       shr test ARCHIVE                       decode every member and report damage\n"
    "       shr extract [options] ARCHIVE          unpack the members, keeping dates and attributes\n"
    "\n"
    "create options:\n"
    "  -C, --directory DIR     take the PATHs relative to DIR (member names keep their folders)\n"
    "  --mode auto|binary|ascii  how literals are coded (auto: whichever suits each file)\n"
    "  --dictionary 1024|2048|4096  the window of the compression (default 4096)\n"
    "  --volume-size SIZE      split into volumes of at most SIZE bytes (suffix k or m for\n"
    "                          1024 or 1048576); continuation volumes are named NAME.S02, ...\n"
    "  --short-names           give host names that are no DOS 8.3 names the \"~N\" names a DOS\n"
    "                          drive shows for them (LONGFI~1.TXT), listed as HOST -> MEMBER\n"
    "                          on standard output; without it such names refuse the create\n"
    "  Symbolic links are followed while they stay inside the base folder, each file packed\n"
    "  once. Links that lead out or nowhere, FIFOs, sockets and devices refuse the create.\n"
    "extract options:\n"
    "  -d, --directory DIR     extract into DIR (default: the current folder)\n"
    "  -f, --force             replace files that exist\n";

using tools::Arguments;
using tools::IsOption;

// Reads a decimal number with at most one suffix letter: "64k" gives 65536 and "2M" gives 2097152.
// Empty text, a sign, a leading space or a number past 64 bits gives nothing.
std::optional<std::uint64_t> ParseSize(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return std::nullopt;
  // Whatever from_chars did not consume is the suffix, so "1.5m" leaves ".5m" and "4kb" leaves
  // "kb", and both are refused below.
  const std::string_view suffix(end, static_cast<std::size_t>(text.data() + text.size() - end));
  std::uint64_t unit = 1;
  if (suffix == "k" || suffix == "K") {
    unit = 1024;
  } else if (suffix == "m" || suffix == "M") {
    unit = 1024 * 1024;
  } else if (!suffix.empty()) {
    return std::nullopt;
  }
  // Dividing the limit keeps the test itself from overflowing. With "k" the largest value that
  // passes is 18014398509481983; one more would wrap to 0.
  if (value > UINT64_MAX / unit) return std::nullopt;
  return value * unit;
}

int Usage(const Console& console, const std::string& problem) {
  console.err << "shr: " << problem << "\n" << kUsage;
  return kUsageError;
}

// Calls Create only once the whole line has parsed. Options may stand before, between or after the
// paths, and a repeated option with a value overrides the earlier one.
int RunCreate(Arguments& arguments, const Console& console) {
  CreateOptions options;
  std::vector<std::string> positional;
  while (!arguments.done()) {
    const std::string argument = arguments.Take();
    if (IsOption(argument, "-C", "--directory")) {
      const auto value = arguments.Value(argument);
      if (!value) return Usage(console, "--directory needs a folder");
      options.base = *value;
    } else if (IsOption(argument, "", "--mode")) {
      const auto value = arguments.Value(argument);
      // A missing value equals none of the choices, so it ends in the same message as a wrong one.
      if (value == "auto") {
        options.mode = ModeChoice::kAuto;
      } else if (value == "binary") {
        options.mode = ModeChoice::kBinary;
      } else if (value == "ascii") {
        options.mode = ModeChoice::kAscii;
      } else {
        return Usage(console, "--mode is auto, binary or ascii");
      }
    } else if (IsOption(argument, "", "--dictionary")) {
      const auto value = arguments.Value(argument);
      if (value == "1024") {
        options.dictionary = codec::DictionarySize::k1024;
      } else if (value == "2048") {
        options.dictionary = codec::DictionarySize::k2048;
      } else if (value == "4096") {
        options.dictionary = codec::DictionarySize::k4096;
      } else {
        return Usage(console, "--dictionary is 1024, 2048 or 4096");
      }
    } else if (IsOption(argument, "", "--volume-size")) {
      const auto value = arguments.Value(argument);
      // A missing value and one that does not parse both become an empty size, so one test covers
      // them. Without the option volume_bytes keeps its 0.
      const auto size = value ? ParseSize(*value) : std::nullopt;
      if (!size || *size < tools::kMinVolumeBytes) {
        return Usage(console, "--volume-size needs a size of at least " +
                                  std::to_string(tools::kMinVolumeBytes) + " bytes");
      }
      options.volume_bytes = *size;
    } else if (IsOption(argument, "", "--short-names")) {
      options.names = NameChoice::kShortNames;
    } else if (argument.starts_with("-") && argument != "-") {
      // Tested after the known options, so a misspelt one is refused instead of being taken for a
      // path. A lone "-" does count as a path.
      return Usage(console, "unknown option " + argument + " for create");
    } else {
      positional.push_back(argument);
    }
  }
  // The first positional argument is the archive. The rest keep their order, which CollectInputs
  // uses to order the members.
  if (positional.size() < 2) return Usage(console, "create needs an archive and at least one file or folder");
  options.archive = positional.front();
  options.inputs.assign(positional.begin() + 1, positional.end());
  return Create(options, console);
}

// Works like RunCreate but accepts exactly one positional argument, so a second one is an error
// and not a member to pick out.
int RunExtract(Arguments& arguments, const Console& console) {
  ExtractOptions options;
  std::vector<std::string> positional;
  while (!arguments.done()) {
    const std::string argument = arguments.Take();
    if (IsOption(argument, "-d", "--directory")) {
      const auto value = arguments.Value(argument);
      if (!value) return Usage(console, "--directory needs a folder");
      options.directory = *value;
    } else if (IsOption(argument, "-f", "--force")) {
      options.overwrite = true;
    } else if (argument.starts_with("-") && argument != "-") {
      return Usage(console, "unknown option " + argument + " for extract");
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 1) return Usage(console, "extract needs one archive");
  options.archive = positional.front();
  return Extract(options, console);
}

// Calls `run` only when exactly one argument follows the command. No options are looked for, so an
// argument that begins with a dash is still used as the archive path.
int RunOnArchive(Arguments& arguments, const Console& console, const std::string& command,
                 int (*run)(const std::filesystem::path&, const Console&)) {
  if (arguments.done()) return Usage(console, command + " needs an archive");
  const std::string archive = arguments.Take();
  if (!arguments.done()) return Usage(console, command + " takes one archive");
  return run(archive, console);
}

}  // namespace

int RunCommandLine(std::span<const std::string> arguments, const Console& console) {
  Arguments walker(arguments);
  if (walker.done()) return Usage(console, "no command given");
  const std::string command = walker.Take();
  if (command == "create") return RunCreate(walker, console);
  if (command == "extract") return RunExtract(walker, console);
  if (command == "list") return RunOnArchive(walker, console, command, List);
  if (command == "test") return RunOnArchive(walker, console, command, Test);
  // Help that was asked for is a result and goes to `out` with status 0, while Usage sends the
  // same text to `err` with status 2.
  if (command == "help" || command == "--help" || command == "-h") {
    console.out << kUsage;
    return 0;
  }
  return Usage(console, "unknown command " + command);
}

}  // namespace shr
