// What the file layers share: the one error of file operations, opening only regular files for
// reading, and replacing a file whole (which files may be replaced, the new file's owner, group
// and permissions and who may read it on the way, temporary names beside the longest legal names
// and paths, and what a failure means).

#include "platform/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Data.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

namespace {

using platform::Data;
using platform::FileError;
using platform::FileReplacement;
using platform::URL;
using valuetext::nil;
using valuetext::tryOrNil;
namespace fs = std::filesystem;

text::Text textOf(const fs::path& path) { return text::Text(path.string()); }

// Replaces the target with the bytes.
void replace(const fs::path& target, const std::string& bytes) {
  FileReplacement replacement(textOf(target));
  std::fputs(bytes.c_str(), replacement.stream());
  replacement.commit();
}

// The system error of the FileError that the body throws; -1 when it throws none.
int systemErrorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const FileError& error) {
    return error.systemError;
  }
  return -1;
}

TEST(FileErrorTest, IsAnErrorValueThatTryOrNilDrops) {
  const ScratchDirectory scratch;
  const fs::path missing = scratch.path() / "missing";
  EXPECT_EQ(tryOrNil([&] { return platform::openRegularFile(textOf(missing)); }), nil);
  EXPECT_FALSE(tryOrNil([&] { return FileReplacement(textOf(missing / "file")); }).has_value());
  static_assert(std::is_base_of_v<valuetext::Error, FileError>);
}

TEST(OpenRegularFileTest, OpensOnlyARegularFileAndNeverWaits) {
  const ScratchDirectory scratch;
  scratch.write("file", "bytes");
  fs::create_directory(scratch.path() / "directory");
  // A pipe with no writer: an open that waited for one would never return.
  ASSERT_EQ(mkfifo((scratch.path() / "pipe").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    int systemError;  // -1: opened
  };
  for (const Case& c : {Case{scratch.path() / "file", -1}, Case{scratch.path() / "directory", 0},
                        Case{scratch.path() / "pipe", 0}, Case{"/dev/null", 0},
                        Case{scratch.path() / "missing", ENOENT}}) {
    EXPECT_EQ(systemErrorOf([&] {
                std::FILE* file = platform::openRegularFile(textOf(c.path));
                char bytes[8] = {};
                EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 5u) << c.path;
                std::fclose(file);
              }),
              c.systemError)
        << c.path;
  }
}

// A file whose reads would wait (the kernel's log, /proc/kmsg, is a regular file to fstat) must
// not hold its reader: the stream stays non-blocking, so such a read fails at once instead. And
// what is plainly no regular file is refused before it is opened at all: opening a pipe would
// release a writer that waits in its own open for a reader.
TEST(OpenRegularFileTest, ReadsNeverWaitAndWhatIsNoRegularFileIsNeverOpened) {
  const ScratchDirectory scratch;
  std::FILE* file = platform::openRegularFile(textOf(scratch.write("file", "bytes")));
  const int flags = fcntl(fileno(file), F_GETFL);
  std::fclose(file);
  EXPECT_NE(flags & O_NONBLOCK, 0) << "the stream's reads may wait";

  const fs::path pipe = scratch.path() / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink(pipe, scratch.path() / "link");
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, pipe.c_str(), IN_OPEN), 0);
  for (const fs::path& path : {pipe, scratch.path() / "link"}) {
    EXPECT_EQ(systemErrorOf([&] { std::fclose(platform::openRegularFile(textOf(path))); }), 0)
        << path;
  }
  char events[sizeof(inotify_event) + NAME_MAX + 1];
  EXPECT_EQ(read(watch, events, sizeof events), -1) << "the pipe was opened";
  close(watch);
}

class FileReplacementTest : public testing::Test {
 protected:
  fs::path path(const std::string& name) const { return scratch_.path() / name; }
  std::vector<std::string> names() const { return scratch_.names(); }

  const ScratchDirectory scratch_;
};

TEST_F(FileReplacementTest, ReplacesTheTargetWholeAndLeavesNothingBeside) {
  scratch_.write("target", std::string(10'000, 'x'));
  replace(path("target"), "new");
  EXPECT_EQ(bytesOf(path("target")), "new");
  replace(path("created"), "made");
  EXPECT_EQ(bytesOf(path("created")), "made");
  // A link in the target's place gives way; what it names is left alone.
  scratch_.write("other", "kept");
  fs::create_symlink(path("other"), path("link"));
  replace(path("link"), "instead");
  EXPECT_FALSE(fs::is_symlink(path("link")));
  EXPECT_EQ(bytesOf(path("link")), "instead");
  EXPECT_EQ(bytesOf(path("other")), "kept");
  EXPECT_EQ(names(), (std::vector<std::string>{"created", "link", "other", "target"}));
}

TEST_F(FileReplacementTest, RefusesToReplaceWhatIsNotARegularFile) {
  fs::create_directory(path("directory"));
  ScratchDirectory::writeAt(path("directory") / "inside", "kept");
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  struct Case {
    fs::path target;
    int systemError;
  };
  for (const Case& c :
       {Case{path("directory"), EISDIR}, Case{path("pipe"), 0},
        Case{scratch_.path().string() + "/", EISDIR}, Case{path("missing") / "file", ENOENT}}) {
    EXPECT_EQ(systemErrorOf([&] { replace(c.target, "new"); }), c.systemError) << c.target;
    EXPECT_EQ(names(), (std::vector<std::string>{"directory", "pipe"})) << c.target;
  }
  EXPECT_EQ(bytesOf(path("directory") / "inside"), "kept");
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
}

TEST_F(FileReplacementTest, AReplacementThatFailsOrIsNotCommittedLeavesTheTargetAsItWas) {
  scratch_.write("target", "the previous bytes");
  {
    FileReplacement abandoned(textOf(path("target")));
    std::fputs("never committed", abandoned.stream());
  }
  EXPECT_EQ(bytesOf(path("target")), "the previous bytes");
  EXPECT_EQ(names(), std::vector<std::string>{"target"});

  // In a child whose files may not grow beyond 100 bytes, a write fails part way and commit says
  // why. The bytes end where a page begins that no one may read, so that taking a byte past them
  // is a crash, inside the C library's stream code too, where no sanitizer looks.
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  constexpr std::size_t size = 40'000;
  const std::size_t mapped = (size + page - 1) / page * page + page;
  void* const mapping =
      mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  char* const guard = static_cast<char*>(mapping) + mapped - page;
  ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
  char* const bytes = guard - size;
  std::memset(bytes, 'x', size);
  const text::Text target = textOf(path("target"));
  struct Way {
    const char* name;
    std::function<int()> write;  // the error, or 124 when fwrite counted bytes never written
  };
  const Way ways[] = {
      {"fwrite on the stream",
       [&] {
         bool overcounted = false;
         const int systemError = systemErrorOf([&] {
           FileReplacement replacement(target);
           const std::size_t written = std::fwrite(bytes, 1, size, replacement.stream());
           for (const std::string& name : names()) {
             if (name != "target") overcounted = written > fs::file_size(path(name));
           }
           replacement.commit();
         });
         return overcounted ? 124 : systemError;
       }},
      {"Data::writeAtomically",
       [&] {
         const Data data = Data::bytesNoCopy(reinterpret_cast<valuetext::UInt8*>(bytes), size);
         return systemErrorOf([&] { data.writeAtomically(URL::fileURLWithPath(target)); });
       }},
  };
  for (const Way& way : ways) {
    const int status = exitStatusOfChild([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{100, 100};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
      return way.write();
    });
    EXPECT_EQ(status, EFBIG) << way.name << " (139: a read past the bytes)";
    EXPECT_EQ(bytesOf(path("target")), "the previous bytes") << way.name;
    EXPECT_EQ(names(), std::vector<std::string>{"target"}) << way.name;
  }
  munmap(mapping, mapped);
}

// Every length the file system takes, a name cut inside a four-byte character among them: the
// temporary name must fit beside it.
TEST_F(FileReplacementTest, ANameOfAnyLegalLengthCanBeReplaced) {
  std::vector<std::string> targets;
  for (const std::size_t length : {1, 45, 46, 47, 100, 237, 238, 247, 248, 254, 255}) {
    targets.push_back(std::string(length, 'n'));
  }
  std::string clefs = "a";
  while (clefs.size() + 4 <= 255) clefs += "\U0001D11E";
  targets.push_back(clefs);
  for (const std::string& name : targets) {
    replace(path(name), "first");
    replace(path(name), "second");
    EXPECT_EQ(bytesOf(path(name)), "second") << name.size() << " bytes";
    EXPECT_EQ(names(), std::vector<std::string>{name}) << name.size() << " bytes";
    fs::remove(path(name));
  }
}

// The longest path there is (PATH_MAX less its terminating zero), whatever the length of its last
// name: where the target may be opened for writing, it may be replaced.
TEST_F(FileReplacementTest, ATargetAtTheLongestPathCanBeReplaced) {
  for (const std::size_t nameLength : {1, 64, 255}) {
    const fs::path deep = path("deep");
    fs::create_directory(deep);
    // Directories of the longest names, where they leave room for one more, down to the length.
    fs::path directory = deep;
    const std::size_t directoryLength = PATH_MAX - 1 - 1 - nameLength;
    while (directory.string().size() < directoryLength) {
      const std::size_t left = directoryLength - directory.string().size() - 1;
      directory /= std::string(left > 255 ? std::min<std::size_t>(255, left - 2) : left, 'd');
      ASSERT_TRUE(fs::create_directory(directory));
    }
    const fs::path target = directory / std::string(nameLength, 't');
    ASSERT_EQ(target.string().size(), std::size_t{PATH_MAX - 1});
    std::FILE* opened = std::fopen(target.c_str(), "w");
    ASSERT_NE(opened, nullptr) << "no file may be written at this path here";
    std::fclose(opened);
    EXPECT_EQ(systemErrorOf([&] { replace(target, "first"); }), -1) << nameLength;
    EXPECT_EQ(systemErrorOf([&] { replace(target, "second"); }), -1) << nameLength;
    EXPECT_EQ(bytesOf(target), "second") << nameLength;
    EXPECT_EQ(ScratchDirectory::namesAt(directory),
              std::vector<std::string>{target.filename().string()})
        << nameLength;
    fs::remove_all(deep);
  }
}

// Until the new file is closed and its owner and group are set, it is for its owner alone: another
// user who opened it the moment it appeared would keep reading what it is given, whatever the
// file's mode says later.
TEST_F(FileReplacementTest, TheTemporaryIsTheOwnersAloneUntilItIsClosed) {
  struct Case {
    mode_t mode;
    uid_t owner;  // of the replaced file; -1: this process's user
    gid_t group;
  };
  std::vector<Case> cases = {{0600, uid_t(-1), gid_t(-1)},
                             {0640, uid_t(-1), gid_t(-1)},
                             {0644, uid_t(-1), gid_t(-1)},
                             {0666, uid_t(-1), gid_t(-1)},
                             {0755, uid_t(-1), gid_t(-1)}};
  if (geteuid() == 0) {
    cases.push_back({0600, 65534, 65534});
    cases.push_back({0664, 65534, 0});
    cases.push_back({0640, 0, 65534});
  }
  for (const Case& c : cases) {
    scratch_.write("target", "another's bytes");
    ASSERT_EQ(chown(path("target").c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(path("target").c_str(), c.mode), 0);
    {
      FileReplacement replacement(textOf(path("target")));
      std::fputs("new", replacement.stream());
      std::fflush(replacement.stream());
      const std::vector<std::string> entries = names();
      ASSERT_EQ(entries.size(), 2u);
      struct stat temporary {};
      ASSERT_EQ(stat(path(entries[0]).c_str(), &temporary), 0);
      EXPECT_EQ(temporary.st_mode & 07777, 0600u) << std::oct << c.mode;
      replacement.commit();
    }
    EXPECT_EQ(fs::status(path("target")).permissions(), fs::perms(c.mode)) << std::oct << c.mode;
    EXPECT_EQ(bytesOf(path("target")), "new");
  }
}

TEST_F(FileReplacementTest, TheNewFileKeepsOwnerGroupAndPermissionsButNeverASetIdBit) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  struct Case {
    mode_t before;
    mode_t after;
    uid_t owner;
    gid_t group;
  };
  for (const Case& c :
       {Case{06755, 0755, 65534, 65534}, Case{04711, 0711, 1234, 0}, Case{02640, 0640, 0, 4321},
        Case{01644, 01644, 0, 0}, Case{0600, 0600, 65534, 100}}) {
    scratch_.write("target", "another user's bytes");
    ASSERT_EQ(chown(path("target").c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(path("target").c_str(), c.before), 0);
    replace(path("target"), "new");
    struct stat status {};
    ASSERT_EQ(stat(path("target").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.after) << std::oct << c.before;
    EXPECT_EQ(status.st_uid, c.owner) << std::oct << c.before;
    EXPECT_EQ(status.st_gid, c.group) << std::oct << c.before;
    EXPECT_EQ(bytesOf(path("target")), "new");
  }
}

// A user that may not give the file its group (one it doesn't belong to) still replaces it, as
// the new file's owner and in a group of its own.
TEST_F(FileReplacementTest, AUserWhoMayNotSetTheGroupStillReplacesTheFile) {
  fs::permissions(scratch_.path(), fs::perms(0777));
  scratch_.write("target", "old");
  struct stat before {};
  ASSERT_EQ(stat(path("target").c_str(), &before), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path("target").c_str(), 65534, 0), 0);
    ASSERT_EQ(chmod(path("target").c_str(), 0664), 0);
  }
  const int status = exitStatusWithoutPrivileges(
      [&] { return systemErrorOf([&] { replace(path("target"), "new"); }) == -1 ? 0 : 1; });
  ASSERT_NE(status, 126) << "could not give up root";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bytesOf(path("target")), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"target"});
}

// The rights a file's group had were meant for that group's members: where the group can't be
// kept, the group the new file gets instead has no right that every other user lacks.
TEST_F(FileReplacementTest, AGroupThatCannotBeKeptGetsNoRightThatOthersLack) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file a group its owner is not in";
  fs::permissions(scratch_.path(), fs::perms(0777));
  struct Case {
    mode_t before;
    mode_t after;
  };
  for (const Case& c : {Case{0775, 0755}, Case{0770, 0700}, Case{0664, 0644}, Case{0640, 0600},
                        Case{0646, 0646}, Case{0604, 0604}, Case{01775, 01755}}) {
    scratch_.write("target", "old");
    // The user nobody owns it, in the group daemon (1), which nobody is not a member of.
    ASSERT_EQ(chown(path("target").c_str(), 65534, 1), 0);
    ASSERT_EQ(chmod(path("target").c_str(), c.before), 0);
    const int status = exitStatusWithoutPrivileges(
        [&] { return systemErrorOf([&] { replace(path("target"), "new"); }) == -1 ? 0 : 1; });
    ASSERT_NE(status, 126) << "could not give up root";
    EXPECT_EQ(status, 0) << std::oct << c.before;
    struct stat replacing {};
    ASSERT_EQ(stat(path("target").c_str(), &replacing), 0);
    EXPECT_EQ(replacing.st_uid, 65534u);
    EXPECT_EQ(replacing.st_gid, 65534u);
    EXPECT_EQ(replacing.st_mode & 07777, c.after) << std::oct << c.before;
    EXPECT_EQ(bytesOf(path("target")), "new");
  }
}

// A directory that may be written and searched but not read: the files in it may be written, so
// they may be replaced. No sync of the directory is possible there; the replacement goes without
// it instead of failing after the target already holds the new bytes.
TEST_F(FileReplacementTest, ReplacesInADirectoryThatMayBeWrittenButNotRead) {
  fs::permissions(scratch_.path(), fs::perms(0755));
  const fs::path unlisted = path("unlisted");
  fs::create_directory(unlisted);
  const fs::path existing = ScratchDirectory::writeAt(unlisted / "existing", "old");
  if (geteuid() == 0) {
    ASSERT_EQ(chown(unlisted.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(existing.c_str(), 65534, 65534), 0);
  }
  fs::permissions(unlisted, fs::perms(0333));
  const int status = exitStatusWithoutPrivileges([&] {
    const int overExisting = systemErrorOf([&] { replace(existing, "new"); });
    const int created = systemErrorOf([&] { replace(unlisted / "created", "made"); });
    return (overExisting == -1 ? 0 : 1) + (created == -1 ? 0 : 2);
  });
  ASSERT_NE(status, 126) << "could not give up root";
  EXPECT_EQ(status, 0) << "1: the existing file, 2: the new one, reported as failures";
  EXPECT_EQ(bytesOf(existing), "new");
  EXPECT_EQ(bytesOf(unlisted / "created"), "made");
  fs::permissions(unlisted, fs::perms::owner_read, fs::perm_options::add);  // to list it
  EXPECT_EQ(ScratchDirectory::namesAt(unlisted), (std::vector<std::string>{"created", "existing"}));
}

}  // namespace
