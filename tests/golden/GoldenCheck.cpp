// Runs one built program in a fresh scratch working directory and compares what it prints with
// its expected transcript, byte for byte.
//
//   GoldenCheck --program <binary> --expected <file>
//               [--fixture <file>[=<name in the scratch directory>]]...
//               [--match <line number> <regular expression>]...  (lines that depend on the machine)
//               [--] [program arguments...]
//
// Passes when the program exits with status 0, writes nothing to standard error, and prints the
// expected lines; a line named by --match must instead match its expression as a whole. On a
// difference it reports the first differing line, expected against actual.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path program;
  fs::path expected;
  std::vector<std::pair<fs::path, std::string>> fixtures;
  std::map<std::size_t, std::string> matches;
  std::vector<std::string> arguments;
};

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
    } else if (flag == "--") {
      options.arguments.assign(argv + i + 1, argv + argc);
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

// Runs the program with its working directory in `scratch`; returns its exit status.
int run(const Options& options, const fs::path& scratch, const fs::path& out, const fs::path& err) {
  const pid_t child = fork();
  if (child < 0) usage("fork failed");
  if (child == 0) {
    if (chdir(scratch.c_str()) != 0 || !std::freopen(out.c_str(), "w", stdout) ||
        !std::freopen(err.c_str(), "w", stderr)) {
      std::_Exit(127);
    }
    std::vector<char*> argv;
    std::string name = options.program.string();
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

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  const std::string expected = readFile(options.expected);

  const fs::path work =
      fs::temp_directory_path() /
      ("golden-" + options.program.filename().string() + "-" + std::to_string(getpid()));
  const fs::path scratch = work / "cwd";
  fs::create_directories(scratch);
  for (const auto& [source, name] : options.fixtures) {
    fs::copy_file(source, scratch / name, fs::copy_options::overwrite_existing);
  }
  const int status = run(options, scratch, work / "stdout", work / "stderr");
  const std::string actual = readFile(work / "stdout");
  const std::string errors = readFile(work / "stderr");
  fs::remove_all(work);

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
