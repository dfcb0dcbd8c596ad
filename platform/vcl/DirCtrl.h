// The drive box and the directory list. On Linux a "drive" is a place where a file system is
// reached: the root, the home directory and the mounted removable media.
#pragma once

#include "Components.h"
#include "Forms.h"

#include <QComboBox>
#include <QListWidget>

#include <string>
#include <vector>

namespace vcl {

class TFileListBox;

// The opened path from the root down, then the directories inside it. A double click or Enter
// on an entry opens it.
class TDirectoryListBox : public QListWidget, public TObject {
    Q_OBJECT
  public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    const std::string& Directory() const { return directory_; }
    // Makes the directory the current one and lists it; the linked file list follows. A
    // directory that cannot be read raises EInOutError and nothing changes.
    void SetDirectory(const std::string& directory);
    void SetFileList(TFileListBox* fileList) { fileList_ = fileList; }

    TNotifyEvent OnChange;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OpenItem(QListWidgetItem* item);
    std::string directory_;
    TFileListBox* fileList_ = nullptr;
};

class TDriveComboBox : public QComboBox, public TObject {
    Q_OBJECT
  public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // Choosing a drive opens it in the directory list.
    void SetDirList(TDirectoryListBox* dirList);
    // Reads the drives again and selects the one holding the directory.
    void ShowDriveOf(const std::string& directory);

  private:
    TDirectoryListBox* dirList_ = nullptr;
};

// The drives: "/", the home directory, then mount points under /media, /mnt and /run/media, as
// /proc/mounts (in the format of the mounts file given) lists them.
std::vector<std::string> ListDrives(const std::string& mountsFile = "/proc/mounts");

} // namespace vcl
