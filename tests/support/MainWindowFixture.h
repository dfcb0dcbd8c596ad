// A main window in a temporary program directory, as the start makes it, with the secondary
// windows its commands open.
#pragma once

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <capture/Config.h>
#include <capture/Jpegset.h>
#include <capture/Main.h>
#include <capture/Pagsetup.h>
#include <capture/Startup.h>
#include <jpegcodec/JPEGLibraryBinding.h>

#include <QSize>

#include <filesystem>

class MainWindow : public ::testing::Test {
  protected:
    // The program directory's name below the temporary directory ("" for that itself).
    virtual std::string ProgramDirName() const { return ""; }

    void SetUp() override {
        SetJPEGLibraryFileForTesting(testing_support::BinDir() + "/gxjpeg.dll");
        RegisterJPEGFormat();
        vcl::Application->SetTitle("Zelvane");
        Settings = TSettings();
        ProgramDir = dir_.Path() + "/";
        if (!ProgramDirName().empty()) {
            ProgramDir += ProgramDirName() + "/";
            std::filesystem::create_directory(ProgramDir);
        }
        ConfigurationFile = ProgramDir + "daxocnfg.dat";
        ImageDir = ImageDirOf(ProgramDir);
        EnterImageStore(ImageDir);
        form_ = new TMainForm(vcl::Application);
        pageSetup_ = new TPageSetupForm(vcl::Application);
        jpegSettings_ = new TJPEGSettings(vcl::Application);
        vcl::Application->SetMainForm(form_);
        form_->show();
    }
    void TearDown() override {
        vcl::Application->OnException = nullptr;
        vcl::Application->OnHint = nullptr;
        vcl::Application->SetShowHint(true);
        vcl::Application->SetHintColor(vcl::clYellow);
        delete jpegSettings_;
        delete pageSetup_;
        delete form_;
        vcl::Application->SetMainForm(nullptr);
    }

    std::string Stored(const std::string& name) const { return ImageDir + "/" + name; }
    // A 24-bit picture in the store whose red level tells the files apart.
    void StoreBitmap(const std::string& name, int w = 8, int h = 6, uint8_t red = 200) {
        vcl::TBitmap bmp(w, h, 24);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bmp.ScanLine(y)[4 * x + 2] = red;
        bmp.SaveToFile(Stored(name));
    }
    // Selects the file as a click does: the list is read again and the preview loaded.
    void Select(const std::string& name) {
        form_->ClearPreview();
        for (int i = 0; i < form_->FileListBox1->Count(); ++i)
            if (form_->FileListBox1->Item(i) == name) form_->FileListBox1->SetItemIndex(i);
    }
    // A picture in the preview, as a capture leaves it.
    void PutPicture(int w = 10, int h = 10) {
        form_->image2->Picture().SetGraphic(std::make_unique<vcl::TBitmap>(w, h, 24));
    }
    QSize PanelSize() const { return form_->Panel1->size(); }

    testing_support::TempDir dir_;
    std::string ImageDir; // the image store the window is made with
    TMainForm* form_ = nullptr;
    TPageSetupForm* pageSetup_ = nullptr;
    TJPEGSettings* jpegSettings_ = nullptr;
};
