#pragma once

// A piece of the test run in a child process that is killed with SIGKILL just before one of its
// host calls that change files, so that a test can look at what a crash at that moment leaves on
// the disk. The child is stepped from call to call with ptrace.

#include <cstddef>
#include <functional>

namespace test_support {

enum class SteppedEnd {
  kKilled,        // killed before its kill_at-th call that changes files
  kFinished,      // it made fewer such calls and ended by itself
  kNotTraceable,  // the host refuses ptrace (a sandbox, an old kernel); the run is not a test
};

// Runs body in a forked child (standard output and error to /dev/null), killed before its
// kill_at-th (1-based) call that writes, truncates, syncs, renames, deletes, creates or changes
// the metadata of a file or folder. killed_before, when given, gets the number of the host call
// it was killed before.
SteppedEnd RunKilledBeforeFileChange(const std::function<void()>& body, std::size_t kill_at,
                                     long* killed_before = nullptr);

}  // namespace test_support
