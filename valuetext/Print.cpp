#include "valuetext/Print.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace valuetext::internal {

namespace {

// The reason the first write to standard output failed, 0 while none has.
int firstWriteError = 0;

// Makes a program whose output could not all be written say so and fail, as the standard
// command-line tools do ("Zelvor04: write error: No space left on device", exit status 1),
// instead of ending as if it had succeeded. Constructed before, and so destroyed after, every
// other static object, so it sees the last line any destructor prints.
class StandardOutputCheck {
 public:
  StandardOutputCheck() {
    stdoutWasClosed_ = fcntl(STDOUT_FILENO, F_GETFD) < 0;
    // A closed standard stream is held open on /dev/null, so that no file the program opens
    // takes its number and receives what was meant for the stream.
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
      if (fcntl(stream, F_GETFD) < 0)
        open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
  }
  StandardOutputCheck(const StandardOutputCheck&) = delete;
  StandardOutputCheck& operator=(const StandardOutputCheck&) = delete;

  ~StandardOutputCheck() {
    int error = stdoutWasClosed_ ? EBADF : 0;
    if (error == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
      error = firstWriteError != 0 ? firstWriteError : errno;
    }
    if (error == 0) return;
    std::fprintf(stderr, "%s: write error: %s\n", program_invocation_short_name,
                 std::strerror(error));
    std::_Exit(EXIT_FAILURE);
  }

 private:
  bool stdoutWasClosed_ = false;
};

__attribute__((init_priority(101))) StandardOutputCheck standardOutputCheck;

}  // namespace

void emit(const std::string& line, const PrintOptions& options) {
  if (options.target != nullptr) {
    *options.target += Text(std::string_view(line));
  } else if (std::fwrite(line.data(), 1, line.size(), stdout) < line.size() &&
             firstWriteError == 0) {
    firstWriteError = errno;
  }
}

}  // namespace valuetext::internal
