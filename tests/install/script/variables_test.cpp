/*
 * Checks how $NAME$ variables in script text are replaced by values from the installer's state.
 * The fixture fills in that state before each test, and a test may change single values before it
 * substitutes. Besides plain lookups, the tests fix the order in which variables are handled and
 * the length limit, where an overflow prints a message and ends the program.
 */
#include "install/script/variables.h"

#include <gtest/gtest.h>

#include "tests/install/script/script_fixture.h"

namespace install_test {
namespace {

class VariablesTest : public ScriptTest {
 protected:
  // The destination drive, the third directory and the left and right texts are not set here, and
  // the tests rely on those variables coming out empty.
  VariablesTest() {
    install::Installer& run = installer();
    run.startup.source_directory = "A:\\DISK1";
    run.startup.source_drive = 'A';
    run.startup.system_texts = {"NET", "", ""};
    run.settings.default_dir.directory = "C:\\APP";
    run.settings.dir2.directory = "D:\\DATA";
    // Answers are stored from index 0, so this one is $ASK1$ and asks[2] is $ASK3$.
    run.settings.asks[0].answer = "Jane";
    run.script.results.locate_dir = "C:\\DOS";
    run.script.results.locate_drive = "C";
    run.script.results.search_line = "12";
  }

  // Substitution edits the string in place; taking it by value lets tests pass literals and
  // compare the result.
  std::string Substituted(std::string text) {
    install::SubstituteVariables(installer().script_run, text);
    return text;
  }
};

// A known variable without a value disappears, while an unknown name or a missing closing "$"
// leaves the text untouched.
TEST_F(VariablesTest, ReplacesEveryVariable) {
  struct Case {
    std::string text;
    std::string result;
  };
  static const Case kCases[] = {
      {"$defaultdir$\\readme.txt", "C:\\APP\\readme.txt"},  // found in lower case; the rest keeps its case
      {"$ASK1$ and $ask1$", "Jane and Jane"},
      {"[$SYS2$]", "[]"},
      {"$SYSTEM$", "NET"},
      {"$SOURCEDIR$\\X", "A:\\DISK1\\X"},
      {"$SOURCEDRIVE$: $DEFAULTDRIVE$.", "A: ."},  // no destination chosen yet
      {"$LOCATEDIR$ on $LOCATEDRIVE$", "C:\\DOS on C"},
      {"line $SEARCH$", "line 12"},
      {"$LEFT$|$RIGHT$", "|"},
      {"$DIR2$;$DIR3$", "D:\\DATA;"},
      {"$UNKNOWN$", "$UNKNOWN$"},
      {"$DEFAULTDIR", "$DEFAULTDIR"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Substituted(c.text), c.result) << c.text;
  }
}

// Each variable has its turn in a fixed order, so changing that order would change what nested
// values expand to.
TEST_F(VariablesTest, LaterVariablesInValuesAreReplacedEarlierOnesAreNot) {
  // $DIR2$ comes after $DEFAULTDIR$ in the order, $SOURCEDIR$ before it.
  settings().default_dir.directory = "$DIR2$+$SOURCEDIR$";
  EXPECT_EQ(Substituted("$DEFAULTDIR$"), "D:\\DATA+$SOURCEDIR$");
  // A value holding its own variable is not replaced again.
  settings().asks[0].answer = "$ASK1$!";
  EXPECT_EQ(Substituted("$ASK1$ $ASK1$"), "$ASK1$! $ASK1$!");
}

TEST_F(VariablesTest, DestinationDriveOnceChosen) {
  installer().startup.destination_drive = 'E';
  EXPECT_EQ(Substituted("$DEFAULTDRIVE$:\\"), "E:\\");
}

// 100 + 20 is exactly the limit of 120. The limit applies only when something is replaced, hence
// the 150 characters that pass unchanged.
TEST_F(VariablesTest, TextsUpTo120CharactersAreFine) {
  settings().default_dir.directory = std::string(100, 'D');
  const std::string text = "$DEFAULTDIR$" + std::string(20, 'x');
  EXPECT_EQ(Substituted(text), std::string(100, 'D') + std::string(20, 'x'));
  // A long text without variables is left as it is.
  EXPECT_EQ(Substituted(std::string(150, 'y')), std::string(150, 'y'));
}

// The result counts, not the input: 28 + 100 = 128 characters is over the limit.
TEST_F(VariablesTest, OverflowEndsTheProgram) {
  settings().default_dir.directory = std::string(100, 'D');
  std::string text = std::string(28, 'x') + "$DEFAULTDIR$";  // 40 characters
  EXPECT_EQ(PrintedExit([&] { install::SubstituteVariables(installer().script_run, text); }),
            "\nCannot substitute $DEFAULTDIR$ -- line too long\n");
}

// $ASK1$ becomes "Jane" and leaves 18 characters. The first $ASK3$ brings that to 72, and the
// second would make 126, so the message must name $ASK3$.
TEST_F(VariablesTest, OverflowNamesTheVariableThatOverflowed) {
  settings().asks[2].answer = std::string(60, 'a');
  std::string text = "$ASK1$ $ASK3$ $ASK3$";
  EXPECT_EQ(PrintedExit([&] { install::SubstituteVariables(installer().script_run, text); }),
            "\nCannot substitute $ASK3$ -- line too long\n");
}

}  // namespace
}  // namespace install_test
