// The file list of the image store and the framed preview of the selected file.
#include "Main.h"
#include "Utils.h"

#include <vcl/SysUtils.h>

using namespace vcl;

namespace {
constexpr size_t TextRoom = 255;
}

void TMainForm::WirePreviewCommands() {
    FileListBox1->OnClick = [this](TObject* s) { FileListBox1Click(s); };
    OnClick(RefreshItem, this, &TMainForm::RefreshItemClick);
}

void TMainForm::FileListBox1Click(TObject*) {
    ModifiedFileName.clear();
    LastJPGComment.clear();
    const std::string fileName = FileListBox1->FileName();
    try {
        {
            const ScopedCursor SavedCursor(WaitCursor);
            image2->Picture().LoadFromFile(fileName);
            FitPreviewPanel();
            image2->Invalidate();
        }
        StatusLine->SetCaption(LastJPGComment.empty()
                                   ? std::string()
                                   : ("JPG Comment: " + LastJPGComment).substr(0, TextRoom));
    } catch (...) {
        // A file that went away since the list was read is no error: the list is read again.
        if (!fileName.empty() && FileExists(fileName)) throw;
        ClearPreview();
    }
}

void TMainForm::FitPreviewPanel() {
    int32_t NewW = 0, NewH = 0;
    FitInBox(image2->Picture().Width(), image2->Picture().Height(), PreviewBoxWidth,
             PreviewBoxHeight, NewW, NewH);
    // The frame's bevel takes two pixels on each side.
    Panel1->resize(NewW + 4, NewH + 4);
}

void TMainForm::ClearPreview() {
    ModifiedFileName.clear();
    image2->Picture().Clear();
    image2->Invalidate();
    Panel1->resize(PreviewPanelWidth, PreviewPanelHeight);
    FileListBox1->Update();
}

void TMainForm::RefreshItemClick(TObject*) {
    ClearPreview();
}

std::vector<std::string> TMainForm::ListedNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < FileListBox1->Count(); ++i)
        names.push_back(FileListBox1->Item(i));
    return names;
}

void TMainForm::JPEGFileDecompressor1JPEGComment(TJPEGBase*, const char* Comment) {
    LastJPGComment = std::string(Comment ? Comment : "").substr(0, TextRoom);
}
