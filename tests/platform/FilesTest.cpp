// What the file layers share: the one error of file operations, opening only regular files for
// reading, and replacing a file whole (which files may be replaced, the new file's owner, group
// and permissions, and temporary names beside the longest legal names).

#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

namespace {

using platform::FileError;
using platform::FileReplacement;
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

  // In a child whose files may not grow beyond 100 bytes, the write fails and commit says so.
  const int status = exitStatusOfChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
    return systemErrorOf([&] { replace(path("target"), std::string(10'000, 'x')); }) > 0 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bytesOf(path("target")), "the previous bytes");
  EXPECT_EQ(names(), std::vector<std::string>{"target"});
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

}  // namespace
