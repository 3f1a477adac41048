/*
 * Checks ParseHostOptions, which splits a command line into options for the host and arguments for
 * the DOS program, and HostOptionsUsage, which prints the help. Valid command lines are compared
 * with a complete HostOptions value, so a field set by mistake also fails. Faulty ones are
 * compared with the exact error text.
 */
#include "platform/machine/host_options.h"

#include <gtest/gtest.h>

namespace platform::machine {
namespace {

// Labels a failing case with its command line; an empty list gives an empty label.
std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

TEST(HostOptions, OptionsComeFirstAndTheRestBelongsToTheProgram) {
  using Kind = DriveOption::Kind;
  struct Case {
    std::vector<std::string> args;
    HostOptions expected;
  };
  // Starts from default options and applies the given change, so each case names just the fields
  // that differ and the comparison still covers the rest.
  const auto with = [](auto change) {
    HostOptions options;
    change(options);
    return options;
  };
  const Case kCases[] = {
      {{}, {}},
      {{"-A", "X.CFG"}, with([](HostOptions& o) {
         // A single dash does not mark a host option, so -A already belongs to the program.
         o.dos_arguments = {"-A", "X.CFG"};
       })},
      {{"--keys", "k.txt", "--screens=s.txt", "--screens-attrs"}, with([](HostOptions& o) {
         o.keys = "k.txt";
         o.screens = "s.txt";
         o.screens_attrs = true;
       })},
      {{"--profile", "m.toml", "--set", "video.adapter=ega", "--set=cpu.processor=286"},
       with([](HostOptions& o) {
         // The option name ends at the first '=' and the key at the next one:
         // --set=cpu.processor=286 gives the key cpu.processor and the value 286.
         o.profile = "m.toml";
         o.sets = {{"video.adapter", "ega"}, {"cpu.processor", "286"}};
       })},
      {{"--drive", "a=d1", "--label", "A=DISK 1", "--drive", "A:=d2", "--read-only", "a:", "--read-only=C"},
       with([](HostOptions& o) {
         // Disks and labels share one list in command-line order, which keeps the label between
         // the two disks of drive A. Letters become upper case and a colon after them is dropped.
         o.drive_options = {
             {Kind::kDisk, 'A', "d1"}, {Kind::kLabel, 'A', "DISK 1"}, {Kind::kDisk, 'A', "d2"}};
         o.read_only = {'A', 'C'};
       })},
      {{"--set", "environment.PATH=C:\\DOS;C:\\BIN"}, with([](HostOptions& o) {
         o.sets = {{"environment.PATH", "C:\\DOS;C:\\BIN"}};
       })},
      {{"--label", "A="}, with([](HostOptions& o) {
         // An empty label is accepted, whereas an empty value for --keys is an error in the next
         // test.
         o.drive_options = {{Kind::kLabel, 'A', ""}};
       })},
      {{"--program", "A:\\SETUP.EXE", "--", "--keys", "x"}, with([](HostOptions& o) {
         o.program = "A:\\SETUP.EXE";
         // The first -- ends the host options and is not passed on itself, so --keys here reaches
         // the program.
         o.dos_arguments = {"--keys", "x"};
       })},
      {{"--keys", "k", "SUB\\X.CFG", "--screens", "s"}, with([](HostOptions& o) {
         o.keys = "k";
         // The first word that is not an option ends the host options too, so --screens after it
         // is not parsed.
         o.dos_arguments = {"SUB\\X.CFG", "--screens", "s"};
       })},
      {{"--help"}, with([](HostOptions& o) { o.help = true; })},
      {{"-", "--"}, with([](HostOptions& o) {
         // The lone - has already started the program's arguments, so the -- after it is kept.
         o.dos_arguments = {"-", "--"};
       })},
  };
  for (const Case& c : kCases) {
    const HostOptionsResult result = ParseHostOptions(c.args);
    EXPECT_EQ(result.error, "") << Joined(c.args);
    EXPECT_TRUE(result.options == c.expected) << Joined(c.args);
  }
}

// Options with a single value may not be repeated, even when one use has the form --profile=b and
// the other does not. Messages about a malformed value quote it as it was typed.
TEST(HostOptions, BadOptionsSayWhatIsWrong) {
  static const struct {
    std::vector<std::string> args;
    const char* error;
  } kCases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--keys"}, "--keys needs a value"},
      {{"--keys="}, "--keys needs a value"},
      {{"--keys", "a", "--keys", "b"}, "--keys is given twice"},
      {{"--profile", "a", "--profile=b"}, "--profile is given twice"},
      {{"--drive", "C"}, "--drive needs X=DIR, not 'C'"},
      {{"--drive", "C="}, "--drive needs X=DIR, not 'C='"},
      {{"--drive", "CD=x"}, "--drive needs X=DIR, not 'CD=x'"},
      {{"--drive", "1=x"}, "--drive needs X=DIR, not '1=x'"},
      {{"--label", "DISK1"}, "--label needs X=TEXT, not 'DISK1'"},
      {{"--read-only", "CD"}, "--read-only needs a drive letter, not 'CD'"},
      {{"--set", "novalue"}, "--set needs KEY=VALUE, not 'novalue'"},
      {{"--set", "=x"}, "--set needs KEY=VALUE, not '=x'"},
      {{"--screens-attrs=yes"}, "--screens-attrs takes no value"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ParseHostOptions(c.args).error, c.error) << Joined(c.args);
}

TEST(HostOptions, UsageNamesEveryOption) {
  const std::string usage = HostOptionsUsage("install");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(usage.rfind("usage: install [HOST OPTIONS]", 0), 0u) << usage;
  for (const char* option : {"--profile", "--set", "--drive", "--label", "--read-only", "--program", "--keys",
                             "--screens", "--screens-attrs", "--help"}) {
    // The blank after the name matters: without it, the line for --screens-attrs would also
    // satisfy the search for --screens.
    EXPECT_NE(usage.find(std::string("  ") + option + " "), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace platform::machine
