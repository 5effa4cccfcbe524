// That a replaced file survives a crash: its bytes are synced before the rename that puts them in
// the target's place, and the directory after it, so the target is never left an empty file. No
// crash can be staged here, so the test watches the calls instead: this program's own fsync and
// renameat stand in for the C library's (an executable's definitions take the place of a shared
// library's), record each call with the file it was about, and pass it on. They live in a test
// program of their own for that reason.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Data.h"
#include "programs/zelvor12/FileCopy.h"
#include "support/ScratchDirectory.h"

namespace {

// One call of fsync (the file it synced) or renameat (from, to, as paths).
struct Call {
  std::string function;
  std::string path;
  std::string to;
  friend bool operator==(const Call&, const Call&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << call.function << "(" << call.path << (call.to.empty() ? "" : " -> ") << call.to
               << ")";
  }
};

std::vector<Call>* recorded = nullptr;  // the calls, while a test records them

std::string pathOf(int descriptor) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  const ssize_t length = readlink(link.c_str(), path, sizeof path);
  return length < 0 ? std::string("?") : std::string(path, static_cast<std::size_t>(length));
}

template <class Function>
Function* libraryFunction(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int descriptor) {
  static auto* const real = libraryFunction<int(int)>("fsync");
  if (recorded != nullptr) recorded->push_back({"fsync", pathOf(descriptor), ""});
  return real(descriptor);
}

extern "C" int renameat(int fromDirectory, const char* from, int toDirectory,
                        const char* to) noexcept {
  static auto* const real = libraryFunction<int(int, const char*, int, const char*)>("renameat");
  if (recorded != nullptr) {
    recorded->push_back(
        {"rename", pathOf(fromDirectory) + "/" + from, pathOf(toDirectory) + "/" + to});
  }
  return real(fromDirectory, from, toDirectory, to);
}

namespace {

namespace fs = std::filesystem;

// The fsync and renameat calls that the body makes.
std::vector<Call> callsOf(const std::function<void()>& body) {
  std::vector<Call> calls;
  recorded = &calls;
  body();
  recorded = nullptr;
  return calls;
}

// The calls of a durable replacement of the target: the temporary file synced, renamed over the
// target, then the directory synced. The temporary is the one the rename names.
void expectDurableReplacement(const std::vector<Call>& calls, const fs::path& target,
                              const std::string& what) {
  ASSERT_EQ(calls.size(), 3u) << what << ": " << testing::PrintToString(calls);
  const std::string temporary = calls[1].path;
  EXPECT_EQ(calls[0], (Call{"fsync", temporary, ""})) << what;
  EXPECT_EQ(calls[1], (Call{"rename", temporary, target.string()})) << what;
  EXPECT_EQ(calls[2], (Call{"fsync", target.parent_path().string(), ""})) << what;

  // The temporary's name: beside the target, "." and what fits of the target's name, valid
  // UTF-8, and never longer than the target's name (or 64 bytes).
  const fs::path temporaryPath(temporary);
  const std::string name = temporaryPath.filename().string();
  const std::string targetName = target.filename().string();
  EXPECT_EQ(temporaryPath.parent_path(), target.parent_path()) << what;
  EXPECT_LE(name.size(), std::max<std::size_t>(targetName.size(), 64)) << what;
  ASSERT_GE(name.size(), 18u) << what;
  const std::string kept = name.substr(1, name.size() - 18);
  EXPECT_EQ(name[0], '.') << what;
  EXPECT_EQ(targetName.rfind(kept, 0), 0u) << what << ": " << name;
  EXPECT_TRUE(text::Text::validatingUTF8(name).has_value()) << what << ": " << name;
}

// The target names: a short one, and a long one whose cut falls inside a four-byte character.
std::vector<std::string> targetNames() {
  std::string clefs = "a";
  while (clefs.size() + 4 <= 255) clefs += "\U0001D11E";
  return {"Zelvor01.Start.out.bak", clefs};
}

TEST(FileDurabilityTest, AnAtomicWriteSyncsTheBytesBeforeTheRenameAndTheDirectoryAfter) {
  for (const std::string& name : targetNames()) {
    const ScratchDirectory scratch;
    const fs::path target = scratch.path() / name;
    const platform::Data bytes = {1, 2, 3};
    const platform::URL location = platform::URL::fileURLWithPath(text::Text(target.string()));
    expectDurableReplacement(callsOf([&] { bytes.writeAtomically(location); }), target,
                             "a new file");
    expectDurableReplacement(callsOf([&] { bytes.writeAtomically(location); }), target,
                             "over the file");
  }
}

TEST(FileDurabilityTest, BothFileCopiesSyncTheCopyBeforeTheRenameAndTheDirectoryAfter) {
  using Copy = bool (*)(const text::Text&, const text::Text&);
  for (const Copy copyFile :
       {&zelvor12::closingSourceFirst::copyFile, &zelvor12::closingDestinationFirst::copyFile}) {
    for (const std::string& name : targetNames()) {
      const ScratchDirectory scratch;
      const text::Text source(scratch.write("Zelvor01.Start.out", "bytes").string());
      const fs::path target = scratch.path() / name;
      const text::Text destination(target.string());
      expectDurableReplacement(callsOf([&] { EXPECT_TRUE(copyFile(source, destination)); }), target,
                               "a new copy");
      expectDurableReplacement(callsOf([&] { EXPECT_TRUE(copyFile(source, destination)); }), target,
                               "over the copy");
    }
  }
}

}  // namespace
