#pragma once

#include <grp.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <new>

// Makes this process one that the file system's permissions bind: the user nobody (65534) when
// it runs as root, who may go anywhere, else it stays the test's own user. False when it could
// not give up root. Only for a child process.
inline bool giveUpPrivileges() {
  constexpr uid_t nobody = 65534;
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0 && geteuid() != 0;
}

// Runs the body in a forked child process and gives its exit status: the body's result (0 to
// 125), or 128 + n when signal n ended it. The child shares the test's files and working
// directory as they were at the fork, and leaves without running any exit handlers.
inline int exitStatusOfChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int status = body();
    std::fflush(nullptr);
    _exit(status);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return 127;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The same in a child that has given up its privileges; 126: it could not give up root.
inline int exitStatusWithoutPrivileges(const std::function<int()>& body) {
  return exitStatusOfChild([&] { return giveUpPrivileges() ? body() : 126; });
}

// Lets this process's address space grow by at most `headroom` bytes past what it holds now, so
// that an allocation beyond that fails; false when the limit could not be set. The limit is
// relative so that the large mappings a sanitizer reserves at start do not count against it.
// Only for a child process.
inline bool limitAddressSpaceGrowth(rlim_t headroom) {
  rlim_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
  const rlimit addressSpace{limit, limit};
  return pages != 0 && setrlimit(RLIMIT_AS, &addressSpace) == 0;
}

// The same in a child whose address space may grow by at most `headroom` bytes past what it
// holds at the fork. An allocation through operator new that does not fit ends the child with
// SIGKILL (exit status 137), as the kernel ends a process that outgrows its memory limit, instead
// of throwing a std::bad_alloc that the body might catch (under AddressSanitizer, its report ends
// the child instead); 124: the limit could not be set.
inline int exitStatusWithinMemory(rlim_t headroom, const std::function<int()>& body) {
  return exitStatusOfChild([&] {
    if (!limitAddressSpaceGrowth(headroom)) return 124;
    std::set_new_handler([] { std::raise(SIGKILL); });
    return body();
  });
}
