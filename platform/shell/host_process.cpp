/*
 * Runs a program directly with posix_spawnp and relays what it prints through two pipes. The pipes
 * and the list of descriptor actions must exist before the spawn; afterwards the parent drops its
 * write ends, drains both read ends into the sink, and only then waits for the child. Waiting
 * first could hang, because a child blocked on a full pipe never exits. Small owner classes
 * release the descriptors and actions on early returns too.
 */
#include "platform/shell/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace platform::shell {

namespace {

// Closes its descriptors when it goes, whatever path the run takes.
class Pipe {
 public:
  // Close-on-exec keeps the original descriptors out of the started program; the copies dup2 makes
  // on handles 1 and 2 lack that flag and survive. After a failure both are -1, so ok() is false
  // and nothing gets closed.
  Pipe() {
    if (pipe2(fds_.data(), O_CLOEXEC) != 0) fds_ = {-1, -1};
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  bool ok() const { return fds_[0] >= 0; }
  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }

 private:
  // Storing -1 makes a second close harmless: the destructor cannot hit a number reused since.
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  std::array<int, 2> fds_{};
};

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

int StatusOf(int wait_status) {
  // Exit code 3 gives 3; an end by signal 9 gives 137.
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return 1;
}

// Reads both pipes until the child has closed them, handing chunks to the sink as they come.
void StreamOutput(Pipe& out, Pipe& err, const OutputSink& sink) {
  std::array<pollfd, 2> fds{pollfd{out.read_end(), POLLIN, 0}, pollfd{err.read_end(), POLLIN, 0}};
  std::array<std::uint8_t, 4096> buffer{};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A hang-up also sets revents, so the read runs and its count of 0 marks the end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t count = read(fds[i].fd, buffer.data(), buffer.size());
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        fds[i].fd = -1;  // a negative descriptor is skipped by poll
        continue;
      }
      sink(i == 0 ? OutputStream::kStdOut : OutputStream::kStdErr,
           std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(count)));
    }
  }
}

}  // namespace

std::optional<int> RunHostCommand(const HostCommand& command, const OutputSink& sink) {
  if (command.argv.empty()) return std::nullopt;
  Pipe out;
  Pipe err;
  if (!out.ok() || !err.ok()) return std::nullopt;

  SpawnActions actions;
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), out.write_end(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), err.write_end(), STDERR_FILENO);
  if (!command.working_directory.empty()) {
    posix_spawn_file_actions_addchdir_np(actions.get(), command.working_directory.c_str());
  }

  std::vector<char*> argv;
  for (const std::string& arg : command.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ) != 0) return std::nullopt;
  // Only the child may hold the write ends, or the reads below would never see the end.
  out.CloseWrite();
  err.CloseWrite();
  StreamOutput(out, err, sink);

  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0) {
    // The program did start, so this failure is reported as status 1, not as none.
    if (errno != EINTR) return 1;
  }
  return StatusOf(wait_status);
}

}  // namespace platform::shell
