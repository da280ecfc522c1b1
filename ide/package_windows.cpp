#include "ide/package_windows.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/files.h"
#include "platform/runtime/handlers.h"
#include "platform/runtime/window_model.h"

namespace ux {
namespace {

constexpr const char* kPackages = "PackageManagerWindow";

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// One character of a local text: a byte below 0x80, else two bytes.
bool SameCharacter(std::string_view a, std::string_view b) {
  if (a.size() == 1 && b.size() == 1) return FoldAscii(a[0]) == FoldAscii(b[0]);
  return a == b;
}

// By name, ignoring the case of ASCII letters; equal ones by their bytes, so
// the order never depends on the file system's.
bool NameBefore(const Text& a, const Text& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(FoldAscii(a[i]));
    const auto y = static_cast<unsigned char>(FoldAscii(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

struct Entry {
  Text name;          // as the list shows it: local code page
  std::string sysName;  // as the file system spells it
};

bool IsDirectoryEntry(int dirFd, const dirent& e, bool* isFile) {
  struct stat st {};
  *isFile = false;
  if (e.d_type == DT_DIR) return true;
  if (e.d_type == DT_REG) {
    *isFile = true;
    return false;
  }
  if (fstatat(dirFd, e.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  if (S_ISLNK(st.st_mode)) {
    // A link to a folder is neither listed nor followed: it could lead back
    // up the tree.
    if (fstatat(dirFd, e.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) return false;
  }
  *isFile = true;
  return false;
}

// The folder's entries, read in one go so that no folder stays open while
// its subfolders are searched (deep trees would run out of handles).
void ReadFolder(const std::string& sysFolder, std::vector<Entry>& files,
                std::vector<Entry>& folders) {
  DIR* dir = opendir(sysFolder.c_str());
  if (!dir) return;
  while (const dirent* e = readdir(dir)) {
    const std::string sysName = e->d_name;
    if (sysName == "." || sysName == "..") continue;
    bool isFile = false;
    const bool isFolder = IsDirectoryEntry(dirfd(dir), *e, &isFile);
    if (!isFolder && !isFile) continue;
    // A name the local code page cannot spell is shown as it is.
    Text name = Utf8ToLocal(sysName);
    if (name.empty()) name = sysName;
    (isFolder ? folders : files).push_back({name, sysName});
  }
  closedir(dir);
  auto byName = [](const Entry& a, const Entry& b) { return NameBefore(a.name, b.name); };
  std::sort(files.begin(), files.end(), byName);
  std::sort(folders.begin(), folders.end(), byName);
}

// Lists one folder and then its subfolders; false once the package window
// has gone (closed by an event handled between two subfolders).
bool ListTree(const Text& folder, const std::string& sysFolder, const Text& pattern) {
  std::vector<Entry> files, folders;
  ReadFolder(sysFolder, files, folders);
  for (const Entry& f : files) {
    if (MatchesFilePattern(f.name, pattern))
      Ui().U(kPackages, "列表框EX1").AddItem(folder + f.name + " [ 启 用 ]");
  }
  for (const Entry& sub : folders) {
    if (!ListTree(folder + sub.name + "/", sysFolder + sub.sysName + "/", pattern)) return false;
    Ui().ProcessPendingEvents();
    if (!Ui().IsLoaded(kPackages)) return false;
  }
  return true;
}

}  // namespace

bool MatchesFilePattern(const Text& name, const Text& pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Greedy match with one backtracking point: the last "*" seen.
  std::size_t n = 0, p = 0;
  std::size_t starP = Text::npos, starN = 0;
  while (n < name.size()) {
    const std::size_t nl = CharLength(name, n);
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
      continue;
    }
    if (p < pattern.size()) {
      const std::size_t pl = CharLength(pattern, p);
      if (pattern[p] == '?' ||
          SameCharacter(std::string_view(name).substr(n, nl),
                        std::string_view(pattern).substr(p, pl))) {
        n += nl;
        p += pattern[p] == '?' ? 1 : pl;
        continue;
      }
    }
    if (starP == Text::npos) return false;
    p = starP + 1;
    starN += CharLength(name, starN);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void ListFilesRecursive(const Text& folder, const Text& pattern) {
  if (folder.empty()) {
    Ui().MessageBox("请选择欲寻找的目录", "错误");
    return;
  }
  const Text usedPattern = pattern.empty() ? Text("*.*") : pattern;
  const Text usedFolder = folder.back() == '/' ? folder : folder + "/";
  ListTree(usedFolder, FileSystemPath(usedFolder), usedPattern);
}

void OnToolbarPackagesButton() { Ui().Load(kPackages, true); }

void OnPackageManagerCreated() {
  ListFilesRecursive(ProgramFolder() + "/语言库/", "*.uxy");
  if (Ui().IsLoaded(kPackages)) ListFilesRecursive(ProgramFolder() + "/插件/", "*.uxc");
}

void OnPackageManagerCloseButton() { Ui().Destroy(kPackages); }

void OnSettingsButtonClick() { Ui().Load("SettingsWindow"); }
void OnSettingsWindowCloseButton() { Ui().Destroy("SettingsWindow"); }

void OnShortcutSettingsLink() { Ui().Load("ShortcutKeysWindow", true); }
void OnShortcutKeysCloseButton() { Ui().Destroy("ShortcutKeysWindow"); }

bool OnShortcutKeyBoxKeyDown(int, int) { return true; }

void RegisterPackageWindowHandlers(HandlerTable& table) {
  table.Add("OnToolbarPackagesButton", &OnToolbarPackagesButton);
  table.Add("OnPackageManagerCreated", &OnPackageManagerCreated);
  table.Add("OnPackageManagerCloseButton", &OnPackageManagerCloseButton);
  table.Add("OnSettingsButtonClick", &OnSettingsButtonClick);
  table.Add("OnSettingsWindowCloseButton", &OnSettingsWindowCloseButton);
  table.Add("OnShortcutSettingsLink", &OnShortcutSettingsLink);
  table.Add("OnShortcutKeysCloseButton", &OnShortcutKeysCloseButton);
  table.Add("OnShortcutKeyBoxKeyDown", &OnShortcutKeyBoxKeyDown);
}

}  // namespace ux
