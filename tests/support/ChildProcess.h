#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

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
