// The byte buffer: shared bytes copied on the first write, buffers over the caller's memory,
// typed views, whole-file reading and atomic writing; and the file location beside it.

#include "platform/Data.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"
#include "support/TextForms.h"

namespace {

using namespace platform;
using valuetext::Int;
using valuetext::UInt16;
using valuetext::UInt32;
namespace fs = std::filesystem;

std::vector<int> bytesOf(const Data& data) { return std::vector<int>(data.begin(), data.end()); }

TEST(DataTest, AWriteToACopyLeavesTheOriginal) {
  Data original = {1, 2, 3};
  Data copy = original;
  copy[0] = 99;
  EXPECT_EQ(bytesOf(original), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(bytesOf(copy), (std::vector<int>{99, 2, 3}));
  original[2] = 7;  // now the only one on its bytes: no copy needed, none seen by the other
  EXPECT_EQ(bytesOf(original), (std::vector<int>{1, 2, 7}));
  EXPECT_EQ(bytesOf(copy), (std::vector<int>{99, 2, 3}));
  EXPECT_EQ(copy[0], 99);
  EXPECT_EQ(copy.count(), 3);
}

TEST(DataTest, ABufferOverCallerMemoryReadsAndWritesItUntilItIsShared) {
  // On the stack: should the buffer ever free it, the sanitizer pass reports it.
  UInt8 memory[4] = {1, 2, 3, 4};
  {
    Data view = Data::bytesNoCopy(memory, 4);
    memory[1] = 20;  // the caller's write shows through
    EXPECT_EQ(bytesOf(view), (std::vector<int>{1, 20, 3, 4}));
    view[2] = 30;  // the only buffer on it writes into it
    EXPECT_EQ(memory[2], 30);

    Data copy = view;
    copy[0] = 99;  // shared: the copy takes its own bytes first
    memory[3] = 40;
    EXPECT_EQ(memory[0], 1);
    EXPECT_EQ(bytesOf(view), (std::vector<int>{1, 20, 30, 40}));
    EXPECT_EQ(bytesOf(copy), (std::vector<int>{99, 20, 30, 4}));
  }
  // Gone, and the memory was left alone.
  EXPECT_EQ(memory[0], 1);
  EXPECT_EQ(memory[3], 40);

  UInt8* heap = new UInt8[3]{5, 6, 7};
  { const Data view = Data::bytesNoCopy(heap, 3); }
  EXPECT_EQ(heap[2], 7);
  delete[] heap;  // a buffer that had freed it would make this a double free
}

TEST(DataTest, TypedViewsReadAndWriteElementsInTheMachinesByteOrder) {
  Data data = {1, 0, 2, 0, 0, 3, 0, 4, 9};  // a ninth byte: no whole element of either type
  const Int sum = data.withUnsafeBytes<UInt16>([](TypedView<UInt16> words) {
    EXPECT_EQ(words.count(), 4);
    Int total = 0;
    for (Int i = 0; i < words.count(); ++i) total += words[i];
    return total;
  });
  EXPECT_EQ(sum, 1 + 2 + 768 + 1024);

  const Data before = data;
  data.withUnsafeMutableBytes<UInt32>([](MutableTypedView<UInt32> words) {
    EXPECT_EQ(words.count(), 2);
    for (Int i = 0; i < 2; ++i) words[i] = words[i] >> 4;
  });
  EXPECT_EQ(bytesOf(data), (std::vector<int>{0, 32, 0, 0, 48, 0, 64, 0, 9}));
  EXPECT_EQ(bytesOf(before), (std::vector<int>{1, 0, 2, 0, 0, 3, 0, 4, 9}));  // copied first
}

TEST(DataDeathTest, AnIndexOutsideTheBufferOrAViewTraps) {
  Data data = {1, 2};
  EXPECT_DEATH(static_cast<void>(data[2] + 0), "Fatal error: Index out of range");
  EXPECT_DEATH(data[-1] = 0, "Index out of range");
  EXPECT_DEATH(static_cast<void>(Data()[0] + 0), "Index out of range");
  EXPECT_DEATH(data.withUnsafeBytes<UInt16>([](TypedView<UInt16> words) { return words[1]; }),
               "Index out of range");
  EXPECT_DEATH(
      data.withUnsafeMutableBytes<UInt32>([](MutableTypedView<UInt32> words) { words[0] = 1; }),
      "Index out of range");
}

TEST(URLTest, PathExtensionsAreRemovedAndAppendedOnTheLastComponent) {
  struct Case {
    const char* path;
    const char* extension;
    const char* withoutExtension;
  };
  for (const Case& c : {Case{"./raradOruv03.png", "png", "./raradOruv03"},
                        Case{"/a/b.tar.gz", "gz", "/a/b.tar"}, Case{"photo", "", "photo"},
                        Case{"dir.d/photo", "", "dir.d/photo"}, Case{".profile", "", ".profile"},
                        Case{"name.", "", "name."}, Case{"写真.png", "png", "写真"}}) {
    const URL location = URL::fileURLWithPath(text::Text(c.path));
    EXPECT_EQ(plain(location.pathExtension()), c.extension) << c.path;
    EXPECT_EQ(plain(location.deletingPathExtension().path()), c.withoutExtension) << c.path;
  }
  EXPECT_EQ(plain(URL::fileURLWithPath(text::Text("./raradOruv03.png"))
                      .deletingPathExtension()
                      .appendingPathExtension(text::Text("jpg"))
                      .path()),
            "./raradOruv03.jpg");
}

class DataFileTest : public testing::Test {
 protected:
  URL location(const std::string& name) const {
    return URL::fileURLWithPath(text::Text((scratch_.path() / name).string()));
  }
  void write(const std::string& name, const std::string& bytes) const {
    scratch_.write(name, bytes);
  }
  std::string read(const std::string& name) const { return scratch_.read(name); }
  std::vector<std::string> names() const { return scratch_.names(); }

  const ScratchDirectory scratch_;
  const fs::path& directory_ = scratch_.path();
};

TEST_F(DataFileTest, ReadsAWholeRegularFile) {
  write("bytes", std::string("a\0b\xff", 4));
  EXPECT_EQ(bytesOf(Data::contentsOf(location("bytes"))), (std::vector<int>{'a', 0, 'b', 0xff}));
  write("empty", "");
  EXPECT_TRUE(Data::contentsOf(location("empty")).isEmpty());
}

// The system's files under /proc state a size of 0 and hold more.
TEST_F(DataFileTest, ReadsAFileToItsEndWhateverSizeItStates) {
  const Data status = Data::contentsOf(URL::fileURLWithPath(text::Text("/proc/self/status")));
  const std::string bytes(status.begin(), status.end());
  EXPECT_EQ(bytes.rfind("Name:", 0), 0u) << bytes;
  EXPECT_NE(bytes.find("\nPid:"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.back(), '\n');
}

TEST_F(DataFileTest, RefusesWhatIsNotARegularFileOfAtMost256MiB) {
  fs::create_directory(directory_ / "directory");
  ASSERT_EQ(mkfifo((directory_ / "pipe").c_str(), 0600), 0);  // would block a reader that waits
  // Sparse: no disk space and, being refused first, no memory.
  std::ofstream(directory_ / "large").close();
  fs::resize_file(directory_ / "large", Data::kMaximumFileSize + 1);
  std::ofstream(directory_ / "largest").close();
  fs::resize_file(directory_ / "largest", Data::kMaximumFileSize);
  struct Case {
    const char* name;
    int systemError;
  };
  for (const Case& c :
       {Case{"missing", ENOENT}, Case{"directory", 0}, Case{"pipe", 0}, Case{"large", 0}}) {
    try {
      Data::contentsOf(location(c.name));
      ADD_FAILURE() << c.name << " was read";
    } catch (const FileError& error) {
      EXPECT_EQ(error.operation, FileError::Operation::read) << c.name;
      EXPECT_EQ(error.systemError, c.systemError) << c.name;
    }
  }
  EXPECT_EQ(Data::contentsOf(location("largest")).count(), Data::kMaximumFileSize);
}

TEST_F(DataFileTest, AnAtomicWriteReplacesTheTargetWholeAndLeavesNothingElse) {
  write("out.jpg", std::string(100000, 'x'));  // longer than what replaces it
  const Data data = {1, 2, 3};
  data.writeAtomically(location("out.jpg"));
  EXPECT_EQ(read("out.jpg"), "\x01\x02\x03");
  EXPECT_EQ(names(), (std::vector<std::string>{"out.jpg"}));
  Data().writeAtomically(location("empty"));
  EXPECT_EQ(read("empty"), "");
}

// A full file system: the error is the one that the write met, and the file it was to replace is
// as it was.
TEST_F(DataFileTest, AnAtomicWriteToAFullFileSystemSaysSoAndLosesNothing) {
  const int status = exitStatusOfChild([&] {
    // A file system of 64 KiB over the scratch directory, in a namespace of this child's own.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", directory_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      return 125;
    }
    write("out.jpg", "the previous image");
    int systemError = -1;
    try {
      Data(std::vector<UInt8>(1 << 20, 7)).writeAtomically(location("out.jpg"));
    } catch (const FileError& error) {
      systemError = error.systemError;
    }
    const bool kept =
        read("out.jpg") == "the previous image" && names() == std::vector<std::string>{"out.jpg"};
    return kept ? systemError : 124;
  });
  if (status == 125) GTEST_SKIP() << "no file system of this test's own here";
  EXPECT_EQ(status, ENOSPC) << "124: the previous file was not kept";
}

TEST_F(DataFileTest, AFailedAtomicWriteLeavesTheDirectoryAsItWas) {
  fs::create_directory(directory_ / "out.jpg");  // a directory of the target's name
  fs::create_directory(directory_ / "out.jpg" / "inside");
  try {
    Data{1}.writeAtomically(location("out.jpg"));
    ADD_FAILURE() << "written over a directory";
  } catch (const FileError& error) {
    EXPECT_EQ(error.operation, FileError::Operation::write);
    EXPECT_NE(error.systemError, 0);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"out.jpg"}));
  EXPECT_TRUE(fs::is_directory(directory_ / "out.jpg" / "inside"));

  EXPECT_THROW(Data{1}.writeAtomically(location("missing/out.jpg")), FileError);
  EXPECT_EQ(names(), (std::vector<std::string>{"out.jpg"}));
}

}  // namespace
