// The reports of the main window: the space the stored files take, the display's colour depth
// and the image list report IMGLIST.TXT.
#include "ImageList.h"
#include "Main.h"
#include "Utils.h"

#include <vcl/Dialogs.h>
#include <win/DeviceCaps.h>

#include <algorithm>
#include <ctime>

using namespace vcl;

void TMainForm::WireReportCommands() {
    OnClick(SpeedButton16, this, &TMainForm::ImageFileSizeInformationItemClick);
    OnClick(SystemColorDepthItem, this, &TMainForm::SystemColorDepthItemClick);
    OnClick(SpeedButton17, this, &TMainForm::SystemColorDepthItemClick);
    OnClick(ListAllImageFilesItem, this, &TMainForm::ListAllImageFilesItemClick);
}

void TMainForm::ImageFileSizeInformationItemClick(TObject*) {
    // ClearPreview also reads the list again, so the count and sizes below reflect the store as it
    // is now.
    ClearPreview();
    int64_t Total = 0;
    // A listed file that FindImageFile does not find adds no bytes, yet it still counts in the
    // file total.
    for (int i = 0; i < FileListBox1->Count(); ++i)
        if (auto entry = FindImageFile(FileListBox1->Directory(), FileListBox1->Item(i)))
            Total += entry->Size;
    MessageDlg("BMP/JPG File Count = " + FormatThousands(FileListBox1->Count()) +
                   "\n\nDisk Space Used = " + FormatThousands(Total) + " bytes",
               mtInformation, mbOK, 0);
}

void TMainForm::SystemColorDepthItemClick(TObject*) {
    // Planes times bits per pixel gives the depth: 1 plane of 24 bits makes 2^24, shown as
    // 16777216 with separators. The clamp to 62 keeps the shift clear of the sign bit.
    int Depth = win::GetDeviceCaps(win::PLANES) * win::GetDeviceCaps(win::BITSPIXEL);
    // Counted in 64 bits, so 32-bit displays get their true count too.
    int64_t Colours = int64_t{1} << std::clamp(Depth, 0, 62);
    MessageDlg("Current system color-depth setting = " + FormatThousands(Colours) + " colors." +
                   "\n\nImages captured will be saved at this resolution.",
               mtInformation, mbOK, 0);
}

// With no files listed it returns before writing, so an earlier report stays as it was. A null
// Sender writes the report without the closing message.
void TMainForm::ListAllImageFilesItemClick(TObject* Sender) {
    ClearPreview();
    if (FileListBox1->Count() == 0) return;
    const std::string report = ProgramDir + "IMGLIST.TXT";
    {
        // The inner block ends the wait cursor before the message box opens.
        const ScopedCursor SavedCursor(WaitCursor);
        WriteImageList(report, ImageStore.Directory(), ListedNames(), std::time(nullptr));
    }
    if (Sender) ShowMessage("Image file info has been written to: " + TDialogText::Path(report));
}
