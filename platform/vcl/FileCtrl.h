// The file list box: the files of one directory that match a mask, sorted by name.
#pragma once

#include "Components.h"
#include "Forms.h"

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
    // Reads the directory again: the list is filled anew and nothing stays selected. The
    // directory becomes the current directory again.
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
    // The names of the directory's regular files that match the mask, as read.
    std::vector<std::string> ReadNames() const;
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
