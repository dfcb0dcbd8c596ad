// The image store of a main window, filled by the tests.
#pragma once

#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "TestSupport.h"

#include <capture/Config.h>
#include <capture/Main.h>
#include <capture/Startup.h>
#include <jpegcodec/JPEGLibraryBinding.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>

#include <algorithm>
#include <filesystem>

// The main window with helpers to fill its image store and read what the commands asked.
class StoreFixture : public MainWindow {
  protected:
    void StoreJPEG(const std::string& name) {
        vcl::TBitmap bmp(16, 16, 24);
        form_->JPEGFileCompressor1->CompressBitmapToFile(bmp, Stored(name));
    }
    void StoreBytes(const std::string& name, std::vector<uint8_t> bytes) {
        testing_support::WriteFileBytes(Stored(name), bytes);
    }
    // Re-reads the list, as the program's own commands leave it.
    void Refresh() { form_->ClearPreview(); }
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
};
