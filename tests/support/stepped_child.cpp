/*
 * Forks a child that asks to be traced and stops itself, then lets it run from one system call
 * stop to the next. The parent counts the entries into calls listed in kFileChanges and sends
 * SIGKILL at the chosen one, before the kernel carries it out. Each path out after a successful
 * fork reaps the child or has already seen it end.
 */
#include "tests/support/stepped_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace test_support {
namespace {

constexpr int kNotTraceableStatus = 97;

// Calls are matched by number alone, so an openat that just reads and every close count too. Some
// architectures, such as arm64, lack the older calls in the conditional part.
constexpr auto kFileChanges = std::to_array<long>({
    SYS_write,    SYS_pwrite64, SYS_writev,    SYS_pwritev,   SYS_ftruncate, SYS_fsync,   SYS_fdatasync,
    SYS_openat,   SYS_close,    SYS_renameat,  SYS_renameat2, SYS_unlinkat,  SYS_mkdirat, SYS_fchmod,
    SYS_fchmodat, SYS_setxattr, SYS_lsetxattr, SYS_fsetxattr, SYS_utimensat, SYS_linkat,
#ifdef SYS_rename
    SYS_rename,   SYS_unlink,   SYS_mkdir,     SYS_open,      SYS_creat,     SYS_chmod,   SYS_truncate,
    SYS_link,
#endif
});

bool ChangesFiles(long number) {
  return std::find(kFileChanges.begin(), kFileChanges.end(), number) != kFileChanges.end();
}

[[noreturn]] void RunChild(const std::function<void()>& body) {
  // Done before tracing starts, so this open is not counted.
  const int null_output = open("/dev/null", O_WRONLY);
  if (null_output >= 0) {
    dup2(null_output, 1);
    dup2(null_output, 2);
  }
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kNotTraceableStatus);
  // Holds the child until the parent has set its options; otherwise the body could change files
  // uncounted.
  raise(SIGSTOP);
  body();
  // _exit skips the exit handlers and the stdio buffers inherited from the test process.
  _exit(0);
}

}  // namespace

SteppedEnd RunKilledBeforeFileChange(const std::function<void()>& body, std::size_t kill_at,
                                     long* killed_before) {
  const pid_t child = fork();
  if (child == 0) RunChild(body);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return SteppedEnd::kNotTraceable;
  // An exit before the first stop means that PTRACE_TRACEME was refused.
  if (WIFEXITED(status)) return SteppedEnd::kNotTraceable;
  // TRACESYSGOOD marks system call stops with bit 0x80, and EXITKILL ends the child if the test
  // process dies.
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  std::size_t changes = 0;
  long signal_to_pass = 0;  // a signal that stopped the child goes on to it
  for (;;) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): ptrace takes the signal in its data argument
    if (ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(signal_to_pass)) != 0) break;
    signal_to_pass = 0;
    if (waitpid(child, &status, 0) != child) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) return SteppedEnd::kFinished;
    if (!WIFSTOPPED(status)) continue;
    // A system call stop reads as 5 | 0x80 = 133; a plain SIGTRAP or another signal is handed on
    // to the child.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal_to_pass = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) {
      // A kernel older than the call cannot tell which call the child makes.
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return SteppedEnd::kNotTraceable;
    }
    // A call stops the child on entry and again on exit; counting entries avoids counting it
    // twice.
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY || !ChangesFiles(static_cast<long>(info.entry.nr))) continue;
    // With kill_at 3, two counted calls have run and the third has not. A kill_at of 0 matches
    // nothing, so the body runs to its end.
    if (++changes == kill_at) {
      if (killed_before != nullptr) *killed_before = static_cast<long>(info.entry.nr);
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return SteppedEnd::kKilled;
    }
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return SteppedEnd::kFinished;
}

}  // namespace test_support
