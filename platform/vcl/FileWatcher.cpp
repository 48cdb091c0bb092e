#include "vcl/FileWatcher.h"

#include <QFileSystemWatcher>
#include <QString>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "vcl/Forms.h"

namespace vcl {

// What a file looked like: a file written in place keeps its name and
// changes its time or size; one replaced by a new file (how most editors
// save) is a new file of the same name.
struct TFileWatcher::Seen {
  bool Exists = false;
  uint64_t Node = 0;
  int64_t Seconds = 0, Nanoseconds = 0;
  int64_t Size = 0;
  bool operator==(const Seen&) const = default;

  static Seen Of(const AnsiString& aFile) {
    Seen s;
    struct stat st {};
    if (::stat(aFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.Exists = true;
    s.Node = static_cast<uint64_t>(st.st_ino);
    s.Seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    s.Nanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    s.Size = static_cast<int64_t>(st.st_size);
    return s;
  }
};

struct TFileWatcher::Watch {
  QFileSystemWatcher Watcher;
};

TFileWatcher::TFileWatcher(TComponent* owner) : TComponent(owner), watch_(std::make_unique<Watch>()) {
  InitApplication();
  // A file replaced by another of its name drops out of the system's
  // watch, and a file made anew is seen only in its folder: both signals
  // look at every file again, and watch what now stands there.
  const auto changed = [this](const QString&) { CheckFiles(); };
  QObject::connect(&watch_->Watcher, &QFileSystemWatcher::fileChanged, &watch_->Watcher, changed);
  QObject::connect(&watch_->Watcher, &QFileSystemWatcher::directoryChanged, &watch_->Watcher, changed);
}

TFileWatcher::~TFileWatcher() = default;

void TFileWatcher::SetFiles(const std::vector<AnsiString>& files) {
  files_ = files;
  seen_.clear();
  for (const AnsiString& file : files_) seen_.push_back(Seen::Of(file));
  Rewatch();
}

void TFileWatcher::Rewatch() {
  QFileSystemWatcher& w = watch_->Watcher;
  if (!w.files().isEmpty()) w.removePaths(w.files());
  if (!w.directories().isEmpty()) w.removePaths(w.directories());
  QStringList files, folders;
  for (const AnsiString& file : files_) {
    const std::filesystem::path path(file);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) files << QString::fromStdString(file);
    const QString folder = QString::fromStdString(path.parent_path().string());
    if (!folder.isEmpty() && !folders.contains(folder) && std::filesystem::is_directory(path.parent_path(), ec))
      folders << folder;
  }
  if (!files.isEmpty()) w.addPaths(files);
  if (!folders.isEmpty()) w.addPaths(folders);
}

void TFileWatcher::CheckFiles() {
  bool changed = false;
  for (size_t i = 0; i < files_.size(); ++i) {
    const Seen now = Seen::Of(files_[i]);
    if (now == seen_[i]) continue;
    seen_[i] = now;
    changed = true;
  }
  if (!changed) return;
  Rewatch();
  if (OnChange) OnChange(this);
}

}  // namespace vcl
