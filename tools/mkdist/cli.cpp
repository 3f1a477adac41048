/*
 * Turns a command line into one operation and an exit status. RunMkdist takes the command word and
 * hands the same Arguments object to the command's function, which consumes leading options first
 * and then drains the operands with Rest, so the order of these calls matters. A malformed command
 * line ends in Usage, which adds the help text; a failed operation ends in Report, which prints
 * just the message.
 */
#include "tools/mkdist/cli.h"

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "tools/common/arguments.h"
#include "tools/common/escaped_text.h"
#include "tools/mkdist/distribution_naming.h"
#include "tools/mkdist/distribution_reader.h"
#include "tools/mkdist/distribution_writer.h"
#include "tools/mkdist/floppy_disk.h"
#include "tools/mkdist/floppy_set.h"

namespace mkdist {

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "usage: mkdist create [--image FILE] OUTPUT INPUT...\n"
    "       mkdist floppies --size SIZE [--image FILE] [--label LABEL] OUTPUT INPUT...\n"
    "       mkdist list DISTRIBUTION\n"
    "       mkdist extract [--into DIR] DISTRIBUTION [NAME...]\n"
    "\n"
    "create  writes OUTPUT: the program image (default: the install program next to mkdist),\n"
    "        one payload entry per INPUT and the trailer. INPUT is a host file, stored under its\n"
    "        own name in upper case, or NAME=FILE to store FILE as NAME (a DOS 8.3 name).\n"
    "floppies writes the distribution as floppy images DISK1.IMG, DISK2.IMG ... in OUTPUT's folder,\n"
    "        OUTPUT's name being the program file's on the first disk (FILE: the image; default: a\n"
    "        small stub), laid out as the script's FILE and INSERTDISK lines say. SIZE is 160k, 180k,\n"
    "        320k, 360k, 720k, 1200k, 1440k or 2880k; LABEL the first disk's label (default DISK1).\n"
    "list    shows the entries of a distribution file.\n"
    "extract writes the entries (all, or the NAMEs given) into DIR (default: the current folder).\n";

int Usage(std::FILE* err, const std::string& problem) {
  std::fprintf(err, "mkdist: %s\n%s", problem.c_str(), kUsageText);
  return kUsage;
}

// The message may quote names from a distribution, hence the escaping; a successful status prints
// nothing.
int Report(const tools::Status& status, std::FILE* err) {
  if (status.ok()) return 0;
  std::fprintf(err, "mkdist: %s\n", tools::Escaped(status.error).c_str());
  return kFailed;
}

// The choice rests on err, not out, so redirecting the listing alone does not silence progress.
std::unique_ptr<Progress> ProgressFor(std::FILE* err) {
  if (isatty(fileno(err))) return std::make_unique<TerminalProgress>(err);
  return std::make_unique<SilentProgress>();
}

// NAME=FILE names the entry; a "=" after a "/" belongs to the file's path.
InputFile ParseInput(const std::string& arg) {
  // Without a "/" find gives npos, which is larger than any position, so "A.TXT=b.txt" is split.
  // In "out/a=b.txt" the slash at 3 comes before the "=" at 5, so the whole argument is a path
  // with no entry name.
  const auto equals = arg.find('=');
  if (equals == std::string::npos || arg.find('/') < equals) return InputFile{arg, {}};
  return InputFile{arg.substr(equals + 1), arg.substr(0, equals)};
}

// The value of a leading option, given as "--name VALUE" or "--name=VALUE": taken into value each
// time the option stands before the other arguments. False when one lacks its value.
bool TakeLeadingOption(tools::Arguments& arguments, std::string_view name, std::string& value) {
  // Stops at the first argument that is not this option; when it is repeated, the last value wins.
  // If the option is absent, value keeps the default the caller put in it.
  while (!arguments.done() && tools::IsOption(arguments.Peek(), "", name)) {
    const std::string option = arguments.Take();
    const auto given = arguments.Value(option);
    if (!given) return false;
    value = *given;
  }
  return true;
}

std::vector<std::string> Rest(tools::Arguments& arguments) {
  std::vector<std::string> rest;
  while (!arguments.done()) rest.push_back(arguments.Take());
  return rest;
}

int Create(tools::Arguments& arguments, const std::string& default_image, std::FILE* err) {
  CreateOptions options;
  std::string image = default_image;
  if (!TakeLeadingOption(arguments, "--image", image)) return Usage(err, "--image needs a file");
  const std::vector<std::string> rest = Rest(arguments);
  if (rest.size() < 2) return Usage(err, "create needs an output file and at least one input file");
  // Checked after the operands, so a malformed command line is reported first. default_image is
  // empty when no install program was found, and --image replaces it.
  if (image.empty()) {
    return Report(
        tools::Status::Fail("no program image: the install program is not next to mkdist; give --image FILE"),
        err);
  }
  options.image_path = image;
  options.output_path = rest[0];
  for (std::size_t i = 1; i < rest.size(); ++i) options.inputs.push_back(ParseInput(rest[i]));
  // Warnings go to err and do not stop the creation.
  for (const std::string& warning : NamingWarnings(options))
    std::fprintf(err, "mkdist: warning: %s\n", tools::Escaped(warning).c_str());
  const auto progress = ProgressFor(err);
  return Report(CreateDistribution(options, *progress), err);
}

// "1440k" or "1440": a size in kilobytes; none when it is not a standard floppy's.
std::optional<std::uint32_t> FloppySize(std::string text) {
  if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) text.pop_back();
  // The limit of four digits keeps stoul within range, and the digit check turns away signs and
  // spaces that stoul would accept. "1440K" becomes 1440; "k" alone and "1440kb" give none.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const auto kilobytes = static_cast<std::uint32_t>(std::stoul(text));
  for (const std::uint32_t known : kFloppyKilobytes) {
    if (known == kilobytes) return kilobytes;
  }
  return std::nullopt;
}

int Floppies(tools::Arguments& arguments, std::FILE* out, std::FILE* err) {
  FloppiesOptions options;
  // label starts with the default from the options, so storing it back below changes nothing when
  // --label is absent.
  std::string size, image, label = options.first_label;
  // Options come in any order here, up to the first argument without "--"; a repeated one keeps
  // its last value.
  while (!arguments.done() && arguments.Peek().starts_with("--")) {
    const std::string option = arguments.Take();
    const auto value = arguments.Value(option);
    std::string* target = tools::IsOption(option, "", "--size")    ? &size
                          : tools::IsOption(option, "", "--image") ? &image
                          : tools::IsOption(option, "", "--label") ? &label
                                                                   : nullptr;
    // Tested before the value, so an unknown option at the end of the line is called unknown and
    // not incomplete.
    if (target == nullptr) return Usage(err, "unknown option " + option);
    if (!value) return Usage(err, option + " needs a value");
    *target = *value;
  }
  const std::vector<std::string> rest = Rest(arguments);
  if (size.empty()) return Usage(err, "floppies needs --size");
  const std::optional<std::uint32_t> kilobytes = FloppySize(size);
  // A size outside the table is a failed operation with status 1; leaving --size out is a usage
  // error with status 2.
  if (!kilobytes) {
    return Report(tools::Status::Fail("--size " + size +
                                      " is not a floppy format: give 160k, 180k, 320k, 360k, 720k, 1200k, "
                                      "1440k or 2880k"),
                  err);
  }
  if (rest.size() < 2) return Usage(err, "floppies needs an output file and at least the script");
  options.kilobytes = *kilobytes;
  options.first_label = label;
  // An absent or empty --image leaves the path as FloppiesOptions initialised it.
  if (!image.empty()) options.image_path = image;
  options.output_path = rest[0];
  for (std::size_t i = 1; i < rest.size(); ++i) options.inputs.push_back(ParseInput(rest[i]));
  std::vector<FloppyImage> written;
  // Nothing is listed on failure: the listing starts once CreateFloppies has succeeded.
  if (const int status = Report(CreateFloppies(options, written), err); status != 0) return status;
  for (const FloppyImage& disk : written) {
    std::string names;
    for (const std::string& name : disk.names) names += " " + name;
    // The label is padded to 11 columns, the longest DOS volume label, and each name brings its
    // own leading space.
    std::fprintf(out, "%s  %-11s%s\n", disk.path.string().c_str(), disk.label.c_str(),
                 tools::Escaped(names).c_str());
  }
  return 0;
}

int Extract(tools::Arguments& arguments, std::FILE* out, std::FILE* err) {
  ExtractOptions options;
  std::string into = ".";
  if (!TakeLeadingOption(arguments, "--into", into)) return Usage(err, "--into needs a folder");
  const std::vector<std::string> rest = Rest(arguments);
  if (rest.empty()) return Usage(err, "extract needs a distribution file");
  options.into_directory = into;
  options.distribution_path = rest[0];
  // With no further operands names stays empty, which asks for all entries.
  options.names.assign(rest.begin() + 1, rest.end());
  const auto progress = ProgressFor(err);
  return Report(ExtractDistribution(options, *progress, out), err);
}

}  // namespace

int RunMkdist(const std::vector<std::string>& args, const std::string& default_image, std::FILE* out,
              std::FILE* err) {
  tools::Arguments arguments(args);
  if (arguments.done()) return Usage(err, "no command given");
  const std::string command = arguments.Take();
  if (command == "--help" || command == "-h" || command == "help") {
    // Requested help goes to out with status 0; Usage sends the same text to err.
    std::fputs(kUsageText, out);
    return 0;
  }
  if (command == "create") return Create(arguments, default_image, err);
  if (command == "extract") return Extract(arguments, out, err);
  if (command == "floppies") return Floppies(arguments, out, err);
  if (command == "list") {
    const std::vector<std::string> rest = Rest(arguments);
    if (rest.size() != 1) return Usage(err, "list needs one distribution file");
    return Report(ListDistribution(rest[0], out), err);
  }
  return Usage(err, "unknown command " + command);
}

}  // namespace mkdist
