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
    OnClick(DeleteButton, this, &TMainForm::DeleteButtonClick);
    OnClick(DeleteItem, this, &TMainForm::DeleteButtonClick);
    OnClick(CopyButton, this, &TMainForm::CopyButtonClick);
    OnClick(CopyItem, this, &TMainForm::CopyButtonClick);
    OnClick(RenameButton, this, &TMainForm::RenameButtonClick);
    OnClick(RenameAllImageFilesItem, this, &TMainForm::RenameAllImageFilesItemClick);
    OnClick(SpeedButton9, this, &TMainForm::RenameAllImageFilesItemClick);
    OnClick(DeleteAllImageFilesItem, this, &TMainForm::DeleteAllImageFilesItemClick);
    OnClick(SpeedButton10, this, &TMainForm::DeleteAllImageFilesItemClick);
    OnClick(ResequenceItem, this, &TMainForm::ResequenceItemClick);
    OnClick(SpeedButton11, this, &TMainForm::ResequenceItemClick);
    OnClick(DeleteCorruptFilesItem, this, &TMainForm::DeleteCorruptFilesItemClick);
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
    switch (ImageStore.Rename(OldName, Typed, Asked)) {
    case TImageStore::rnRenamed:
        return true;
    case TImageStore::rnNotPlain:
        MessageDlg("Invalid file name: \"" + TDialogText::Path(TImageStore::TypedName(Typed)) +
                       "\". Enter a plain file name (without \"/\", not starting with \".\") "
                       "to keep the file in the image store.",
                   mtWarning, mbOK, 0);
        return false;
    case TImageStore::rnRefused:
        break;
    }
    return false;
}

void TMainForm::RenameButtonClick(TObject*) {
    const std::string fileName = FileListBox1->FileName();
    if (fileName.empty() || !FileExists(fileName)) {
        ClearPreview();
        return;
    }
    const std::string OldName = ExtractFileName(fileName);
    const std::optional<TFileIdentity> asked = FileIdentity(fileName);
    std::string typed = InputPathBox(RenameCaption(OldName), RenamePrompt, OldName);
    if (RenameStoredFile(OldName, typed, asked)) ClearPreview();
}

void TMainForm::RenameAllImageFilesItemClick(TObject*) {
    ClearPreview();
    // The names as they are now: a command that runs while a question is open may read the
    // list again, so positions taken now would not hold.
    const std::vector<std::string> names = ListedNames();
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
        const std::optional<TFileIdentity> asked = FileIdentity(ImageStore.PathOf(OldName));
        std::string typed = OldName;
        if (InputPathQuery(RenameCaption(OldName), RenamePrompt, typed)) {
            RenameStoredFile(OldName, typed, asked);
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
    for (const std::string& name : ListedNames()) {
        std::string path = ImageStore.PathOf(name);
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
    const ScopedCursor SavedCursor(WaitCursor);
    image2->hide();
    const int Count = FileListBox1->Count();
    for (int i = 0; i < Count; ++i) {
        FileListBox1->SelectItem(i);
        // The last file's picture is let go first: a large one would otherwise be held twice.
        image2->Picture().Clear();
        ImageStore.DeleteIfCorrupt(FileListBox1->Item(i), [this](const std::string& path) {
            image2->Picture().LoadFromFile(path);
        });
    }
    ClearPreview();
    image2->show();
}

void TMainForm::ResequenceItemClick(TObject* Sender) {
    ClearPreview();
    if (FileListBox1->Count() == 0) {
        ImageStore.ResetCounter();
        return;
    }
    if (!TImageStore::AnyNumbered(ListedNames())) return;
    if (Sender && !Confirmed("Resequence existing files?")) return;
    repaint();
    const ScopedCursor SavedCursor(WaitCursor);
    ResequenceFiles();
}

void TMainForm::ResequenceFiles() {
    std::vector<std::string> names = ListedNames();
    const TImageStore::TResequenced result = ImageStore.Resequence(names);
    FileListBox1->Update();
    if (!result.AllRenamed) {
        win::MessageBeep(MB_ICONEXCLAMATION);
        MessageDlg(Application->Title() + ": Resequencing stopped: " +
                       TDialogText::Path(result.Blocked) + " cannot be renamed to " +
                       TDialogText::Path(result.BlockedTarget) + " (" + result.Reason + ").",
                   mtWarning, mbOK, 0);
    }
}
