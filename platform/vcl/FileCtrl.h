// The file list box: the files of one directory that match a mask, sorted by name.
#pragma once

#include "Components.h"
#include "Forms.h"

#include <win/DirectoryWatch.h>

#include <QListWidget>

#include <string>
#include <vector>

namespace vcl {

class TFileListBox : public QListWidget, public TObject {
    Q_OBJECT
  public:
    explicit TFileListBox(QWidget* parent = nullptr);

    // Patterns separated by ";", matched without regard to case ("*.bmp;*.jpg").
    void SetMask(const std::string& mask);
    void SetShowGlyphs(bool show);
    // The directory listed; setting it makes it the current directory and re-reads the list.
    const std::string& Directory() const { return directory_; }
    void SetDirectory(const std::string& directory);
    // Directory + "/" + the selected name; "" when nothing is selected.
    std::string FileName() const;
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);
    // Selects as SetItemIndex does but raises no OnClick: the program's own choice of an item.
    void SelectItem(int index);
    int Count() const { return count(); }
    // The entry's name as the directory holds it: the file system's bytes, whatever it shows.
    std::string Item(int index) const;
    // Reads the directory again: the list holds the directory's files as they are now and nothing
    // stays selected. The directory becomes the current directory again.
    void Update();

    TNotifyEvent OnClick;
    // Another file selected, or the list read again (then nothing is selected).
    TNotifyEvent OnChange;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // The names of the directory's regular files that match the mask, as read; followable is
    // false when a link or an entry of unknown type is among the entries, which may change
    // unseen by a watch of the directory.
    std::vector<std::string> ReadNames(const std::string& dir, bool& followable) const;
    // Reads the names and updates the rows that changed; watches the directory from then on
    // where it can.
    void ReadInFull(const std::string& dir);
    // Looks again at the names that changed since the last reading and updates their rows; false
    // when one of them is a link, which a watch cannot follow.
    bool FollowChanges(const std::string& dir, const std::vector<std::string>& changed);
    void InsertItem(int row, const std::string& name);
    // Since the last reading in full: a store of thousands of files is not read through after
    // each capture.
    win::TDirectoryWatch watch_;
    std::string mask_ = "*.*";
    // Each row's name as the directory holds it (the file system's bytes); the row shows what
    // they decode to.
    std::vector<std::string> names_;
    std::string directory_;
    bool showGlyphs_ = false;
    bool filling_ = false;
    bool selectedByPress_ = false; // the last press changed the selection
};

// True when the name matches one of the ";"-separated patterns, without regard to case.
bool MatchesMask(const std::string& name, const std::string& mask);

} // namespace vcl
