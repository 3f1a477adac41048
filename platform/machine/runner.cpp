/*
 * Turns a host command line into one run of a DOS program and returns the exit status. Run parses
 * the options, builds the machine setup, creates the folders it asks for, converts the arguments
 * to CP437 and picks the headless or the terminal path. Both paths construct a Machine, attach a
 * front end, pass through RunProgram and detach the front end again. Bad options, unreadable
 * scripts and an unavailable terminal are reported before a Machine exists, so a refused run never
 * starts the program.
 */
#include "platform/machine/runner.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "platform/dos/code_page.h"
#include "platform/exit.h"
#include "platform/frontend/headless_front_end.h"
#include "platform/frontend/key_script.h"
#include "platform/frontend/terminal.h"
#include "platform/frontend/terminal_front_end.h"
#include "platform/frontend/text_words.h"
#include "platform/machine/host_options.h"
#include "platform/machine/machine_setup.h"

namespace platform {

namespace {

constexpr int kBadOptionsStatus = 2;
// The emulation itself failed (a fault of this program, not of the DOS program).
constexpr int kInternalErrorStatus = 70;

// Follows the kernel's link to the running binary, so the result does not depend on how the
// command was typed. Returns an empty string when the link cannot be read.
std::string RunningExecutable() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

// Reaching the end of the input is not a failure, so empty input gives an empty string. Only a
// stream gone bad gives nullopt, which lets callers tell an empty key script from an unreadable
// one.
std::optional<std::string> ReadWhole(std::istream& in) {
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// The program's status, however it ended; internal_error tells of a failure of the emulation. The
// CMOS image is written back however the program ended, as the chip keeps its RAM across a reset.
int RunProgram(Machine& machine, const DosProgram& program, const std::vector<std::string>& argv,
               std::string& internal_error) {
  // Starts as the internal error status because a std::exception leaves the assignment below
  // undone; a normal return or ProgramExit replaces it.
  int status = kInternalErrorStatus;
  try {
    status = program(machine, argv);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (const std::exception& error) {
    internal_error = error.what();
  }
  // Runs after the catch blocks so that an exit by exception saves the image too. A failed save
  // overrides even a status of 0 and replaces an earlier error message.
  if (std::string error = machine.SaveCmosImage(); !error.empty()) {
    internal_error = error;
    status = kInternalErrorStatus;
  }
  return status;
}

class Runner {
 public:
  Runner(const ProgramInfo& info, const DosProgram& program) : info_(info), program_(program) {}

  int Run(const std::vector<std::string>& host_args) {
    const machine::HostOptionsResult parsed = machine::ParseHostOptions(host_args);
    if (!parsed.error.empty()) return BadOptions(parsed.error + "\nTry '" + info_.name + " --help'.");
    const machine::HostOptions& options = parsed.options;
    if (options.help) {
      std::cout << machine::HostOptionsUsage(info_.name);
      return 0;
    }
    const std::string executable = RunningExecutable();
    const machine::MachineSetupResult setup =
        machine::BuildMachineSetup(options, std::filesystem::path(executable).parent_path().string());
    if (!setup.error.empty()) return BadOptions(setup.error);
    // A folder that exists already is no error here, so repeated runs pass. The first one that
    // cannot be made ends the run.
    for (const std::string& folder : setup.setup.folders_to_create) {
      std::error_code error;
      std::filesystem::create_directories(folder, error);
      if (error) return BadOptions("cannot create the folder " + folder + ": " + error.message());
    }
    // The host's arguments are UTF-8; the DOS program reads CP437.
    std::vector<std::string> argv;
    // Element 0 is the DOS path of the program, from --program or the default, and goes through
    // the same conversion as the arguments after it.
    std::vector<std::string> host_argv = {options.program.value_or(DefaultProgramPath(executable))};
    host_argv.insert(host_argv.end(), options.dos_arguments.begin(), options.dos_arguments.end());
    for (const std::string& argument : host_argv) {
      std::optional<std::string> dos_argument = dos::Utf8ToCp437(argument);
      if (!dos_argument)
        return BadOptions("the argument '" + argument + "' has a character that code page 437 lacks");
      argv.push_back(std::move(*dos_argument));
    }
    // --keys forces the headless path even when standard input is a terminal.
    const bool headless = options.keys.has_value() || ::isatty(STDIN_FILENO) == 0;
    return headless ? RunHeadless(options, setup.setup.config, argv)
                    : RunInTerminal(setup.setup.config, argv);
  }

 private:
  int BadOptions(const std::string& message) const {
    std::cerr << info_.name << ": " << message << "\n";
    return kBadOptionsStatus;
  }

  // With an empty default_dos_name, a binary at /opt/bin/install becomes A:\INSTALL; a given name
  // is used as it stands, without upper-casing.
  std::string DefaultProgramPath(const std::string& executable) const {
    const std::string name = info_.default_dos_name.empty()
                                 ? frontend::AsciiUpper(std::filesystem::path(executable).filename().string())
                                 : info_.default_dos_name;
    return "A:\\" + name;
  }

  int RunHeadless(const machine::HostOptions& options, const MachineConfig& config,
                  const std::vector<std::string>& argv) const {
    // Stays empty both when the file does not open and when reading it fails, so one check covers
    // both cases.
    std::optional<std::string> text;
    if (options.keys) {
      std::ifstream in(*options.keys, std::ios::binary);
      if (in) text = ReadWhole(in);
      if (!text)
        return BadOptions("cannot read the key script " + *options.keys + ": " + std::strerror(errno));
    } else {
      text = ReadWhole(std::cin);
      if (!text) return BadOptions("cannot read the key script from standard input");
    }
    // The script is parsed before the frames file is opened, because opening truncates: a script
    // with an error leaves earlier frames intact.
    frontend::KeyScript script = frontend::ParseKeyScript(*text);
    if (!script.error.empty()) {
      return BadOptions("key script " + options.keys.value_or("(standard input)") + ", " + script.error);
    }
    // Declared before the front end, which gets a pointer to it, so that the stream outlives that
    // user. It stays unopened without --screens, and the front end then gets a null pointer.
    std::ofstream frames;
    if (options.screens) {
      frames.open(*options.screens, std::ios::binary | std::ios::trunc);
      if (!frames)
        return BadOptions("cannot write the frames to " + *options.screens + ": " + std::strerror(errno));
    }
    Machine machine(config, time::TimeMode::kVirtual);
    frontend::HeadlessFrontEnd front_end(
        machine, std::move(script.items), options.screens ? &frames : nullptr,
        options.screens_attrs ? frontend::FrameAttributes::kWith : frontend::FrameAttributes::kWithout,
        std::cerr, options.screens.value_or(""));
    machine.SetFrontEnd(&front_end);
    std::string internal_error;
    const int status = RunProgram(machine, program_, argv, internal_error);
    // Called while the front end is still attached. The machine then drops its pointer, since the
    // front end, declared later, is destroyed before the machine.
    front_end.ProgramEnded(status);
    machine.SetFrontEnd(nullptr);
    if (!internal_error.empty()) std::cerr << info_.name << ": internal error: " << internal_error << "\n";
    if (front_end.script_exhausted()) std::cerr << "key script exhausted\n";
    return status;
  }

  int RunInTerminal(const MachineConfig& config, const std::vector<std::string>& argv) const {
    std::string error;
    // Opened before the machine is built, so a missing terminal is reported as a bad option with
    // status 2.
    std::unique_ptr<frontend::TerminalSession> session = frontend::TerminalSession::Open(error);
    if (!session) return BadOptions(error + "; use --keys FILE for a headless run");
    Machine machine(config, time::TimeMode::kReal);
    std::string internal_error;
    int status = 0;
    // Copied out of the block below, as the front end no longer exists when the messages are
    // printed.
    bool input_ended = false;
    {
      // Takes ownership of the session, so leaving this block ends both. Messages to standard
      // error wait until then; otherwise they would land on the screen still in use.
      frontend::TerminalFrontEnd front_end(machine, std::move(session));
      machine.SetFrontEnd(&front_end);
      status = RunProgram(machine, program_, argv, internal_error);
      front_end.ProgramEnded(status);
      input_ended = front_end.input_ended();
      machine.SetFrontEnd(nullptr);
    }  // the terminal is back, with what the program printed meanwhile
    if (!internal_error.empty()) std::cerr << info_.name << ": internal error: " << internal_error << "\n";
    if (input_ended) std::cerr << info_.name << ": the terminal's input ended\n";
    return status;
  }

  // References only: both objects must outlive the Runner, which RunDosProgram ensures by using a
  // temporary for a single call.
  const ProgramInfo& info_;
  const DosProgram& program_;
};

}  // namespace

// Drops the host's argv[0]; the program's own argv[0] is a DOS path made in Run.
int RunDosProgram(int argc, char** argv, const ProgramInfo& info, const DosProgram& program) {
  std::vector<std::string> host_args;
  for (int i = 1; i < argc; ++i) host_args.emplace_back(argv[i]);
  return RunDosProgram(host_args, info, program);
}

int RunDosProgram(const std::vector<std::string>& host_args, const ProgramInfo& info,
                  const DosProgram& program) {
  return Runner(info, program).Run(host_args);
}

}  // namespace platform
