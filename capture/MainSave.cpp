// Writing the preview's image to a file: a new capture, an edit saved back, a conversion
// between BMP and JPEG, a copy under a name the user chooses.
#include "Config.h"
#include "Main.h"
#include "Utils.h"

#include <vcl/Classes.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>
#include <win/Sound.h>
#include <win/FileNames.h>
#include <win/Memory.h>

#include <functional>
#include <new>

using namespace vcl;

namespace {
constexpr size_t TextRoom = 255;

const char* const OutOfMemoryText = ": Error writing new/updated file to disk!  Out of memory!  "
                                    "Check free memory.  Image size is too large.";
const char* const InOutErrorText =
    ": Error writing new/updated file to disk!  Disk/file I/O error!  Check free "
    "disk space and/or drive/file access.";
const char* const OtherErrorText =
    ": Error writing new/updated file to disk!  Unidentified system error!  Not "
    "enough information is available to identify the error.";
const char* const AdviceText =
    ": Try crop/resize image before saving, close some apps, change JPG settings, or save to a "
    "different "
    "file format (if low on disk space try JPG, if low on memory/RAM try BMP).";

bool IsBMPName(const std::string& fileName) {
    return SameText(ExtractFileExt(fileName), ".bmp");
}
} // namespace

void TMainForm::WireSaveCommands() {
    OnClick(SaveButton, this, &TMainForm::SaveButtonClick);
    OnClick(SaveModsItem, this, &TMainForm::SaveButtonClick);
    OnClick(BMPJPGButton, this, &TMainForm::BMPJPGButtonClick);
    OnClick(SaveToFileButton, this, &TMainForm::SaveToFileButtonClick);
    OnClick(SaveToItem, this, &TMainForm::SaveToFileButtonClick);
    OnClick(CompactmemoryItem, this, &TMainForm::CompactmemoryItemClick);
}

TBitmap* TMainForm::PreviewBitmap() {
    TBitmap* bitmap = image2->Picture().Bitmap();
    return bitmap && !bitmap->Empty() ? bitmap : nullptr;
}

// The file appears under its name only once it is complete: the old one stays until then. A
// new file (NextFree given) never takes the place of another.
void TMainForm::WriteImage(const std::string& FileName, bool asJPEG,
                           const TNextFreeName& NextFree) {
    TBitmap* bitmap = PreviewBitmap();
    if (!bitmap) throw EInvalidGraphic("There is no image to save");
    auto write = [&](const std::function<void(TStream&)>& fill) {
        TReplacingFileStream file(FileName);
        fill(file);
        if (NextFree)
            file.CommitNew(NextFree);
        else
            file.Commit();
    };
    if (!asJPEG) {
        // A loaded JPEG picture is a bitmap too: its own saving would write JPEG data.
        write([&](TStream& file) { bitmap->TBitmap::SaveToStream(file); });
        return;
    }
    if (Settings.CompactBeforeCompression) CompactmemoryItemClick(nullptr);
    auto compress = [&] {
        write([&](TStream& file) { JPEGFileCompressor1->CompressBitmapToStream(*bitmap, file); });
    };
    // Out of memory is tried once more after compacting, unless that was done already.
    try {
        compress();
        return;
    } catch (const EOutOfMemory&) {
        if (Settings.CompactBeforeCompression) throw;
    } catch (const std::bad_alloc&) {
        if (Settings.CompactBeforeCompression) throw;
    }
    CompactmemoryItemClick(nullptr);
    compress();
}

int16_t TMainForm::SaveImageToFile(const std::string& FileName, const TNextFreeName& NextFree) {
    int16_t Result = -1;
    auto report = [&](int16_t result) {
        const std::string& title = Application->Title();
        const char* text = result == srOutOfMemory  ? OutOfMemoryText
                           : result == srInOutError ? InOutErrorText
                                                    : OtherErrorText;
        if (result == srOutOfMemory) CompactmemoryItemClick(nullptr);
        win::MessageBeep(MB_ICONEXCLAMATION);
        MessageDlg((title + text).substr(0, TextRoom), mtError, mbOK, 0);
        MessageDlg((title + AdviceText).substr(0, TextRoom), mtInformation, mbOK, 0);
    };
    try {
        // The message boxes of a failure come without the hourglass.
        const ScopedCursor SavedCursor(WaitCursor);
        WriteImage(FileName, !IsBMPName(FileName), NextFree);
        Result = srWritten;
    } catch (const EOutOfMemory&) {
        Result = srOutOfMemory;
    } catch (const std::bad_alloc&) {
        Result = srOutOfMemory;
    } catch (const EInOutError&) {
        Result = srInOutError;
    } catch (...) {
        report(-1);
        throw;
    }
    if (Result == srWritten)
        ClearPreview();
    else
        report(Result);
    return Result;
}

void TMainForm::SaveButtonClick(TObject*) {
    if (!PreviewBitmap()) return;
    // Nothing recorded as modified: there is nothing to save back.
    if (ModifiedFileName.empty()) return;
    if (FileListBox1->FileName() == ModifiedFileName) SaveImageToFile(ModifiedFileName);
}

void TMainForm::BMPJPGButtonClick(TObject*) {
    TBitmap* picture = PreviewBitmap();
    if (!picture) return;
    const std::string selected = FileListBox1->FileName();
    std::string Name = ExtractFileName(selected);
    if (Name.empty()) return;
    std::string Base = NameWithoutExt(Name);
    std::string Ext = UpperCase(ExtractFileExt(Name));
    // The real path is written, and an existing file of the other format is found whatever the
    // case of its name; upper case is only in what the user is shown.
    std::string NewFile = Base + (Ext == ".BMP" ? ".jpg" : ".bmp");
    std::optional<std::string> existing = win::FindInDirectory(ImageStore.Directory(), NewFile);
    std::string NewName = existing ? *existing : ImageStore.PathOf(NewFile);
    if (existing) {
        const std::optional<TFileIdentity> asked = FileIdentity(NewName);
        int answer =
            MessageDlg("Replace existing: " + TDialogText::Path(UpperCasePath(NewName)) + "?",
                       mtConfirmation, mbYes | mbNo, 0);
        repaint();
        if (answer != mrYes) return;
        // A command run during the question may have changed the store or the preview: only the
        // file the user agreed to replace is replaced, and only with the picture then shown.
        if (FileIdentity(NewName) != asked || PreviewBitmap() != picture ||
            FileListBox1->FileName() != selected)
            return;
    }
    SaveImageToFile(NewName);
}

void TMainForm::SaveToFileButtonClick(TObject*) {
    SaveDialog1->FileName.clear();
    TBitmap* picture = PreviewBitmap();
    if (!picture || !SaveDialog1->Execute()) return;
    // As for the conversion: the question of the dialog held only for the file it asked about.
    const std::string& target = SaveDialog1->FileName;
    if (SaveDialog1->ConfirmedTarget && FileIdentity(target) != SaveDialog1->ConfirmedTarget)
        return;
    if (PreviewBitmap() != picture) return;
    SaveImageToFile(target);
}

void TMainForm::CompactmemoryItemClick(TObject*) {
    const ScopedCursor SavedCursor(WaitCursor);
    win::GlobalCompact(2147483647);
}
