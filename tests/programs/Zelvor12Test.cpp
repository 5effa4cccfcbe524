#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "programs/zelvor12/FileCopy.h"
#include "programs/zelvor12/HexParser.h"
#include "support/CapturedOutput.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"
#include "support/TextForms.h"

namespace {

using namespace zelvor12;
namespace fs = std::filesystem;

// --- The hex parser -------------------------------------------------------------------------

// What hexToBytes gives for a text: the list it returns or the error it throws, after what it
// printed itself.
std::string parsed(const Text& input) {
  std::string result;
  // The lambda sets result by reference while whatever hexToBytes prints is collected apart.
  // Putting the printed part first gives strings such as the message followed by [171].
  const std::string printed = capturedOutput([&] {
    try {
      result = plain(hexToBytes(input));
    } catch (const FormatError& error) {
      result = "throws " + debug(error);
    }
  });
  return printed + result;
}

TEST(Zelvor12HexParserTest, PairsOfDigitsWithBlanksAroundThem) {
  const std::string odd = "16進数は偶数桁で読み込みます\n";
  struct Case {
    Text input;
    std::string expected;
  };
  // Each pair gives high * 16 + low, so aF is 10 * 16 + 15 = 175. Spaces are passed over between
  // pairs, but a space after a single digit ends the parse with the message and the bytes so far:
  // "a b" yields one message and an empty list, and its b gets no message of its own.
  const std::vector<Case> cases = {
      {"0fff80"_t, "[15, 255, 128]"},
      {""_t, "[]"},
      {" 0f "_t, "[15]"},
      {"  00   ff  "_t, "[0, 255]"},
      {"aF"_t, "[175]"},
      {"2BAD 4ACE"_t, "[43, 173, 74, 206]"},
      // A lone digit at the end meets the appended blank: the message, and the whole pairs.
      {"abc"_t, odd + "[171]"},
      {"ffee aaa"_t, odd + "[255, 238, 170]"},
      {"a b"_t, odd + "[]"},
      {"0"_t, odd + "[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.input), c.expected) << c.input;
}

TEST(Zelvor12HexParserTest, AnythingElseThrowsNotHexWithThatCharacterAndDropsTheBytes) {
  struct Case {
    Text input;
    std::string expected;
  };
  // Reading stops at the first character that is neither a hex digit nor a space, and the error
  // carries that character. Tabs and line breaks are therefore refused, not skipped.
  const std::vector<Case> cases = {
      {"00FFHH"_t, "notHex(\"H\")"},
      {"G0"_t, "notHex(\"G\")"},  // where a pair begins
      {"0G"_t, "notHex(\"G\")"},  // inside a pair
      {"00\t11"_t, "notHex(\"\\t\")"},
      {"00\n11"_t, "notHex(\"\\n\")"},
      {"\uFF10\uFF10"_t, "notHex(\"\uFF10\")"},  // full-width digits are not digits
      {"a\u0302b"_t, "notHex(\"\u0302\")"},      // a combining mark is a scalar of its own
      {"0g 1"_t, "notHex(\"g\")"},               // before the blank that would say "space"
  };
  for (const Case& c : cases) {
    // Comparing the whole string also shows that nothing was printed before the throw: the message
    // about an even number of digits belongs to a lone digit, not to a bad character.
    EXPECT_EQ(parsed(c.input), "throws Zelvor12.FormatError." + c.expected) << c.input;
  }
  EXPECT_EQ(tryOrNil([] { return hexToBytes("zz"_t); }), nil);
}

// --- The file copy --------------------------------------------------------------------------

using CopyFile = std::function<bool(const Text&, const Text&)>;
// Pairs a variant's function with a name for failure messages, so that each test can demand the
// same behaviour of both.
struct Version {
  const char* name;
  CopyFile copyFile;
};
const Version versions[] = {{"closing the source first", closingSourceFirst::copyFile},
                            {"closing the copy first", closingDestinationFirst::copyFile}};

Text textOf(const fs::path& path) { return Text(path.string()); }

std::string everyByte() {
  std::string bytes;
  // The counter is an int because an unsigned char could not exceed 0xFF and the loop would not
  // end.
  for (int byte = 0; byte <= 0xFF; ++byte) bytes.push_back(static_cast<char>(byte));
  return bytes;
}

TEST(Zelvor12FileCopyTest, CopiesEveryByteValueAndAnEmptyFile) {
  for (const std::string& bytes : {everyByte(), std::string(), std::string(100'000, '\xFF')}) {
    const ScratchDirectory scratch;
    const fs::path source = scratch.write("Zelvor01.Start.out", bytes);
    const fs::path copy = scratch.path() / "Zelvor01.Start.out.bak";
    for (const Version& version : versions) {
      EXPECT_TRUE(version.copyFile(textOf(source), textOf(copy))) << version.name;
      EXPECT_EQ(bytesOf(copy), bytes) << version.name;
      EXPECT_EQ(bytesOf(source), bytes) << version.name;
    }
    EXPECT_EQ(ScratchDirectory::namesAt(scratch.path()),
              (std::vector<std::string>{"Zelvor01.Start.out", "Zelvor01.Start.out.bak"}));
  }
}

TEST(Zelvor12FileCopyTest, ReplacesTheDestinationAsAWholeKeepingItsPermissions) {
  for (const Version& version : versions) {
    const ScratchDirectory scratch;
    const fs::path source = scratch.write("source", "new");
    const fs::path copy = scratch.write("copy", "an older and longer copy");
    fs::permissions(copy, fs::perms(0640));
    ASSERT_TRUE(version.copyFile(textOf(source), textOf(copy))) << version.name;
    EXPECT_EQ(bytesOf(copy), "new") << version.name;
    EXPECT_EQ(fs::status(copy).permissions(), fs::perms(0640)) << version.name;

    // A link in the destination's place gives way to the copy; what it named is left alone.
    const fs::path other = scratch.write("other", "not to be touched");
    const fs::path link = scratch.path() / "link";
    fs::create_symlink(other, link);
    ASSERT_TRUE(version.copyFile(textOf(source), textOf(link))) << version.name;
    EXPECT_FALSE(fs::is_symlink(link)) << version.name;
    EXPECT_EQ(bytesOf(link), "new") << version.name;
    EXPECT_EQ(bytesOf(other), "not to be touched") << version.name;
    EXPECT_EQ(ScratchDirectory::namesAt(scratch.path()),
              (std::vector<std::string>{"copy", "link", "other", "source"}));
  }
}

TEST(Zelvor12FileCopyTest, MissingSourceFailsAndCreatesNothing) {
  for (const Version& version : versions) {
    const ScratchDirectory scratch;
    EXPECT_FALSE(version.copyFile(textOf(scratch.path() / "Zelvor01.Start.out"),
                                  textOf(scratch.path() / "Zelvor01.Start.out.bak")))
        << version.name;
    EXPECT_TRUE(ScratchDirectory::namesAt(scratch.path()).empty()) << version.name;
  }
}

// Each case makes a source and a destination in a scratch directory that already holds a good
// copy; the copy must fail and leave every file as it was, with no partial file beside them.
TEST(Zelvor12FileCopyTest, RefusedCopiesLeaveEveryFileAsItWas) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& scratch, fs::path& source, fs::path& destination)> setUp;
  };
  const std::vector<Case> cases = {
      {"a source that is a directory",
       [](const fs::path& scratch, fs::path& source, fs::path&) {
         source = scratch / "folder";
         fs::create_directory(source);
       }},
      {"a destination that is a directory",
       [](const fs::path& scratch, fs::path&, fs::path& destination) {
         destination = scratch / "folder";
         fs::create_directory(destination);
         ScratchDirectory::writeAt(destination / "inside", "kept");
       }},
      {"a destination that is a link to the source",
       [](const fs::path& scratch, fs::path& source, fs::path& destination) {
         destination = scratch / "link";
         fs::create_symlink(source, destination);
       }},
      {"a destination that is a second name of the source",
       [](const fs::path& scratch, fs::path& source, fs::path& destination) {
         destination = scratch / "hard";
         fs::create_hard_link(source, destination);
       }},
      {"a destination that is the source",
       [](const fs::path&, fs::path& source, fs::path& destination) { destination = source; }},
      {"a destination through a link to the directory",
       [](const fs::path& scratch, fs::path& source, fs::path& destination) {
         fs::create_directory_symlink(scratch, scratch / "here");
         destination = scratch / "here" / source.filename();
       }},
  };
  for (const Version& version : versions) {
    for (const Case& c : cases) {
      const ScratchDirectory scratch;
      fs::path source = scratch.write("Zelvor01.Start.out", everyByte());
      fs::path destination = scratch.write("Zelvor01.Start.out.bak", "the previous copy");
      c.setUp(scratch.path(), source, destination);
      const std::vector<std::string> before = ScratchDirectory::namesAt(scratch.path());
      EXPECT_FALSE(version.copyFile(textOf(source), textOf(destination)))
          << c.what << ", " << version.name;
      EXPECT_EQ(ScratchDirectory::namesAt(scratch.path()), before)
          << c.what << ", " << version.name;
      EXPECT_EQ(bytesOf(scratch.path() / "Zelvor01.Start.out"), everyByte())
          << c.what << ", " << version.name;
      EXPECT_EQ(bytesOf(scratch.path() / "Zelvor01.Start.out.bak"), "the previous copy")
          << c.what << ", " << version.name;
    }
  }
}

TEST(Zelvor12FileCopyTest, ReadErrorIsAFailureThatLeavesThePreviousCopy) {
  // Reading a process's memory at address 0 fails at once (EIO), though it opens as a file.
  if (std::FILE* probe = std::fopen("/proc/self/mem", "r")) {
    std::fclose(probe);
  } else {
    GTEST_SKIP() << "no /proc/self/mem here to fail a read";
  }
  for (const Version& version : versions) {
    const ScratchDirectory scratch;
    const fs::path copy = scratch.write("copy", "the previous copy");
    EXPECT_FALSE(version.copyFile("/proc/self/mem"_t, textOf(copy))) << version.name;
    EXPECT_EQ(bytesOf(copy), "the previous copy") << version.name;
    EXPECT_EQ(ScratchDirectory::namesAt(scratch.path()), std::vector<std::string>{"copy"})
        << version.name;
  }
}

TEST(Zelvor12FileCopyTest, WriteErrorIsAFailureThatLeavesThePreviousCopy) {
  for (const Version& version : versions) {
    const ScratchDirectory scratch;
    const fs::path source = scratch.write("source", std::string(100'000, 'x'));
    const fs::path copy = scratch.write("copy", "the previous copy");
    // In a child whose files may not grow beyond 1000 bytes, every write past them fails.
    const int status = exitStatusOfChild([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{1000, 1000};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
      return version.copyFile(textOf(source), textOf(copy)) ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << version.name;
    EXPECT_EQ(bytesOf(copy), "the previous copy") << version.name;
    EXPECT_EQ(ScratchDirectory::namesAt(scratch.path()),
              (std::vector<std::string>{"copy", "source"}))
        << version.name;
  }
}

TEST(Zelvor12FileCopyTest, DestinationThatMayNotBeWrittenIsAFailure) {
  for (const Version& version : versions) {
    const ScratchDirectory scratch;
    fs::permissions(scratch.path(), fs::perms(0755));
    const fs::path source = scratch.write("Zelvor01.Start.out", everyByte());
    fs::permissions(source, fs::perms(0644));
    // A directory of copies that the copying user may read but not write.
    const fs::path closed = scratch.path() / "closed";
    fs::create_directory(closed);
    const fs::path copy = ScratchDirectory::writeAt(closed / "copy", "the previous copy");
    fs::permissions(closed, fs::perms(0555));
    // A file of its own that the copying user may not write, in a directory it may.
    const fs::path open = scratch.path() / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms(0777));
    const fs::path readOnly = ScratchDirectory::writeAt(open / "copy", "read only");
    fs::permissions(readOnly, fs::perms(0444));

    const int status = exitStatusWithoutPrivileges([&] {
      const bool intoClosed = version.copyFile(textOf(source), textOf(copy));
      const bool overReadOnly = version.copyFile(textOf(source), textOf(readOnly));
      const bool intoOpen = version.copyFile(textOf(source), textOf(open / "new"));
      return (intoClosed ? 1 : 0) + (overReadOnly ? 2 : 0) + (intoOpen ? 0 : 4);
    });
    ASSERT_NE(status, 126) << "could not give up root to test permissions";
    EXPECT_EQ(status, 0) << version.name << ": 1 copied into the closed directory, 2 over the "
                         << "read-only file, 4 failed in the open directory";
    EXPECT_EQ(bytesOf(copy), "the previous copy") << version.name;
    EXPECT_EQ(ScratchDirectory::namesAt(closed), std::vector<std::string>{"copy"}) << version.name;
    EXPECT_EQ(bytesOf(readOnly), "read only") << version.name;
    EXPECT_EQ(bytesOf(open / "new"), everyByte()) << version.name;
    EXPECT_EQ(ScratchDirectory::namesAt(open), (std::vector<std::string>{"copy", "new"}))
        << version.name;
  }
}

// A directory of copies that may be written and searched but not read, and a copy there that the
// user may write: the copy is replaced, and says so (the directory can't be synced, as no
// unreadable directory can).
TEST(Zelvor12FileCopyTest, CopiesIntoADirectoryThatMayBeWrittenButNotRead) {
  for (const Version& version : versions) {
    const ScratchDirectory scratch;
    fs::permissions(scratch.path(), fs::perms(0755));
    const fs::path unlisted = scratch.path() / "unlisted";
    fs::create_directory(unlisted);
    const fs::path source = ScratchDirectory::writeAt(unlisted / "Zelvor01.Start.out", everyByte());
    fs::permissions(source, fs::perms(0644));
    const fs::path copy =
        ScratchDirectory::writeAt(unlisted / "Zelvor01.Start.out.bak", "the previous copy");
    if (geteuid() == 0) {
      ASSERT_EQ(chown(unlisted.c_str(), 65534, 65534), 0);
      ASSERT_EQ(chown(copy.c_str(), 65534, 65534), 0);
    }
    fs::permissions(unlisted, fs::perms(0333));
    const int status = exitStatusWithoutPrivileges(
        [&] { return version.copyFile(textOf(source), textOf(copy)) ? 0 : 1; });
    ASSERT_NE(status, 126) << "could not give up root to test permissions";
    EXPECT_EQ(status, 0) << version.name << " said it failed";
    EXPECT_EQ(bytesOf(copy), everyByte()) << version.name;
    fs::permissions(unlisted, fs::perms::owner_read, fs::perm_options::add);  // to list it
    EXPECT_EQ(ScratchDirectory::namesAt(unlisted),
              (std::vector<std::string>{"Zelvor01.Start.out", "Zelvor01.Start.out.bak"}))
        << version.name;
  }
}

// A pipe would block the copy until a writer came, a device would stream without end (or give
// nothing): only a regular file is copied. Each copy runs in a child that an alarm stops, so a
// copy that waits fails instead of hanging.
TEST(Zelvor12FileCopyTest, SourceThatIsNotARegularFileIsRefusedWithoutWaiting) {
  for (const Version& version : versions) {
    const ScratchDirectory scratch;
    ASSERT_EQ(mkfifo((scratch.path() / "pipe").c_str(), 0600), 0);
    const fs::path copy = scratch.write("copy", "the previous copy");
    for (const fs::path& source :
         {scratch.path() / "pipe", fs::path("/dev/null"), fs::path("/dev/zero")}) {
      const int status = exitStatusOfChild([&] {
        alarm(5);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 20, 1 << 20};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        return version.copyFile(textOf(source), textOf(copy)) ? 1 : 0;
      });
      EXPECT_EQ(status, 0) << source << ", " << version.name << " (1: copied, 142: waited)";
      EXPECT_EQ(bytesOf(copy), "the previous copy") << source << ", " << version.name;
      EXPECT_EQ(ScratchDirectory::namesAt(scratch.path()),
                (std::vector<std::string>{"copy", "pipe"}))
          << source << ", " << version.name;
    }
  }
}

// Root copying over another user's set-user-ID program must not make a root-owned one of the
// other user's bytes: the copy belongs to the replaced file's owner and group, without the bits.
TEST(Zelvor12FileCopyTest, ACopyOverAnotherUsersSetIdFileKeepsItsOwnerAndDropsTheBits) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  for (const Version& version : versions) {
    const ScratchDirectory scratch;
    const fs::path source = scratch.write("Zelvor01.Start.out", everyByte());
    const fs::path copy = scratch.write("Zelvor01.Start.out.bak", "another user's program");
    ASSERT_EQ(chown(copy.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(copy.c_str(), 06755), 0);
    ASSERT_TRUE(version.copyFile(textOf(source), textOf(copy))) << version.name;
    struct stat status {};
    ASSERT_EQ(stat(copy.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0755u) << version.name;
    EXPECT_EQ(status.st_uid, 65534u) << version.name;
    EXPECT_EQ(status.st_gid, 65534u) << version.name;
    EXPECT_EQ(bytesOf(copy), everyByte()) << version.name;
  }
}

TEST(Zelvor12FileCopyTest, CopiesToADestinationOfAnyLegalNameLength) {
  for (const Version& version : versions) {
    for (const std::size_t length : {200, 247, 248, 251, 255}) {
      const ScratchDirectory scratch;
      const fs::path source = scratch.write("Zelvor01.Start.out", everyByte());
      const fs::path copy = scratch.path() / std::string(length, 'b');
      EXPECT_TRUE(version.copyFile(textOf(source), textOf(copy)))
          << length << " bytes, " << version.name;
      EXPECT_EQ(bytesOf(copy), everyByte()) << length << " bytes, " << version.name;
      EXPECT_EQ(ScratchDirectory::namesAt(scratch.path()),
                (std::vector<std::string>{"Zelvor01.Start.out", std::string(length, 'b')}))
          << length << " bytes, " << version.name;
    }
  }
}

}  // namespace
