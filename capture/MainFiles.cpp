// Commands on the stored image files as files: delete, copy to the clipboard, rename, delete all
// or the unreadable ones, and renumber the numbered ones.
#include "Config.h"
#include "ImageStore.h"
#include "Main.h"
#include "Utils.h"

#include <vcl/Clipbrd.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>
#include <win/Sound.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

using namespace vcl;

namespace {
const char* const RenamePrompt = "Enter new filename below and press OK.";

bool Confirmed(const TDialogText& question) {
    return MessageDlg(question, mtConfirmation, mbYes | mbNo, 0) == mrYes;
}

std::string InStore(const TFileListBox& list, const std::string& name) {
    return list.Directory() + "/" + name;
}

TDialogText RenameCaption(const std::string& oldName) {
    return "Rename File: " + TDialogText::Path(UpperCasePath(oldName));
}

int IndexOf(const TFileListBox& list, const std::string& name) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i) == name) return i;
    return -1;
}
} // namespace

void TMainForm::WireFileCommands() {
    auto wire = [this](auto* control, void (TMainForm::*handler)(TObject*)) {
        OnClick(control, this, [this, handler](TObject* s) { (this->*handler)(s); });
    };
    wire(DeleteButton, &TMainForm::DeleteButtonClick);
    wire(DeleteItem, &TMainForm::DeleteButtonClick);
    wire(CopyButton, &TMainForm::CopyButtonClick);
    wire(CopyItem, &TMainForm::CopyButtonClick);
    wire(RenameButton, &TMainForm::RenameButtonClick);
    wire(RenameAllImageFilesItem, &TMainForm::RenameAllImageFilesItemClick);
    wire(SpeedButton9, &TMainForm::RenameAllImageFilesItemClick);
    wire(DeleteAllImageFilesItem, &TMainForm::DeleteAllImageFilesItemClick);
    wire(SpeedButton10, &TMainForm::DeleteAllImageFilesItemClick);
    wire(ResequenceItem, &TMainForm::ResequenceItemClick);
    wire(SpeedButton11, &TMainForm::ResequenceItemClick);
    wire(DeleteCorruptFilesItem, &TMainForm::DeleteCorruptFilesItemClick);
    wire(ListAllImageFilesItem, &TMainForm::ListAllImageFilesItemClick);
    wire(SpeedButton16, &TMainForm::ImageFileSizeInformationItemClick);
    wire(SystemColorDepthItem, &TMainForm::SystemColorDepthItemClick);
    wire(SpeedButton17, &TMainForm::SystemColorDepthItemClick);
}

void TMainForm::DeleteButtonClick(TObject*) {
    const std::string fileName = FileListBox1->FileName();
    if (!fileName.empty() && FileExists(fileName)) {
        const std::optional<TFileIdentity> asked = FileIdentity(fileName);
        if (!Confirmed("Delete: " + TDialogText::Path(UpperCasePath(fileName)) + "?")) return;
        // A capture or a renumbering during the question may have given the name to another
        // image: that one is not the file the user agreed to delete.
        if (FileIdentity(fileName) == asked) DeleteFile(fileName);
    }
    ClearPreview();
}

void TMainForm::CopyButtonClick(TObject*) {
    if (image2->Picture().Empty()) return;
    CopyPictureToClipboard(FileListBox1->FileName(), image2->Picture());
}

void TMainForm::CopyPictureToClipboard(const std::string& FileName, const TPicture& Picture) {
    const TGraphic* graphic = Picture.Graphic();
    if (!graphic) return;
    if (SameText(ExtractFileExt(FileName), ".bmp") && Picture.Bitmap()) {
        Clipboard()->Assign(*Picture.Bitmap());
        return;
    }
    // Any other picture goes as a bitmap drawn from it; there is no metafile picture class, so
    // a ".wmf" name takes this road too.
    TBitmap drawn = TBitmap::FromImage(graphic->ToImage(), 24);
    Clipboard()->Assign(drawn);
}

bool TMainForm::RenameStoredFile(const std::string& OldName, const std::string& Typed,
                                 const std::optional<TFileIdentity>& Asked) {
    const std::string NewName = RemoveSpaces(Typed);
    // A typed name must not lead out of the store, nor hide the file from the list.
    if (!IsPlainFileName(NewName)) {
        MessageDlg("Invalid file name: \"" + TDialogText::Path(NewName) +
                       "\". Enter a plain file name (without \"/\", not starting with \".\") "
                       "to keep the file in the image store.",
                   mtWarning, mbOK, 0);
        return false;
    }
    // A changed format is the conversion's business.
    if (UpperCase(ExtractFileExt(NewName)) != UpperCase(ExtractFileExt(OldName))) return false;
    if (FileIdentity(InStore(*FileListBox1, OldName)) != Asked) return false;
    return TStoreNames(FileListBox1->Directory()).Rename(OldName, NewName);
}

void TMainForm::RenameButtonClick(TObject*) {
    const std::string fileName = FileListBox1->FileName();
    if (fileName.empty() || !FileExists(fileName)) {
        ClearPreview();
        return;
    }
    const std::string OldName = ExtractFileName(fileName);
    const std::optional<TFileIdentity> asked = FileIdentity(fileName);
    std::string Typed = InputPathBox(RenameCaption(OldName), RenamePrompt, OldName);
    if (RenameStoredFile(OldName, Typed, asked)) ClearPreview();
}

void TMainForm::RenameAllImageFilesItemClick(TObject*) {
    ClearPreview();
    // The names as they are now: a command that runs while a question is open may read the
    // list again, so positions taken now would not hold.
    std::vector<std::string> names;
    for (int i = 0; i < FileListBox1->Count(); ++i)
        names.push_back(FileListBox1->Item(i));
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& OldName = names[i];
        int index = IndexOf(*FileListBox1, OldName);
        if (index < 0) continue; // gone from the store meanwhile
        FileListBox1->SelectItem(index);
        try {
            FileListBox1Click(this);
        } catch (const std::exception&) {
            image2->Picture().Clear();
            image2->Invalidate();
            Panel1->resize(PreviewPanelWidth, PreviewPanelHeight);
        }
        const std::optional<TFileIdentity> asked = FileIdentity(InStore(*FileListBox1, OldName));
        std::string Typed = OldName;
        if (InputPathQuery(RenameCaption(OldName), RenamePrompt, Typed)) {
            RenameStoredFile(OldName, Typed, asked);
        } else if (i + 1 < names.size() && Confirmed("Cancel renaming of remaining files?")) {
            break;
        }
        repaint();
    }
    ClearPreview();
}

void TMainForm::DeleteAllImageFilesItemClick(TObject* Sender) {
    ClearPreview();
    if (FileListBox1->Count() == 0) return;
    // The files as the question finds them: what arrives or changes while it is open stays.
    std::vector<std::pair<std::string, std::optional<TFileIdentity>>> files;
    for (int i = 0; i < FileListBox1->Count(); ++i) {
        std::string path = InStore(*FileListBox1, FileListBox1->Item(i));
        files.emplace_back(path, FileIdentity(path));
    }
    if (Sender && !Confirmed("Delete all image files?")) return;
    for (const auto& [path, asked] : files)
        if (FileIdentity(path) == asked) DeleteFile(path);
    FileListBox1->Update();
}

void TMainForm::DeleteCorruptFilesItemClick(TObject* Sender) {
    ClearPreview();
    if (FileListBox1->Count() == 0) return;
    if (Sender && !Confirmed("Delete invalid/corrupt image files?")) return;
    repaint();
    SavedCursor = SetCursor(WaitCursor);
    image2->hide();
    const int Count = FileListBox1->Count();
    for (int i = 0; i < Count; ++i) {
        FileListBox1->SelectItem(i);
        const std::string fileName = FileListBox1->FileName();
        // The last file's picture is let go first: a large one would otherwise be held twice.
        image2->Picture().Clear();
        try {
            image2->Picture().LoadFromFile(fileName);
        } catch (const EInvalidGraphic&) {
            // Only a reader's proof that the contents cannot be decoded deletes a file. Lack of
            // memory, a file that cannot be opened or read, a codec busy with another picture
            // and anything unforeseen say nothing about the contents: the file stays.
            DeleteFile(fileName);
        } catch (...) {
        }
    }
    ClearPreview();
    image2->show();
    SetCursor(SavedCursor);
}

void TMainForm::ResequenceItemClick(TObject* Sender) {
    ClearPreview();
    if (FileListBox1->Count() == 0) {
        Settings.CaptureCounter = -1;
        return;
    }
    bool anyNumbered = false;
    for (int i = 0; i < FileListBox1->Count() && !anyNumbered; ++i)
        anyNumbered = IsNumericName(FileListBox1->Item(i));
    if (!anyNumbered) return;
    if (Sender && !Confirmed("Resequence existing files?")) return;
    repaint();
    SavedCursor = SetCursor(WaitCursor);
    try {
        ResequenceFiles();
    } catch (...) {
        SetCursor(SavedCursor);
        throw;
    }
    SetCursor(SavedCursor);
}

// Each rename only takes a free name, so an interrupted or failed pass loses no file; the next
// pass numbers the same list again and retries what failed, as long as the last one got on.
void TMainForm::ResequenceFiles() {
    constexpr uint8_t LastPass = 255;
    uint8_t Pass = 0;
    bool AllRenamed;
    int Renamed;
    std::string Blocked, BlockedTarget, Reason;
    do {
        ++Pass;
        AllRenamed = true;
        Renamed = 0;
        Settings.CaptureCounter = -1;
        TStoreNames store(FileListBox1->Directory());
        const int Count = FileListBox1->Count();
        for (int i = 0; i < Count; ++i) {
            const std::string Name = FileListBox1->Item(i);
            if (!IsNumericName(Name)) continue;
            ++Settings.CaptureCounter;
            const std::string NewName = NumberedName(Settings.CaptureCounter, ExtractFileExt(Name));
            if (NewName == Name) continue;
            if (store.Rename(Name, NewName)) {
                FileListBox1->SetItem(i, NewName);
                ++Renamed;
            } else {
                if (AllRenamed) {
                    Blocked = Name;
                    BlockedTarget = NewName;
                    Reason = store.Taken(NewName) ? "another file holds that name"
                                                  : std::strerror(errno);
                }
                AllRenamed = false;
            }
        }
    } while (!AllRenamed && Renamed > 0 && Pass < LastPass);
    FileListBox1->Update();
    if (!AllRenamed) {
        MessageBeep(MB_ICONEXCLAMATION);
        MessageDlg(Application->Title() + ": Resequencing stopped: " + TDialogText::Path(Blocked) +
                       " cannot be renamed to " + TDialogText::Path(BlockedTarget) + " (" + Reason +
                       ").",
                   mtWarning, mbOK, 0);
    }
}
