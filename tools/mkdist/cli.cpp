#include "tools/mkdist/cli.h"

#include <unistd.h>

#include <memory>

#include "tools/mkdist/distribution_reader.h"
#include "tools/mkdist/distribution_writer.h"

namespace mkdist {

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "usage: mkdist create [--image FILE] OUTPUT INPUT...\n"
    "       mkdist list DISTRIBUTION\n"
    "       mkdist extract [--into DIR] DISTRIBUTION [NAME...]\n"
    "\n"
    "create  writes OUTPUT: the program image (default: the install program next to mkdist),\n"
    "        one payload entry per INPUT and the trailer. INPUT is a host file, stored under its\n"
    "        own name in upper case, or NAME=FILE to store FILE as NAME (a DOS 8.3 name).\n"
    "list    shows the entries of a distribution file.\n"
    "extract writes the entries (all, or the NAMEs given) into DIR (default: the current folder).\n";

int Usage(std::FILE* err, const std::string& problem) {
  std::fprintf(err, "mkdist: %s\n%s", problem.c_str(), kUsageText);
  return kUsage;
}

int Report(const Status& status, std::FILE* err) {
  if (status.ok()) return 0;
  std::fprintf(err, "mkdist: %s\n", status.error.c_str());
  return kFailed;
}

std::unique_ptr<Progress> ProgressFor(std::FILE* err) {
  if (isatty(fileno(err))) return std::make_unique<TerminalProgress>(err);
  return std::make_unique<SilentProgress>();
}

// NAME=FILE names the entry; a "=" after a "/" belongs to the file's path.
InputFile ParseInput(const std::string& arg) {
  const auto equals = arg.find('=');
  if (equals == std::string::npos || arg.find('/') < equals) return InputFile{arg, {}};
  return InputFile{arg.substr(equals + 1), arg.substr(0, equals)};
}

// Takes "--option VALUE" from the front of rest.
bool TakeOption(std::vector<std::string>& rest, const char* option, std::string& value, bool& bad) {
  if (rest.empty() || rest.front() != option) return false;
  if (rest.size() < 2) {
    bad = true;
    return false;
  }
  value = rest[1];
  rest.erase(rest.begin(), rest.begin() + 2);
  return true;
}

int Create(std::vector<std::string> rest, const std::string& default_image, std::FILE* err) {
  CreateOptions options;
  options.image_path = default_image;
  bool bad = false;
  while (TakeOption(rest, "--image", options.image_path, bad)) {
  }
  if (bad) return Usage(err, "--image needs a file");
  if (rest.size() < 2) return Usage(err, "create needs an output file and at least one input file");
  if (options.image_path.empty()) {
    return Report(
        Status::Fail("no program image: the install program is not next to mkdist; give --image FILE"), err);
  }
  options.output_path = rest[0];
  for (std::size_t i = 1; i < rest.size(); ++i) options.inputs.push_back(ParseInput(rest[i]));
  const auto progress = ProgressFor(err);
  return Report(CreateDistribution(options, *progress), err);
}

int Extract(std::vector<std::string> rest, std::FILE* out, std::FILE* err) {
  ExtractOptions options;
  bool bad = false;
  while (TakeOption(rest, "--into", options.into_directory, bad)) {
  }
  if (bad) return Usage(err, "--into needs a folder");
  if (rest.empty()) return Usage(err, "extract needs a distribution file");
  options.distribution_path = rest[0];
  options.names.assign(rest.begin() + 1, rest.end());
  const auto progress = ProgressFor(err);
  return Report(ExtractDistribution(options, *progress, out), err);
}

}  // namespace

int RunMkdist(const std::vector<std::string>& args, const std::string& default_image, std::FILE* out,
              std::FILE* err) {
  if (args.empty()) return Usage(err, "no command given");
  const std::string& command = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsageText, out);
    return 0;
  }
  if (command == "create") return Create(std::move(rest), default_image, err);
  if (command == "extract") return Extract(std::move(rest), out, err);
  if (command == "list") {
    if (rest.size() != 1) return Usage(err, "list needs one distribution file");
    return Report(ListDistribution(rest[0], out), err);
  }
  return Usage(err, "unknown command " + command);
}

}  // namespace mkdist
