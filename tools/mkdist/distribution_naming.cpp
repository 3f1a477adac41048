/*
 * Predicts whether the install program will find its script, by comparing the name derived from
 * the output with the entry names, upper-cased on both sides. For "setup.exe" that is SETUP.CFG,
 * so an input "setup.cfg" gives no warning.
 */
#include "tools/mkdist/distribution_naming.h"

#include "platform/dos/host_files.h"

namespace mkdist {

namespace host = platform::dos::host;

std::string GivenEntryName(const InputFile& input) {
  return input.entry_name.empty() ? input.host_path.filename().string() : input.entry_name;
}

std::vector<std::string> NamingWarnings(const CreateOptions& options) {
  const std::string output = options.output_path.filename().string();
  // Without a valid 8.3 name no script name is derived, so this warning stands alone.
  if (!host::IsValidShortName(output)) {
    return {"the distribution's name \"" + output +
            "\" is not a DOS 8.3 name: install started from it cannot find its script"};
  }
  const std::string base = host::ToUpperDos(output.substr(0, output.find('.')));
  const std::string script = base + ".CFG";
  for (const InputFile& input : options.inputs) {
    if (host::ToUpperDos(GivenEntryName(input)) == script) return {};
  }
  return {"no entry is named " + script + ": install started as " + host::ToUpperDos(output) +
          " looks for its script under that name (name the output after the script, or give " + script +
          "=FILE)"};
}

}  // namespace mkdist
