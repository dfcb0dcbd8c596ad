#include "UiFixture.h"

#include <capture/Config.h>
#include <capture/Startup.h>
#include <jpegcodec/JPEGLibraryBinding.h>
#include <vcl/Graphics.h>

#include <filesystem>

using namespace vcl;
using namespace testing_support;

bool DialogAnswers::Execute(TComponent& dialog) {
    if (auto* c = dynamic_cast<TColorDialog*>(&dialog)) {
        colorsShown.push_back(c->Color);
        if (nextColor_ >= colors.size() || !colors[nextColor_]) {
            ++nextColor_;
            return false;
        }
        c->Color = *colors[nextColor_++];
        return true;
    }
    if (auto* o = dynamic_cast<TOpenDialog*>(&dialog)) {
        filesShown.push_back(o->FileName);
        if (nextFile_ >= files.size() || !files[nextFile_]) {
            ++nextFile_;
            return false;
        }
        o->FileName = *files[nextFile_++];
        return true;
    }
    return false;
}

void MainWindowUi::SetUp() {
    SetJPEGLibraryFileForTesting(BinDir() + "/gxjpeg.dll");
    RegisterJPEGFormat();
    Application->SetTitle("Zelvane");
    Settings = TSettings();
    // A blank in the program directory: paths handed to programs must stay one argument.
    ProgramDir = dir_.Path() + "/Zel vane/";
    std::filesystem::create_directory(ProgramDir);
    ConfigurationFile = ProgramDir + "daxocnfg.dat";
    ImageDir = ProgramDir + "scrn-pix";
    EnterImageStore(ImageDir);
    form_ = new TMainForm(Application);
    Application->SetMainForm(form_);
    form_->show();
}

void MainWindowUi::TearDown() {
    Application->OnException = nullptr;
    Application->OnHint = nullptr;
    Application->SetShowHint(true);
    Application->SetHintColor(clYellow);
    delete form_;
    Application->SetMainForm(nullptr);
}

void MainWindowUi::StoreBitmap(const std::string& name) {
    TBitmap bmp(8, 8, 24);
    bmp.SaveToFile(ImageDir + "/" + name);
}

void MainWindowUi::Select(const std::string& name) {
    form_->ClearPreview();
    for (int i = 0; i < form_->FileListBox1->Count(); ++i)
        if (form_->FileListBox1->Item(i) == name) form_->FileListBox1->SetItemIndex(i);
}
