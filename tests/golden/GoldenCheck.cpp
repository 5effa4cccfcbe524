// Runs one built program in a fresh scratch working directory and compares what it prints with
// its expected transcript, byte for byte.
//
//   GoldenCheck --program <binary> --expected <file>
//               [--fixture <file>[=<name in the scratch directory>]]...
//               [--match <line number> <regular expression>]...  (lines that depend on the machine)
//               [--directory <name>]...        an empty directory in the scratch directory
//               [--mtime <path> <seconds>]...  a time stamp set just before the program starts;
//                                              the path is taken from the scratch directory, so
//                                              "." and ".." work
//               [--env <NAME=VALUE>]...        set in the program's environment
//               [--argv0 <text>]               the program's argument 0 (else its path)
//               [--arguments <file>]           the program's arguments, one a line, bytes as
//                                              they stand (an empty line, an empty argument)
//               [--hosts <file>]               names resolve from this hosts file alone: see
//                                              below
//               [--tmpfs]                      the scratch directory (and its parent) on a tmpfs
//                                              of its own, which keeps any time stamp, in a
//                                              private mount namespace (as root: else skipped)
//               [--work-token <token>]         the token, in the expected transcript, stands for
//                                              the absolute path of the scratch directory's
//                                              parent (the scratch directory is <token>/cwd)
//               [--unwritable-output]          see below
//               [--] [program arguments...]
//
// Passes when the program exits with status 0, writes nothing to standard error, and prints the
// expected lines; a line named by --match must instead match its expression as a whole. On a
// difference it reports the first differing line, expected against actual.
//
// --unwritable-output runs the program twice instead, with its standard output on /dev/full
// (every write fails) and closed, and passes when each run exits with status 1 and says only
// "<program>: write error: <reason>" on standard error.
//
// --hosts runs the program in a private mount and network namespace (which takes root, as in
// CI): /etc/hosts is the fixture, /etc/nsswitch.conf says "hosts: files", /etc/host.conf
// "multi on" and /etc/gai.conf is empty, and no query can leave the machine. Where no such
// namespace can be made, the check says so and exits with status 77: skipped.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path program;
  fs::path expected;
  std::vector<std::pair<fs::path, std::string>> fixtures;
  std::map<std::size_t, std::string> matches;
  std::vector<std::string> arguments;
  std::vector<std::string> directories;
  std::vector<std::pair<std::string, long>> mtimes;
  std::vector<std::string> environment;
  std::optional<std::string> argv0;
  fs::path hosts;
  bool tmpfs = false;
  std::string workToken;
  bool unwritableOutput = false;
};

constexpr int kSkipped = 77;

[[noreturn]] void usage(const std::string& problem) {
  std::cerr << "GoldenCheck: " << problem << "\n";
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const auto next = [&]() -> std::string {
      if (++i >= argc) usage("missing value after " + flag);
      return argv[i];
    };
    if (flag == "--program") {
      options.program = fs::absolute(next());
    } else if (flag == "--expected") {
      options.expected = next();
    } else if (flag == "--fixture") {
      const std::string value = next();
      const auto equals = value.find('=');
      const fs::path source = value.substr(0, equals);
      options.fixtures.emplace_back(source, equals == std::string::npos ? source.filename().string()
                                                                        : value.substr(equals + 1));
    } else if (flag == "--match") {
      const std::size_t line = std::stoul(next());
      options.matches[line] = next();
    } else if (flag == "--directory") {
      options.directories.push_back(next());
    } else if (flag == "--mtime") {
      const std::string path = next();
      options.mtimes.emplace_back(path, std::stol(next()));
    } else if (flag == "--env") {
      options.environment.push_back(next());
    } else if (flag == "--argv0") {
      options.argv0 = next();
    } else if (flag == "--arguments") {
      std::ifstream in(next(), std::ios::binary);
      if (!in) usage("cannot read the arguments file");
      for (std::string argument; std::getline(in, argument);) options.arguments.push_back(argument);
    } else if (flag == "--hosts") {
      options.hosts = fs::absolute(next());
    } else if (flag == "--tmpfs") {
      options.tmpfs = true;
    } else if (flag == "--work-token") {
      options.workToken = next();
    } else if (flag == "--unwritable-output") {
      options.unwritableOutput = true;
    } else if (flag == "--") {
      options.arguments.insert(options.arguments.end(), argv + i + 1, argv + argc);
      break;
    } else {
      usage("unknown flag " + flag);
    }
  }
  if (options.program.empty() || options.expected.empty()) usage("--program and --expected");
  return options;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) usage("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      result.push_back(text.substr(start));  // a last line without its line feed
      break;
    }
    result.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

// Runs the program with its working directory in `scratch` and its standard output on `out`
// (closed when empty); returns its exit status.
int run(const Options& options, const fs::path& scratch, const fs::path& out, const fs::path& err) {
  const pid_t child = fork();
  if (child < 0) usage("fork failed");
  if (child == 0) {
    if (chdir(scratch.c_str()) != 0 || !std::freopen(err.c_str(), "w", stderr) ||
        (out.empty() ? close(STDOUT_FILENO) != 0 : !std::freopen(out.c_str(), "w", stdout))) {
      std::_Exit(127);
    }
    for (const std::string& setting : options.environment) {
      const auto equals = setting.find('=');
      setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    // After every file of the run is made (the output files change the parent's time stamp).
    for (const auto& [path, seconds] : options.mtimes) {
      const timespec times[2] = {{seconds, 0}, {seconds, 0}};
      if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        std::fprintf(stderr, "GoldenCheck: cannot set the time stamp of %s\n", path.c_str());
        std::_Exit(127);
      }
    }
    std::vector<char*> argv;
    std::string name = options.argv0.value_or(options.program.string());
    argv.push_back(name.data());
    std::vector<std::string> arguments = options.arguments;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(options.program.c_str(), argv.data());
    std::_Exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Puts `replacement` over `target` in this process's mount namespace; false (with the reason)
// when it cannot.
bool bindOver(const fs::path& replacement, const char* target, std::string& reason) {
  if (mount(replacement.c_str(), target, nullptr, MS_BIND, nullptr) == 0) return true;
  reason = std::string("cannot replace ") + target + ": " + std::strerror(errno);
  return false;
}

// Moves this process (and the program it starts) into a private mount namespace, and a network
// namespace of its own too when asked; false (with the reason) when it cannot.
bool enterPrivateNamespace(bool network, std::string& reason) {
  if (unshare(CLONE_NEWNS | (network ? CLONE_NEWNET : 0)) != 0) {
    reason = std::string("no private namespace: ") + std::strerror(errno);
    return false;
  }
  // Nothing mounted here may reach the rest of the machine.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    reason = std::string("cannot make the mounts private: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// Makes name resolution read the hosts file alone, inside the private namespace; false (with
// the reason) when it cannot.
bool resolveFromHostsAlone(const fs::path& hosts, const fs::path& work, std::string& reason) {
  writeFile(work / "nsswitch.conf", "hosts: files\n");
  writeFile(work / "host.conf", "multi on\n");
  writeFile(work / "gai.conf", "");
  return bindOver(hosts, "/etc/hosts", reason) &&
         bindOver(work / "nsswitch.conf", "/etc/nsswitch.conf", reason) &&
         bindOver(work / "host.conf", "/etc/host.conf", reason) &&
         // Without a gai.conf the resolver takes the same defaults as from an empty one.
         (!fs::exists("/etc/gai.conf") || bindOver(work / "gai.conf", "/etc/gai.conf", reason));
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  std::string expected = readFile(options.expected);

  const fs::path work =
      fs::temp_directory_path() /
      ("golden-" + options.program.filename().string() + "-" + std::to_string(getpid()));
  const fs::path scratch = work / "cwd";
  fs::create_directories(work);
  bool onTmpfs = false;
  // Leaves nothing behind: the tmpfs goes first, then the directory.
  const auto removeWork = [&] {
    if (onTmpfs) umount2(work.c_str(), MNT_DETACH);
    fs::remove_all(work);
  };
  if (!options.hosts.empty() || options.tmpfs) {
    std::string reason;
    if (!enterPrivateNamespace(!options.hosts.empty(), reason)) {
      removeWork();
      std::cout << "skipped: " << reason << "\n";
      return kSkipped;
    }
  }
  if (options.tmpfs) {
    if (mount("tmpfs", work.c_str(), "tmpfs", 0, "size=16m,mode=0755") != 0) {
      std::cout << "skipped: no tmpfs for the scratch directory: " << std::strerror(errno) << "\n";
      removeWork();
      return kSkipped;
    }
    onTmpfs = true;
  }
  fs::create_directories(scratch);
  for (const auto& [source, name] : options.fixtures) {
    fs::copy_file(source, scratch / name, fs::copy_options::overwrite_existing);
  }
  for (const std::string& name : options.directories) fs::create_directory(scratch / name);
  if (!options.hosts.empty()) {
    std::string reason;
    if (!resolveFromHostsAlone(options.hosts, work, reason)) {
      removeWork();
      std::cout << "skipped: " << reason << "\n";
      return kSkipped;
    }
  }
  if (!options.workToken.empty()) {
    const std::string path = fs::canonical(work).string();
    for (std::size_t at = expected.find(options.workToken); at != std::string::npos;
         at = expected.find(options.workToken, at + path.size())) {
      expected.replace(at, options.workToken.size(), path);
    }
  }
  if (options.unwritableOutput) {
    const std::string name =
        fs::path(options.argv0.value_or(options.program.string())).filename().string();
    bool passed = true;
    for (const auto& [how, out, reason] :
         {std::tuple<const char*, fs::path, const char*>{"on /dev/full", "/dev/full",
                                                         "No space left on device"},
          {"closed", "", "Bad file descriptor"}}) {
      const int status = run(options, scratch, out, work / "stderr");
      const std::string errors = readFile(work / "stderr");
      const std::string wanted = name + ": write error: " + reason + "\n";
      if (status != 1 || errors != wanted) {
        std::cout << "standard output " << how << ": exit status " << status
                  << ", standard error:\n"
                  << errors << "expected exit status 1 and: " << wanted;
        passed = false;
      }
    }
    removeWork();
    if (passed) std::cout << "both failures to write reported\n";
    return passed ? 0 : 1;
  }
  const int status = run(options, scratch, work / "stdout", work / "stderr");
  const std::string actual = readFile(work / "stdout");
  const std::string errors = readFile(work / "stderr");
  removeWork();

  bool passed = true;
  if (status != 0) {
    std::cout << "exit status " << status << ", expected 0\n";
    passed = false;
  }
  if (!errors.empty()) {
    std::cout << "standard error was not empty:\n" << errors;
    passed = false;
  }
  const std::vector<std::string> want = lines(expected);
  const std::vector<std::string> got = lines(actual);
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::size_t number = i + 1;
    const bool masked = options.matches.contains(number);
    bool same;
    if (i >= want.size() || i >= got.size()) {
      same = false;
    } else if (masked) {
      same = std::regex_match(got[i], std::regex(options.matches.at(number)));
    } else {
      same = want[i] == got[i];
    }
    if (!same) {
      std::cout << "first difference at line " << number << "\n  expected: "
                << (i < want.size() ? (masked ? "/" + options.matches.at(number) + "/" : want[i])
                                    : "(no line)")
                << "\n  actual:   " << (i < got.size() ? got[i] : "(no line)") << "\n";
      passed = false;
      break;
    }
  }
  // Lines matched, but the bytes may still differ after the last line feed.
  if (passed && options.matches.empty() && actual != expected) {
    std::cout << "the transcripts differ in their final line feed\n";
    passed = false;
  }
  if (passed) std::cout << got.size() << " lines as expected\n";
  return passed ? 0 : 1;
}
