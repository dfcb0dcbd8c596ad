// A main window in a temporary program directory, as the start makes it.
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

// Gives each test a shown main window with its two settings forms, working on an image store in a
// temporary directory. SetUp resets the global Settings and the paths before it creates the forms,
// so nothing carries over from an earlier test.
class MainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        SetJPEGLibraryFileForTesting(testing_support::BinDir() + "/gxjpeg.dll");
        RegisterJPEGFormat();
        vcl::Application->SetTitle("Zelvane");
        Settings = TSettings();
        ProgramDir = dir_.Path() + "/";
        ConfigurationFile = ProgramDir + "daxocnfg.dat";
        ImageDir = ProgramDir + "scrn-pix";
        EnterImageStore(ImageDir);
        form_ = new TMainForm(vcl::Application);
        pageSetup_ = new TPageSetupForm(vcl::Application);
        jpegSettings_ = new TJPEGSettings(vcl::Application);
        vcl::Application->SetMainForm(form_);
        form_->show();
    }
    void TearDown() override {
        // The handlers go first, as they may refer to the form or to the test, which are about to
        // disappear.
        vcl::Application->OnException = nullptr;
        vcl::Application->OnHint = nullptr;
        delete jpegSettings_;
        delete pageSetup_;
        delete form_;
    }
    // A picture in the store of the given size, filled with one colour.
    void StoreBitmap(const std::string& name, int w, int h) {
        vcl::TBitmap bmp(w, h, 24);
        // A pixel takes four bytes in memory, though the bitmap has 24 bits and its file three
        // bytes a pixel. Only the third byte is set.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bmp.ScanLine(y)[4 * x + 2] = 200;
        bmp.SaveToFile(ImageDir + "/" + name);
    }
    void Select(const std::string& name) {
        form_->ClearPreview();
        // A name that isn't in the list selects nothing and reports nothing; the caller's next
        // check has to notice it.
        for (int i = 0; i < form_->FileListBox1->Count(); ++i)
            if (form_->FileListBox1->Item(i) == name) form_->FileListBox1->SetItemIndex(i);
    }
    void PutPicture(int w, int h) {
        auto bmp = std::make_unique<vcl::TBitmap>(w, h, 24);
        // The picture takes over the bitmap. No file is selected by this.
        form_->image2->Picture().SetGraphic(std::move(bmp));
    }
    QSize PanelSize() const { return form_->Panel1->size(); }

    testing_support::TempDir dir_;
    TMainForm* form_ = nullptr;
    TPageSetupForm* pageSetup_ = nullptr;
    TJPEGSettings* jpegSettings_ = nullptr;
};
