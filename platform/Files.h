#pragma once

// Files: what the layers and programs that read and write files share. FileError is the one
// error a file operation throws; openRegularFile opens a regular file for reading, and never
// waits on any file; FileReplacement is the one way a file is replaced.
//
// Errors. FileError is an error value of the model in valuetext/Errors.h: it is thrown, caught by
// its type, and tryOrNil turns it into an absent result like any other error.
//
// Replacing a file. The new bytes go to a temporary file beside the target, in its directory, so
// that one rename puts the whole new file in the target's place: a reader sees the old file or
// the new one, never part of either. commit() renames only once every byte is on the disk (the
// file is synced and closed), and then syncs the directory, so that after a crash the target is
// the old file or the new one, never an empty one.
//
//   FileReplacement replacement(path);                  the temporary file, opened
//   std::fputs("new bytes", replacement.stream());
//   replacement.commit();                               closed, synced, renamed
//
// What a failure means. A FileError from any step means that the target is as it was and the
// temporary file is gone, as when a replacement goes without being committed; with one
// exception: when the directory's sync fails after the rename, commit() throws though the
// target already holds the new bytes, since they are not known to survive a crash. A write
// error is reported with the number of the first write that failed (ENOSPC for a full disk).
//
// - The target's place must hold a regular file that this process may write (as opening it for
//   writing would require), or nothing. A directory there is refused (EISDIR), and so is a
//   device, a pipe or a socket (0: refused for what it is, as replacing a device would be a
//   different act from writing to it). A symbolic link there gives way to the new file; what it
//   names is left alone.
// - Who may read the new bytes on the way. A temporary file that is to replace a file is made
//   for its owner alone (0600), and takes the replaced file's owner, group and permissions only
//   as it is closed, in that order: no other user can open it before its owner and group are
//   those it will keep, and none ever holds a right that the finished file doesn't give. A new
//   target is made as a created file is, with 0666 less the umask, which it keeps.
// - The new file takes the replaced file's permissions without the set-user-ID and set-group-ID
//   bits, and its owner and group where this process may set them (root may set both, the owner
//   of a file may keep a group it belongs to); else they are the process's own. Where the group
//   can't be kept, the group the file has instead gets no right that every other user lacks: the
//   replaced file's group rights were meant for that group's members.
// - Names are taken relative to the target's directory, opened once as the replacement begins,
//   so that the temporary file fits wherever the target does, however long the path. A
//   directory that may be written but not read can't be synced, as some file systems can't sync
//   one; the replacement goes on without that sync there (fopen could write the target too).
// - The temporary name is "." + the target's name + "." + 16 random hex digits, the target's
//   name cut short (at a UTF-8 boundary) where needed so that the temporary name is no longer
//   than the target's own name, or than 64 bytes where that is more: it fits wherever the
//   target's name does.

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <optional>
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

// The regular file at the path, opened for reading (a C stream that the caller closes); throws
// FileError (0 for a file that is not a regular file). Nothing here ever waits:
// - what the path names is looked at before it is opened, so that a pipe or a device is never
//   opened at all (opening a pipe would release a writer waiting in its own open for a reader);
//   what was opened is looked at again, as the path may name another file by then;
// - the stream stays non-blocking: a read of a regular file whose reads would wait (the kernel's
//   log, /proc/kmsg) fails with EAGAIN instead, a read error for the caller like any other.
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

  // Gives the file its owner, group and permissions, puts every byte written on the disk and
  // closes the file; throws FileError when a write failed (now or earlier) or the file cannot be
  // given its owner, synced or closed.
  void close();
  // Closes the file if it is still open, gives it the target's name and syncs the directory;
  // throws FileError.
  void commit();

 private:
  struct Output;  // what the stream writes through
  // The file that the replacement replaces, as it was.
  struct Replaced {
    uid_t owner;
    gid_t group;
    mode_t mode;
  };

  void swap(FileReplacement& other) noexcept;
  // Closes the stream and the directory and removes the temporary file, if there are any.
  void release() noexcept;
  // Releases everything and throws the error.
  [[noreturn]] void fail(int systemError);

  text::Text target_;
  int directory_ = -1;           // the target's directory, which the names are taken in
  bool directorySyncs_ = false;  // it was opened for reading, as a sync needs
  std::string name_;             // the target's name
  std::string temporary_;        // the temporary file's; empty when there is none (any more)
  std::optional<Replaced> replaced_;
  std::unique_ptr<Output> output_;
  std::FILE* stream_ = nullptr;
};

}  // namespace platform
