#include "DirCtrl.h"

#include "FileCtrl.h"
#include "SysUtils.h"
#include "Text.h"

#include <win/Directory.h>

#include <QKeyEvent>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace vcl {

namespace {
std::string Normalized(const std::string& directory) {
    std::string d = directory.empty() ? "/" : directory;
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return d;
}

// The mounts file writes blanks and other special characters of a path as octal escapes.
std::string UnescapeMountPath(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(),
                            [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool IsMediaPath(const std::string& path) {
    for (const char* prefix : {"/media/", "/mnt/", "/run/media/"})
        if (path.rfind(prefix, 0) == 0) return true;
    return false;
}

// Entries keep their paths as the file system's bytes and show what those decode to.
std::string PathOf(const QVariant& data) {
    return data.toByteArray().toStdString();
}

void AddDirectoryItem(QListWidget* list, int depth, const std::string& label,
                      const std::string& path) {
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + FromPath(label), list);
    item->setData(Qt::UserRole, QByteArray::fromStdString(path));
}

bool IsWithin(const std::string& directory, const std::string& root) {
    if (root == "/") return true;
    return directory == root || directory.rfind(root + "/", 0) == 0;
}
} // namespace

std::vector<std::string> ListDrives(const std::string& mountsFile) {
    std::vector<std::string> drives = {"/"};
    if (const char* home = std::getenv("HOME"); home && *home && Normalized(home) != "/")
        drives.push_back(Normalized(home));
    std::ifstream mounts(mountsFile);
    std::string line;
    std::vector<std::string> media;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        if (!(fields >> device >> mountPoint)) continue;
        std::string path = Normalized(UnescapeMountPath(mountPoint));
        if (IsMediaPath(path) && std::find(media.begin(), media.end(), path) == media.end())
            media.push_back(path);
    }
    std::sort(media.begin(), media.end());
    drives.insert(drives.end(), media.begin(), media.end());
    return drives;
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Application->Dispatch([this, item] { OpenItem(item); });
    });
    directory_ = GetCurrentDir();
}

void TDirectoryListBox::SetDirectory(const std::string& directory) {
    const std::string dir = Normalized(directory);
    std::optional<win::TDirectoryEntries> entries = win::ListDirectory(dir);
    if (!entries || !SetCurrentDir(dir)) {
        int error = errno;
        throw EInOutError("Unable to read the directory " + dir + ": " + std::strerror(error),
                          error);
    }
    std::vector<std::string> subdirectories;
    for (const win::TDirectoryEntry& e : *entries)
        if (e.Name[0] != '.' && win::TargetTypeOf(dir, e) == win::TEntryType::Directory)
            subdirectories.push_back(e.Name);
    std::sort(subdirectories.begin(), subdirectories.end(),
              [](const std::string& a, const std::string& b) {
                  int c = ::strcasecmp(a.c_str(), b.c_str());
                  return c != 0 ? c < 0 : a < b;
              });

    directory_ = dir;
    clear();
    // The opened path, one entry per level, indented by its depth.
    std::vector<std::string> levels = {"/"};
    for (size_t slash = dir.find('/', 1); slash != std::string::npos;
         slash = dir.find('/', slash + 1))
        levels.push_back(dir.substr(0, slash));
    if (dir != "/") levels.push_back(dir);
    int depth = 0;
    for (const std::string& level : levels) {
        std::string label = level == "/" ? "/" : level.substr(level.rfind('/') + 1);
        AddDirectoryItem(this, depth, label, level);
        ++depth;
    }
    setCurrentRow(count() - 1);
    for (const std::string& name : subdirectories) {
        AddDirectoryItem(this, depth, name, dir == "/" ? "/" + name : dir + "/" + name);
    }
    if (fileList_) fileList_->SetDirectory(dir);
    if (OnChange) OnChange(this);
}

void TDirectoryListBox::OpenItem(QListWidgetItem* item) {
    if (item) SetDirectory(PathOf(item->data(Qt::UserRole)));
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QListWidgetItem* item = currentItem();
        Application->Dispatch([this, item] { OpenItem(item); });
        return;
    }
    QListWidget::keyPressEvent(event);
}

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!dirList_ || index < 0) return;
        std::string drive = PathOf(itemData(index));
        Application->Dispatch([this, drive] {
            try {
                dirList_->SetDirectory(drive);
            } catch (...) {
                // The box goes back to the drive still open before the failure is told.
                ShowDriveOf(dirList_->Directory());
                throw;
            }
        });
    });
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList) {
    dirList_ = dirList;
    if (dirList_) ShowDriveOf(dirList_->Directory());
}

void TDriveComboBox::ShowDriveOf(const std::string& directory) {
    std::vector<std::string> drives = ListDrives();
    clear();
    int best = 0;
    size_t bestLength = 0;
    for (size_t i = 0; i < drives.size(); ++i) {
        addItem(FromPath(drives[i]), QByteArray::fromStdString(drives[i]));
        if (IsWithin(directory, drives[i]) && drives[i].size() >= bestLength) {
            best = static_cast<int>(i);
            bestLength = drives[i].size();
        }
    }
    setCurrentIndex(best);
}

} // namespace vcl
