// The image store of a main window, filled by the tests.
#pragma once

#include <gtest/gtest.h>

#include <tests/support/MainWindowFixture.h>
#include <tests/support/TestSupport.h>
#include <tests/support/ScriptedDialogs.h>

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
    // A JPEG file of a side x side picture with detail in it.
    void StoreJPEG(const std::string& name, int side = 16) {
        vcl::TBitmap bmp(side, side, 24);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < 4 * side; ++x)
                bmp.ScanLine(y)[x] = static_cast<uint8_t>(x * 37 + y * 91);
        form_->JPEGFileCompressor1->CompressBitmapToFile(bmp, Stored(name));
    }
    // A complete 24-bit BMP file, 2147483647 x 1 pixels, made sparse: its picture needs more
    // than any machine's memory (and more than a picture can have).
    void StoreHugeBitmap(const std::string& name) {
        std::vector<uint8_t> head(54, 0);
        const auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                head[at + i] = (v >> (8 * i)) & 0xFF;
        };
        head[0] = 'B';
        head[1] = 'M';
        put(10, 54);
        put(14, 40);
        put(18, 2147483647);
        put(22, 1);
        head[26] = 1;
        head[28] = 24;
        StoreBytes(name, head);
        std::filesystem::resize_file(Stored(name), 54 + 6442450941ull);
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
    std::vector<std::string> Questions(const testing_support::TScriptedDialogs& dialogs) const {
        std::vector<std::string> texts;
        for (const auto& a : dialogs.History())
            texts.push_back(a.text);
        return texts;
    }
};
