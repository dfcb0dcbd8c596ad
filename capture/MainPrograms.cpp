// Running a program on the selected image, the notes file, the about box.
#include "About.h"
#include "Main.h"

#include <shell/Notepad.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>
#include <win/FileNames.h>

using namespace vcl;

namespace {
// A path as one word of a command line: quoted only when blanks or quotes would split it.
std::string CommandWord(const std::string& path) {
    return path.find_first_of(" \t\"") == std::string::npos ? path : win::QuoteArgument(path);
}

// Blanks off both ends; unlike TrimSpaces the command is never cut to 255 characters.
std::string TrimBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
} // namespace

void TMainForm::exebuttonClick(TObject*) {
    OpenDialog1->FileName.clear();
    std::string image = FileListBox1->FileName();
    if (!image.empty() && FileExists(image) && OpenDialog1->Execute()) {
        // Both paths keep their real case: the program has to find the file.
        std::string proposal = CommandWord(OpenDialog1->FileName) + " " + CommandWord(image);
        // The command line holds paths: it keeps the file system's bytes.
        std::string command = InputPathBox("Modify Program Command Line",
                                           "Enter program command line changes:", proposal);
        RunCommandLine(TrimBlanks(command));
    } else {
        ClearPreview();
    }
}

void TMainForm::EditNotesItemClick(TObject*) {
    std::string path = ProgramDir + "daxonote.txt";
    // Made only when missing, so notes already written are never emptied.
    CreateFileIfMissing(path);
    unsigned started = 0;
    {
        const ScopedCursor SavedCursor(WaitCursor);
        started = shell::Notepad(path);
    }
    if (started < 32)
        MessageDlg("No text editor could be started for " + path +
                       ": set VISUAL to your editor, or install xdg-open.",
                   mtWarning, mbOK, 0);
}

void TMainForm::HelpAbout(TObject*) {
    if (AboutBox) AboutBox->ShowModal();
}

void TMainForm::WireProgramCommands() {
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Title = "Run/Execute External Program";
    // Programs here carry no extension: the first entry takes every file.
    OpenDialog1->Filter = "Any Executable File|*|EXE  Files (*.exe)|*.exe|BAT  Files "
                          "(*.bat)|*.bat|PIF   Files (*.pif)|*.pif|COM Files (*.com)|*.com";
    OpenDialog1->Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist;

    ControlMenuItem1 = new TControlMenuItem(this);
    ControlMenuItem1->SetCaption("&About DAXO...");
    ControlMenuItem1->OnClick = [this](TObject* s) { HelpAbout(s); };
    ControlMenuItem1->Loaded();

    OnClick(exebutton, this, &TMainForm::exebuttonClick);
    OnClick(EditNotesItem, this, &TMainForm::EditNotesItemClick);
    OnClick(HelpAboutItem, this, &TMainForm::HelpAbout);
    OnClick(SpeedButton18, this, &TMainForm::HelpAbout);
}
