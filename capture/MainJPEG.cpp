// The Options menu's JPEG settings and the comment written into JPEG files.
#include "Config.h"
#include "Jpegset.h"
#include "Main.h"
#include "Utils.h"

#include <vcl/Dialogs.h>

#include <algorithm>

using namespace vcl;

namespace {
// The proposal for a first comment: "Copyright ", the copyright sign of the code page, a blank.
const std::string CopyrightProposal = "Copyright \xA9 ";
constexpr size_t CommentRoom = 255;
} // namespace

void TMainForm::WireJPEGCommands() {
    OnClick(JPEGSettingsItem, this, &TMainForm::JPEGSettingsItemClick);
    OnClick(SetJPGCopyrightItem, this, &TMainForm::SetJPGCopyrightItemClick);
}

void TMainForm::JPEGSettingsItemClick(TObject*) {
    JPEGSettings->ShowModal();
    // After OK and Cancel alike: Cancel writes the unchanged values again.
    ApplyJPEGSettingsToCodec(*JPEGFileCompressor1, *JPEGFileDecompressor1);
}

void TMainForm::SetJPGCopyrightItemClick(TObject*) {
    const char* caption = "JPG Copyright/Comment";
    const char* prompt = "Enter/Modify JPG Copyright/Comment:";
    if (!Settings.JPGComment.empty()) {
        Settings.JPGComment = InputBox(caption, prompt, Settings.JPGComment, CommentRoom);
    } else {
        std::string text = CopyrightProposal;
        if (InputQuery(caption, prompt, text, CommentRoom)) Settings.JPGComment = text;
    }
    Settings.JPGComment = TrimSpaces(Settings.JPGComment);
    if (Settings.JPGComment == TrimSpaces(CopyrightProposal)) Settings.JPGComment.clear();
    Settings.JPGCommentSize =
        static_cast<uint8_t>(std::min<size_t>(Settings.JPGComment.size() + 1, 255));
    JPEGFileCompressor1->SetComment(Settings.JPGComment);
}
