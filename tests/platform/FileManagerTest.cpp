/*
 * Lists scratch directories through the default file manager and checks both outcomes: sorted
 * names as UTF-8 text, or no list and an error code that says why. Each test fills a directory of
 * its own and compares the names byte by byte through utf8Of. The permission case runs in a child
 * process, which reports back through its exit status.
 */
#include "platform/FileManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

namespace {

using platform::FileManager;
using text::Text;
namespace fs = std::filesystem;

std::vector<std::string> utf8Of(const std::vector<Text>& texts) {
  std::vector<std::string> bytes;
  for (const Text& text : texts) bytes.emplace_back(text.utf8());
  return bytes;
}

TEST(FileManagerTest, ListsEveryEntryButDotAndDotDotSortedByTheirBytes) {
  const ScratchDirectory scratch;
  for (const char* name : {"b", "B", "a", ".hidden", "\xC3\xA9t\xC3\xA9", "Z 2", "List\nbreak"}) {
    scratch.write(name, "");
  }
  fs::create_directory(scratch.path() / "folder");
  // Starts out as a failure, so the check below shows that a successful call clears the caller's
  // error.
  std::error_code error = std::make_error_code(std::errc::io_error);
  const auto names =
      FileManager::defaultManager().contentsOfDirectory(Text(scratch.path().string()), &error);
  ASSERT_TRUE(names.has_value());
  EXPECT_FALSE(error);
  // Byte order puts "." (0x2E) before capitals, capitals before small letters, and "\xC3" after
  // all of ASCII, so "B" precedes "a".
  EXPECT_EQ(utf8Of(*names), (std::vector<std::string>{".hidden", "B", "List\nbreak", "Z 2", "a",
                                                      "b", "folder", "\xC3\xA9t\xC3\xA9"}));
}

TEST(FileManagerTest, EmptyDirectoryGivesAnEmptyListAndNamesThatAreNotUTF8AreRepaired) {
  const ScratchDirectory scratch;
  const auto none =
      FileManager::defaultManager().contentsOfDirectory(Text(scratch.path().string()));
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());

  // FF and FE can't occur in UTF-8, so each becomes a U+FFFD of its own, while the two bytes of
  // the cut sequence below share one.
  scratch.write("bad\xFF\xFE", "");
  scratch.write("\xE3\x81", "");  // a sequence cut short
  const auto names =
      FileManager::defaultManager().contentsOfDirectory(Text(scratch.path().string()));
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(utf8Of(*names), (std::vector<std::string>{"bad\uFFFD\uFFFD", "\uFFFD"}));
}

TEST(FileManagerTest, DirectoryThatCannotBeListedGivesNoListAndTheReason) {
  const ScratchDirectory scratch;
  const fs::path file = scratch.write("file", "");
  struct Case {
    fs::path path;
    std::errc expected;
  };
  for (const Case& c : {Case{scratch.path() / "missing", std::errc::no_such_file_or_directory},
                        Case{file, std::errc::not_a_directory}}) {
    std::error_code error;
    EXPECT_FALSE(FileManager::defaultManager().contentsOfDirectory(Text(c.path.string()), &error))
        << c.path;
    EXPECT_EQ(error, std::make_error_code(c.expected)) << c.path;
  }

  // A directory its user may enter but not read.
  fs::permissions(scratch.path(), fs::perms(0755));
  const fs::path closed = scratch.path() / "closed";
  fs::create_directory(closed);
  scratch.write("closed/inside", "");
  // Mode 0311 has no read bit for owner, group or others, so the listing is refused whichever of
  // them the child counts as.
  fs::permissions(closed, fs::perms(0311));
  // Root may read a directory whatever its mode, so the call has to run without privileges. The
  // lambda's result becomes the exit status.
  const int status = exitStatusWithoutPrivileges([&] {
    std::error_code error;
    const bool listed = FileManager::defaultManager()
                            .contentsOfDirectory(Text(closed.string()), &error)
                            .has_value();
    if (listed) return 1;
    return error == std::make_error_code(std::errc::permission_denied) ? 0 : 2;
  });
  ASSERT_NE(status, 126) << "could not give up root to test permissions";
  EXPECT_EQ(status, 0) << "1: listed anyway, 2: another reason";
}

}  // namespace
