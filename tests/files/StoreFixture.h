// A main window over a temporary program directory, with helpers to fill its image store.
#pragma once

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <capture/Config.h>
#include <capture/Main.h>
#include <capture/Startup.h>
#include <jpegcodec/JPEGLibraryBinding.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>

#include <algorithm>
#include <filesystem>

class StoreFixture : public ::testing::Test {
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
        vcl::Application->SetMainForm(form_);
        form_->show();
    }
    void TearDown() override {
        vcl::Application->OnException = nullptr;
        vcl::Application->OnHint = nullptr;
        delete form_;
    }

    std::string Stored(const std::string& name) const { return ImageDir + "/" + name; }
    // A 24-bit picture whose red level tells the files apart.
    void StoreBitmap(const std::string& name, int w = 8, int h = 6, uint8_t red = 200) {
        vcl::TBitmap bmp(w, h, 24);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bmp.ScanLine(y)[4 * x + 2] = red;
        bmp.SaveToFile(Stored(name));
    }
    void StoreJPEG(const std::string& name) {
        vcl::TBitmap bmp(16, 16, 24);
        form_->JPEGFileCompressor1->CompressBitmapToFile(bmp, Stored(name));
    }
    void StoreBytes(const std::string& name, std::vector<uint8_t> bytes) {
        testing_support::WriteFileBytes(Stored(name), bytes);
    }
    // A picture in the preview, as a capture leaves it.
    void PutPicture(int w = 10, int h = 10) {
        form_->image2->Picture().SetGraphic(std::make_unique<vcl::TBitmap>(w, h, 24));
    }
    // Re-reads the list, as the program's own commands leave it.
    void Refresh() { form_->ClearPreview(); }
    // Selects the file as a click does: its preview is loaded.
    void Select(const std::string& name) {
        Refresh();
        for (int i = 0; i < form_->FileListBox1->Count(); ++i)
            if (form_->FileListBox1->Item(i) == name) form_->FileListBox1->SetItemIndex(i);
    }
    // The names in the store, sorted, separated by blanks.
    std::string Listing() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(ImageDir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& n : names)
            text += (text.empty() ? "" : " ") + n;
        return text;
    }
    std::vector<std::string> Questions(const vcl::TScriptedDialogs& dialogs) const {
        std::vector<std::string> texts;
        for (const auto& a : dialogs.History())
            texts.push_back(a.text);
        return texts;
    }

    testing_support::TempDir dir_;
    TMainForm* form_ = nullptr;
};
