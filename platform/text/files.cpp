/*
 * Carries out file operations on paths given in the local code page. FileSystemPath turns each
 * path into UTF-8 and uses it unchanged when it does not convert, then the POSIX call follows.
 * Every descriptor is opened close-on-exec. ProgramFolder resolves /proc/self/exe once, unless
 * SetProgramFolder has set a folder. ReplaceFileSafely writes into a new file beside the target,
 * flushes it, renames it over the target and then syncs the folder.
 */
#include "platform/text/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ux {
namespace {

// A function-local static; empty means no override.
Text& FolderOverride() {
  static Text folder;
  return folder;
}

Text ExecutableFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // If readlink fails, the current folder is used. readlink adds no terminating zero, so only n
  // bytes are taken.
  if (n <= 0) return ".";
  std::string path(buf, static_cast<std::size_t>(n));
  path.resize(path.rfind('/'));
  Text local = Utf8ToLocal(path);
  // A path that does not convert to the local code page is returned as its raw bytes.
  return local.empty() && !path.empty() ? path : local;
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // EINTR is retried. A write of zero bytes counts as failure so that the loop cannot spin
    // forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// After a rename, so that the new name is on the disk too. Best effort:
// the file's bytes already are.
void SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

Text ProgramFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  // The override is checked on every call, so SetProgramFolder takes effect even after the
  // executable's folder has been cached.
  static const Text folder = ExecutableFolder();
  return folder;
}

void SetProgramFolder(const Text& folder) { FolderOverride() = folder; }

std::string FileSystemPath(std::string_view localPath) {
  std::string utf8 = LocalToUtf8(localPath);
  return utf8.empty() ? std::string(localPath) : utf8;
}

std::string ReadWholeFile(std::string_view localPath) {
  const std::string path = FileSystemPath(localPath);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string out;
  char buf[65536];
  while (true) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A read error returns the empty string, so a failed read looks the same as an empty file.
      out.clear();
      break;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return out;
}

bool WriteWholeFile(std::string_view localPath, std::string_view bytes) {
  return WriteWholeFileAtSystemPath(FileSystemPath(localPath), bytes);
}

bool WriteWholeFileAtSystemPath(const std::string& fileSystemPath, std::string_view bytes) {
  int fd = open(fileSystemPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  // close is checked as well, and the write succeeds only when both writing and closing succeed.
  return close(fd) == 0 && ok;
}

std::vector<std::string> ReplaceTempNames(const std::string& fileSystemPath) {
  // A few names, so that a leftover of a save cut off by a crash does not
  // stop the next one.
  std::vector<std::string> names{fileSystemPath + ".saving"};
  // The names tried are path.saving, then path.saving1 through path.saving7, eight in all.
  for (int i = 1; i < 8; ++i) names.push_back(fileSystemPath + ".saving" + std::to_string(i));
  return names;
}

bool ReplaceFileSafely(std::string_view localPath, std::string_view bytes) {
  std::string path = FileSystemPath(localPath);
  // A project reached through a link is written where the link points.
  if (char* real = realpath(path.c_str(), nullptr)) {
    path = real;
    free(real);
  }
  struct stat st {};
  const bool existed = stat(path.c_str(), &st) == 0;
  mode_t mode = 0644;
  if (existed) {
    // A read-only project stays as it is, for root too.
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0)
      return false;
    // The temporary file stays 0600 until fchmod, so no one else can read a half-written save.
    mode = st.st_mode & 07777;
  }
  for (const std::string& temp : ReplaceTempNames(path)) {
    // Exclusive: whatever already stands at the name, a link above all, is
    // neither followed nor reused.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a name already taken moves on to the next one. Any other error ends the save, and it
    // fails once all eight names are taken.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && fchmod(fd, mode) == 0;
    // The super-user's save keeps the owner the file had, where the file
    // system keeps owners at all.
    if (ok && existed && geteuid() == 0 && fchown(fd, st.st_uid, st.st_gid) != 0) {
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    // The temporary file sits in the target's folder, so the rename replaces the file in one step.
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) {
      SyncFolderOf(path);
      return true;
    }
    // Only the first temporary file that was created gets used. If it fails, it is removed and no
    // other name is tried.
    unlink(temp.c_str());
    return false;
  }
  return false;
}

NewFileResult WriteNewFile(std::string_view localPath, std::string_view bytes) {
  const std::string path = FileSystemPath(localPath);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  // With O_EXCL, a link at the path gives Exists even when it points nowhere.
  if (fd < 0) return errno == EEXIST ? NewFileResult::Exists : NewFileResult::Failed;
  bool ok = WriteAll(fd, bytes);
  ok = close(fd) == 0 && ok;
  if (ok) return NewFileResult::Written;
  // Only the file that this call created is removed.
  unlink(path.c_str());
  return NewFileResult::Failed;
}

bool DeleteFile(std::string_view localPath) {
  return DeleteFileAtSystemPath(FileSystemPath(localPath));
}

bool DeleteFileAtSystemPath(const std::string& fileSystemPath) {
  return unlink(fileSystemPath.c_str()) == 0;
}

bool MakeDirectory(std::string_view localPath) {
  return mkdir(FileSystemPath(localPath).c_str(), 0755) == 0;
}

bool RemoveDirectory(std::string_view localPath) {
  return rmdir(FileSystemPath(localPath).c_str()) == 0;
}

bool FileExists(std::string_view localPath) {
  return FileExistsAtSystemPath(FileSystemPath(localPath));
}

bool FileExistsAtSystemPath(const std::string& fileSystemPath) {
  struct stat st {};
  return stat(fileSystemPath.c_str(), &st) == 0;
}

}  // namespace ux
