// Files of the system. Paths are texts of the local code page; the file
// system speaks UTF-8, so they are converted here, at the edge.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace ux {

// The program's folder (the executable's folder), without a closing slash.
Text ProgramFolder();
// Tests and tools point the program at another installation.
void SetProgramFolder(const Text& folder);

// The path as the file system spells it (UTF-8 when the text converts).
std::string FileSystemPath(std::string_view localPath);

// The whole file as bytes; the empty string when it cannot be read.
std::string ReadWholeFile(std::string_view localPath);
// Writes the bytes as the whole file, replacing it. False on failure.
bool WriteWholeFile(std::string_view localPath, std::string_view bytes);
// The same, but the old file is replaced only once the new one is complete,
// so a failed write never leaves it truncated. The new text goes into a
// file of the save's own, created beside it under one of the names
// ReplaceTempNames gives (never through a name that already exists),
// flushed to the disk and renamed over the file; on failure that file is
// removed and the old one is left as it was. A file without write
// permission is refused, also for the super-user.
bool ReplaceFileSafely(std::string_view localPath, std::string_view bytes);
// The names, in the order tried, that ReplaceFileSafely may create for the
// file at that path (as the file system spells it, after links).
std::vector<std::string> ReplaceTempNames(const std::string& fileSystemPath);

enum class NewFileResult { Written, Exists, Failed };
// Writes the bytes as a new file; a file, folder or link already at the
// path is left alone (Exists). A file that could not be written whole is
// removed again (Failed).
NewFileResult WriteNewFile(std::string_view localPath, std::string_view bytes);
bool DeleteFile(std::string_view localPath);
bool MakeDirectory(std::string_view localPath);    // one level
bool RemoveDirectory(std::string_view localPath);  // an empty one only
bool FileExists(std::string_view localPath);

// The same on a path already spelled as the file system spells it, used
// as is (no conversion).
bool WriteWholeFileAtSystemPath(const std::string& fileSystemPath, std::string_view bytes);
bool DeleteFileAtSystemPath(const std::string& fileSystemPath);
bool FileExistsAtSystemPath(const std::string& fileSystemPath);

}  // namespace ux
