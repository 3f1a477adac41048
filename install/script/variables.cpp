/*
 * Replaces the dollar-sign variables in a text by the values the run holds at that moment.
 * SubstituteVariables takes a fresh table from the start-up state, the settings and the condition
 * results on each call that finds a dollar sign, then works through it in table order, rewriting
 * the text in place.
 */
#include "install/script/variables.h"

#include <array>
#include <string_view>

#include "install/script/script_run.h"
#include "install/script/tokens.h"
#include "install/ui/exits.h"

namespace install {

namespace {

// An unset drive must give an empty text; a string made from '\0' would put a zero byte into the
// result.
std::string DriveText(char drive) {
  return drive == '\0' ? std::string() : std::string(1, drive);
}

struct Variable {
  std::string_view name;
  std::string value;
};

// The order of the rows is the order of replacement, and the values are copies.
std::array<Variable, 19> Variables(const ScriptRun& run) {
  const StartupState& startup = run.startup;
  const InstallSettings& settings = run.settings;
  const ConditionResults& results = run.script.results;
  return {{
      {"$SOURCEDIR$", startup.source_directory},
      {"$DEFAULTDIR$", settings.default_dir.directory},
      {"$DIR2$", settings.dir2.directory},
      {"$DIR3$", settings.dir3.directory},
      {"$LOCATEDIR$", results.locate_dir},
      {"$ASK1$", settings.asks[0].answer},
      {"$ASK2$", settings.asks[1].answer},
      {"$ASK3$", settings.asks[2].answer},
      {"$ASK4$", settings.asks[3].answer},
      {"$ASK5$", settings.asks[4].answer},
      {"$SYSTEM$", startup.system_texts[0]},
      {"$SYS2$", startup.system_texts[1]},
      {"$SYS3$", startup.system_texts[2]},
      {"$LEFT$", results.search_left},
      {"$RIGHT$", results.search_right},
      {"$SEARCH$", results.search_line},
      {"$SOURCEDRIVE$", DriveText(startup.source_drive)},
      {"$DEFAULTDRIVE$", DriveText(startup.destination_drive)},
      {"$LOCATEDRIVE$", results.locate_drive},
  }};
}

}  // namespace

void SubstituteVariables(ScriptRun& run, std::string& text) {
  // Every name starts with '$': most texts (a file name of every FILE line) hold none.
  if (text.find('$') == std::string::npos) return;
  // A value may bring in another variable, which is replaced only if it comes later in the table:
  // an $ASK1$ answer holding $SYSTEM$ is expanded, one holding $DIR2$ is not.
  for (const Variable& variable : Variables(run)) {
    std::size_t from = 0;
    while (true) {
      // The search runs on an upper-cased copy, but its positions are used on text itself, so both
      // must have the same length.
      const std::size_t found = ToUpper(text).find(variable.name, from);
      if (found == std::string::npos) break;
      // Tests the length before replacing: 115 characters with $DIR2$ (6) and a value of 12 would
      // become 121, one too many.
      if (text.size() - variable.name.size() + variable.value.size() > kSubstitutedTextChars) {
        FatalExit(run.screen, "Cannot substitute " + std::string(variable.name) + " -- line too long");
      }
      text.replace(found, variable.name.size(), variable.value);
      // A value holding the variable's own name is not replaced again.
      from = found + variable.value.size();
    }
  }
}

}  // namespace install
