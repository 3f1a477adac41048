#pragma once

// The variables a script text may hold between dollar signs ($DEFAULTDIR$, $ASK1$ ...), replaced
// by their current values when the text is used.

#include <cstddef>
#include <string>

namespace install {

struct ScriptRun;

// A text that is rewritten holds at most this many characters.
inline constexpr std::size_t kSubstitutedTextChars = 120;

// Replaces, in the fixed order $SOURCEDIR$, $DEFAULTDIR$, $DIR2$, $DIR3$, $LOCATEDIR$, $ASK1$ to
// $ASK5$, $SYSTEM$, $SYS2$, $SYS3$, $LEFT$, $RIGHT$, $SEARCH$, $SOURCEDRIVE$, $DEFAULTDRIVE$,
// $LOCATEDRIVE$, every occurrence of each variable (found ignoring case) by its value; a value
// never set is empty. A replacement that would make the text longer than kSubstitutedTextChars
// ends the program with the fatal message "Cannot substitute <name> -- line too long".
void SubstituteVariables(ScriptRun& run, std::string& text);

}  // namespace install
