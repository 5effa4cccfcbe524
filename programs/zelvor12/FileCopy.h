#pragma once

// The file copy of Zelvor12: a byte-by-byte copy through the C library, written twice. The two
// versions differ only in the order they close their files: the first closes the source and
// then the copy; the second closes them through scope-exit guards, which run last registered
// first, so the copy goes first.
//
// A copy that cannot lie. The bytes go to a replacement of the destination (platform/Files.h): a
// new temporary file beside it, which takes the destination's name only once every byte was
// read and written and both files were closed cleanly, and the bytes are on the disk; on a
// failure before that it is removed and the destination stays as it was, so no partial copy is
// ever left under either name. Each version says true only when the copy took the destination's
// name and the directory was synced (or can't be: one that may be written but not read); false
// means the destination is as it was, but for one case: when the directory's sync fails after
// the rename, the destination holds the copy, not known to survive a crash.
//   - a read error (a read that would wait among them), a write error or a failed close is a
//     failure;
//   - only a regular file is copied: a directory, a pipe or a device is refused without
//     opening it, and so is a destination that is the source itself (the same file by a link or
//     a second name), before either file is touched;
//   - a destination that exists must be a regular file this process may write (as opening it
//     for writing would require); it is replaced as a whole, so a symbolic link there gives way
//     to the copy instead of being written through. The copy keeps the permissions of the file
//     it replaces, but never a set-user-ID or set-group-ID bit, and its owner and group where
//     this process may set them (a group it can't keep gets no right that others lack); while
//     it is written, it is for its owner alone. A new copy takes 0666 less the umask, as a
//     created file does.

#include <sys/stat.h>

#include <cstdio>

#include "platform/Files.h"
#include "valuetext/ValueText.h"

namespace zelvor12 {

using namespace valuetext;
using platform::FileReplacement;

// The source opened for reading, or null when it cannot be opened, is not a regular file, or is
// the very file that the destination names.
inline std::FILE* openSource(const Text& path, const Text& destination) {
  const Optional<std::FILE*> opened = tryOrNil([&] { return platform::openRegularFile(path); });
  if (!opened) return nullptr;
  std::FILE* source = *opened;
  struct stat sourceStatus {};
  struct stat destinationStatus {};
  const bool refused = fstat(fileno(source), &sourceStatus) != 0 ||
                       (stat(destination.cString(), &destinationStatus) == 0 &&
                        destinationStatus.st_dev == sourceStatus.st_dev &&
                        destinationStatus.st_ino == sourceStatus.st_ino);
  if (refused) {
    std::fclose(source);
    return nullptr;
  }
  return source;
}

// Every byte of the source, in order, to the destination; false on a read or a write error.
inline bool copyBytes(std::FILE* source, std::FILE* destination) {
  for (int byte = std::fgetc(source); byte >= 0; byte = std::fgetc(source)) {
    if (std::fputc(byte, destination) == EOF) return false;
  }
  return std::ferror(source) == 0;
}

// Whether a step of the copy ran without an error.
template <class Step>
bool succeeds(Step step) {
  return tryOrNil([&] {
           step();
           return true;
         }) != nil;
}

// Block 10: the source closed first, then the copy.
namespace closingSourceFirst {

inline bool copyFile(const Text& path, const Text& to) {
  std::FILE* source = openSource(path, to);
  if (source == nullptr) return false;
  Optional<FileReplacement> destination = tryOrNil([&] { return FileReplacement(to); });
  if (!destination) {
    std::fclose(source);
    return false;
  }
  bool copied = copyBytes(source, destination->stream());
  copied = std::fclose(source) == 0 && copied;
  copied = succeeds([&] { destination->close(); }) && copied;
  return copied && succeeds([&] { destination->commit(); });
}

}  // namespace closingSourceFirst

// Block 11: each file closed by a guard set up as it is opened, so the copy closes first.
namespace closingDestinationFirst {

inline bool copyFile(const Text& path, const Text& to) {
  std::FILE* source = openSource(path, to);
  if (source == nullptr) return false;
  Optional<FileReplacement> destination;
  bool copied = true;
  {
    const ScopeExit closeSource([&] { copied = std::fclose(source) == 0 && copied; });
    destination = tryOrNil([&] { return FileReplacement(to); });
    if (!destination) return false;
    const ScopeExit closeDestination(
        [&] { copied = succeeds([&] { destination->close(); }) && copied; });
    copied = copyBytes(source, destination->stream());
  }
  return copied && succeeds([&] { destination->commit(); });
}

}  // namespace closingDestinationFirst

}  // namespace zelvor12
