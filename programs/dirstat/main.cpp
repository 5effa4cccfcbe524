// dirstat: the working directory, its resolved parent and the time stamps of four entries there,
// with the C library alone. It changes to the desktop directory first; where there is none, it
// reports the directory it was started in.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Prints the entry's modification time, when the entry exists. The status record and the stamp
// buffer are the caller's, used again for each entry; the stamp starts empty each time, and
// stays empty when the time has no local form.
void printTimestamp(const char* path, struct stat& status, char (&stamp)[64]) {
  if (stat(path, &status) != 0) return;
  std::memset(stamp, 0, sizeof stamp);
  if (const std::tm* local = std::localtime(&status.st_mtime)) {
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", local);
  }
  std::printf("path: %s\ttimestamp: %s\n", path, stamp);
}

}  // namespace

int main() {
  [[maybe_unused]] const int changed = chdir("/Users/ruvel/Desktop/");

  char cwd[1024] = {};
  [[maybe_unused]] const char* found = getcwd(cwd, sizeof cwd);
  std::printf(".: %s\n", cwd);

  if (char* parent = realpath("..", nullptr)) {
    std::printf("..: %s\n", parent);
    std::free(parent);
  }

  struct stat status {};
  char stamp[64] = {};
  printTimestamp(".", status, stamp);
  printTimestamp("..", status, stamp);
  printTimestamp("MyNotebook12.notebook", status, stamp);
  printTimestamp("...", status, stamp);
  // Output that could not all be written (a full disk, a closed standard output) is a failure,
  // said on standard error as the standard tools say it.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: write error: %s\n", program_invocation_short_name,
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
