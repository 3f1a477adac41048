/*
 * Runs a program in a forked child and collects what it prints. RunChild and RunTool both pass
 * through Run and differ in how the program is looked up. The parent reads both pipes in one poll
 * loop, so a child that fills one of them is not blocked while the parent waits on the other. One
 * deadline, fixed after the fork, bounds that loop.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace test_support {
namespace {

enum class Lookup : bool { kPath, kSearchPath };

ChildResult Run(const std::vector<std::string>& argv, const std::string& working_folder,
                std::chrono::milliseconds timeout, Lookup lookup) {
  ChildResult result;
  if (argv.empty()) return result;
  int out_pipe[2];
  int err_pipe[2];
  // Close-on-exec keeps these descriptors out of the new program; the copies that dup2 makes as 1
  // and 2 do not carry the flag and stay open.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return result;
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return result;
  }
  // Built before the fork, so that the child allocates nothing between fork and exec. The pointers
  // borrow argv's strings, and exec needs the closing null.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    const int null_input = ::open("/dev/null", O_RDONLY);
    if (null_input < 0 || ::dup2(null_input, 0) < 0 || ::dup2(out_pipe[1], 1) < 0 ||
        ::dup2(err_pipe[1], 2) < 0)
      ::_exit(127);
    // The folder changes before exec, so a relative program path is resolved from working_folder.
    if (!working_folder.empty() && ::chdir(working_folder.c_str()) != 0) ::_exit(127);
    if (lookup == Lookup::kSearchPath) {
      ::execvp(args[0], args.data());
    } else {
      ::execv(args[0], args.data());
    }
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (child < 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  pollfd streams[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&result.out, &result.err};
  // End of file arrives once every write end is closed, which is why the parent closes its own two
  // above.
  int open_streams = 2;
  bool late = false;
  while (open_streams > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      late = true;
      break;
    }
    // A poll cut short by a signal starts again with the time left worked out afresh.
    if (::poll(streams, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(streams[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        ::close(streams[i].fd);
        // poll skips a negative descriptor and sets its revents to 0.
        streams[i].fd = -1;
        --open_streams;
      }
    }
  }
  for (const pollfd& stream : streams) {
    if (stream.fd >= 0) ::close(stream.fd);
  }
  if (late) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The status stays -1, but output read before the deadline is kept.
  if (late) return result;
  // A child ended by SIGKILL (9) gives 128 + 9 = 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const std::string& working_folder,
                     std::chrono::milliseconds timeout) {
  return Run(argv, working_folder, timeout, Lookup::kPath);
}

ChildResult RunTool(const std::vector<std::string>& argv, const std::string& working_folder,
                    std::chrono::milliseconds timeout) {
  return Run(argv, working_folder, timeout, Lookup::kSearchPath);
}

bool ToolInstalled(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path == nullptr ? "" : path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // Empty entries, as in "/bin::/usr/bin", are passed over.
    if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace test_support
