#pragma once

// Files: what the layers and programs that read and write files share. FileError is the one
// error a file operation throws; openRegularFile opens a file for reading without ever waiting on
// one that is not a regular file; FileReplacement is the one way a file is replaced.
//
// Errors. FileError is an error value of the model in valuetext/Errors.h: it is thrown, caught by
// its type, and tryOrNil turns it into an absent result like any other error.
//
// Replacing a file. The new bytes go to a temporary file beside the target, in its directory, so
// that one rename puts the whole new file in the target's place: a reader sees the old file or
// the new one, never part of either. commit() renames only once every byte is on the disk (the
// file is synced and closed), and then syncs the directory, so that after a crash the target is
// the old file or the new one, never an empty one. On any failure, and when a replacement goes
// without being committed, the temporary file is removed and the target is as it was.
//
//   FileReplacement replacement(path);                  the temporary file, opened
//   std::fputs("new bytes", replacement.stream());
//   replacement.commit();                               closed, synced, renamed
//
// - The target's place must hold a regular file that this process may write (as opening it for
//   writing would require), or nothing. A directory there is refused (EISDIR), and so is a
//   device, a pipe or a socket (0: refused for what it is, as replacing a device would be a
//   different act from writing to it). A symbolic link there gives way to the new file; what it
//   names is left alone.
// - The new file takes the replaced file's permissions without the set-user-ID and set-group-ID
//   bits, and its owner and group where this process may set them (root may set both, the owner
//   of a file may keep a group it belongs to); else they are the process's own. A new target
//   gets 0666 less the umask, as a created file does.
// - The temporary name is "." + the target's name + "." + 16 random hex digits, the target's
//   name cut short (at a UTF-8 boundary) where needed so that the temporary name is no longer
//   than the target's own name, or than 64 bytes where that is more: it fits wherever the
//   target's name does.
// - If syncing the directory fails after the rename, commit() throws, though the target already
//   holds the new bytes: they are not known to survive a crash.

#include <cstdio>
#include <string>

#include "text/Text.h"
#include "valuetext/Errors.h"

namespace platform {

// Why reading or writing a file failed: what was attempted, on which path, and the system's
// error number (0 when the file was refused for what it is, not for a failing call).
struct FileError : valuetext::Error {
  enum class Operation { read, write };
  FileError(Operation attempted, text::Text filePath, int error)
      : operation(attempted), path(std::move(filePath)), systemError(error) {}

  Operation operation;
  text::Text path;
  int systemError;
};

// The regular file at the path, opened for reading (a C stream that the caller closes). The open
// doesn't block, so a pipe or a device is refused before anything waits on it; throws FileError
// (0 for a file that is not a regular file).
std::FILE* openRegularFile(const text::Text& path);

// A file being written in the place of another; see the header's opening notes.
class FileReplacement {
 public:
  // Opens the temporary file beside the target; throws FileError when the target may not be
  // replaced or the temporary file cannot be made.
  explicit FileReplacement(const text::Text& target);
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  // Removes the temporary file unless it was committed.
  ~FileReplacement();

  // The temporary file, open for writing; null once it is closed.
  std::FILE* stream() const { return stream_; }

  // Puts every byte written on the disk and closes the file; throws FileError when a write
  // failed (now or earlier) or the file cannot be synced or closed.
  void close();
  // Closes the file if it is still open, gives it the target's name and syncs the directory;
  // throws FileError.
  void commit();

 private:
  // Removes the temporary file and throws the error.
  [[noreturn]] void fail(int systemError);

  text::Text target_;
  std::string temporary_;  // empty when there is none (any more)
  std::FILE* stream_ = nullptr;
};

}  // namespace platform
