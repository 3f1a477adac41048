/*
 * Takes over the controlling terminal for one session and gives it back afterwards. Open saves the
 * modes, prepares memory files for standard output and error, installs the signal handlers and
 * enters the screen; the destructor leaves the screen before it removes the handlers and closes
 * the descriptors. EnterScreen and LeaveScreen do the switching for the session and for the
 * handlers, which find all they need in g_state. Handlers ask for a redraw through a flag that
 * TakeRedrawRequest collects.
 */
#include "platform/frontend/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace platform::frontend {

namespace {

constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?7l\x1b[?25l";
// Resets colours, cursor and line wrap before going back from the alternate screen to the main
// one.
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1049l";

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the signal handlers need to put the terminal back. Handlers can reach nothing else, so this
// one record is shared by the one open session and the handlers; they touch it only with
// async-signal-safe calls.
struct SessionState {
  int tty = -1;
  termios saved{};
  termios raw{};
  std::array<int, 2> held_fd = {-1, -1};   // standard output and error while the screen is up
  std::array<int, 2> saved_fd = {-1, -1};  // where they really go
  volatile std::sig_atomic_t screen_up = 0;
  volatile std::sig_atomic_t redraw = 0;
};
SessionState g_state;
std::atomic<bool> g_open{false};

// A write may take just part of the bytes, so the rest is sent in further rounds. A signal means
// another try; on other errors the rest is dropped.
void WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Index 0 is descriptor 1 and index 1 is descriptor 2. A negative held_fd marks a stream that is
// left alone.
void HoldOutput() {
  for (int i = 0; i < 2; ++i) {
    if (g_state.held_fd[i] >= 0) ::dup2(g_state.held_fd[i], i + 1);
  }
}

// Puts standard output and error back and shows what was held.
void ReleaseOutput() {
  for (int i = 0; i < 2; ++i) {
    if (g_state.held_fd[i] < 0) continue;
    ::dup2(g_state.saved_fd[i], i + 1);
    ::lseek(g_state.held_fd[i], 0, SEEK_SET);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(g_state.held_fd[i], buffer, sizeof buffer)) > 0) {
      WriteAll(i + 1, buffer, static_cast<std::size_t>(got));
    }
    // Emptied so that text already shown does not come out again when the screen next goes down.
    if (::ftruncate(g_state.held_fd[i], 0) != 0) continue;
    ::lseek(g_state.held_fd[i], 0, SEEK_SET);
  }
}

void EnterScreen() {
  ::tcsetattr(g_state.tty, TCSADRAIN, &g_state.raw);
  WriteAll(g_state.tty, kEnterScreen, sizeof kEnterScreen - 1);
  HoldOutput();
  g_state.screen_up = 1;
  // The alternate screen does not show what was drawn before, so the front end has to send
  // everything again.
  g_state.redraw = 1;
}

// Does nothing when the screen is already down, so the destructor and the handlers can both call
// it. Held output is released last: by then the main screen is back and the saved modes treat its
// line ends as usual.
void LeaveScreen() {
  if (g_state.screen_up == 0) return;
  g_state.screen_up = 0;
  WriteAll(g_state.tty, kLeaveScreen, sizeof kLeaveScreen - 1);
  ::tcsetattr(g_state.tty, TCSADRAIN, &g_state.saved);
  ReleaseOutput();
}

void SetHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal, &action, nullptr);
}

// The terminal goes back, then the signal does what it would have done (the handler is reset).
void OnEndingSignal(int signal) {
  // The signal raised next stays blocked until this handler returns, and then meets the default
  // action that SA_RESETHAND has restored.
  LeaveScreen();
  ::raise(signal);
}

void OnSuspend(int) {
  // The handler may interrupt code that is about to test errno, so its value is put back at the
  // end.
  const int saved_errno = errno;
  LeaveScreen();
  // With the handler still in place, raising the signal would come back here instead of stopping
  // the process. It must also be unblocked, because a signal is blocked while its own handler
  // runs.
  SetHandler(SIGTSTP, SIG_DFL, 0);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  SetHandler(SIGTSTP, OnSuspend, SA_RESTART);
  EnterScreen();
  errno = saved_errno;
}

void OnContinue(int) {
  // A stop that did not pass through OnSuspend may have left the shell's terminal modes behind.
  if (g_state.screen_up != 0) ::tcsetattr(g_state.tty, TCSADRAIN, &g_state.raw);
  g_state.redraw = 1;
}

void OnResize(int) {
  g_state.redraw = 1;
}

void InstallHandlers() {
  for (const int signal : kEndingSignals) SetHandler(signal, OnEndingSignal, SA_RESETHAND);
  for (const int signal : kCrashSignals) SetHandler(signal, OnEndingSignal, SA_RESETHAND);
  SetHandler(SIGTSTP, OnSuspend, SA_RESTART);
  SetHandler(SIGCONT, OnContinue, SA_RESTART);
  SetHandler(SIGWINCH, OnResize, 0);  // no restart: a waiting read returns and the screen redraws
}

void RemoveHandlers() {
  for (const int signal : kEndingSignals) SetHandler(signal, SIG_DFL, 0);
  for (const int signal : kCrashSignals) SetHandler(signal, SIG_DFL, 0);
  for (const int signal : {SIGTSTP, SIGCONT, SIGWINCH}) SetHandler(signal, SIG_DFL, 0);
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::Open(std::string& error) {
  // The exchange tests and claims in one step, so two callers cannot both get g_state. A failed
  // open and the destructor give the claim back.
  if (g_open.exchange(true)) {
    error = "the terminal is already in use";
    return nullptr;
  }
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0 || ::tcgetattr(tty, &g_state.saved) != 0) {
    error = std::string("no terminal to show the screen on (") + std::strerror(errno) + ")";
    if (tty >= 0) ::close(tty);
    g_open = false;
    return nullptr;
  }
  g_state.tty = tty;
  g_state.raw = g_state.saved;
  // Without ICRNL, Enter arrives as a carriage return, and without IXON, Ctrl-S and Ctrl-Q arrive
  // as input instead of stopping the output.
  g_state.raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  g_state.raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  g_state.raw.c_cflag |= CS8;
  g_state.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  // A read returns as soon as one byte is there; the time limit comes from poll in Read.
  g_state.raw.c_cc[VMIN] = 1;
  g_state.raw.c_cc[VTIME] = 0;
  // Text still in the stdio buffers belongs before the screen, so it goes out while the
  // descriptors still lead to their real targets.
  std::fflush(stdout);
  std::fflush(stderr);
  for (int i = 0; i < 2; ++i) {
    g_state.held_fd[i] = g_state.saved_fd[i] = -1;
    if (::isatty(i + 1) == 0) continue;  // a file or a pipe gets its output at once
    g_state.saved_fd[i] = ::fcntl(i + 1, F_DUPFD_CLOEXEC, 3);
    g_state.held_fd[i] = ::memfd_create(i == 0 ? "held-stdout" : "held-stderr", MFD_CLOEXEC);
    if (g_state.saved_fd[i] < 0 || g_state.held_fd[i] < 0) g_state.held_fd[i] = -1;
  }
  // The handlers come first, so that a signal arriving once the screen is up finds them ready to
  // restore the terminal.
  InstallHandlers();
  EnterScreen();
  return std::unique_ptr<TerminalSession>(new TerminalSession());
}

TerminalSession::~TerminalSession() {
  // Flushed while the output is still held, so that LeaveScreen shows this text too, after the
  // screen has gone.
  std::fflush(stdout);
  std::fflush(stderr);
  LeaveScreen();
  RemoveHandlers();
  for (int i = 0; i < 2; ++i) {
    if (g_state.held_fd[i] >= 0) ::close(g_state.held_fd[i]);
    if (g_state.saved_fd[i] >= 0) ::close(g_state.saved_fd[i]);
    g_state.held_fd[i] = g_state.saved_fd[i] = -1;
  }
  ::close(g_state.tty);
  g_state.tty = -1;
  g_open = false;
}

void TerminalSession::Write(std::string_view bytes) {
  WriteAll(g_state.tty, bytes.data(), bytes.size());
}

std::string TerminalSession::Read(int timeout_ms) {
  pollfd input{g_state.tty, POLLIN, 0};
  const int ready = ::poll(&input, 1, timeout_ms < 0 ? -1 : timeout_ms);
  if (ready <= 0) return {};
  char buffer[4096];
  const ssize_t got = ::read(g_state.tty, buffer, sizeof buffer);
  if (got > 0) return std::string(buffer, static_cast<std::size_t>(got));
  // Zero bytes mean the end of the input. EINTR and EAGAIN pass, but another error, such as the
  // one after a hangup, counts as the end as well.
  if (got == 0 || (errno != EINTR && errno != EAGAIN)) input_ended_ = true;
  return {};
}

TerminalSession::Size TerminalSession::size() const {
  winsize window{};
  if (::ioctl(g_state.tty, TIOCGWINSZ, &window) != 0) return {80, 25};
  return {window.ws_col, window.ws_row};
}

bool TerminalSession::TakeRedrawRequest() {
  if (g_state.redraw == 0) return false;
  // Cleared before the caller draws, so a resize during that drawing leaves a new request.
  g_state.redraw = 0;
  return true;
}

}  // namespace platform::frontend
