// A capture put in place while another program takes its number, and captures that cannot be
// stored. The C library's renameat2 and operator new have stand-ins here that the tests arm to
// race or to fail; unarmed they do what the originals do.
#include "StoreFixture.h"
#include <tests/support/ScriptedDialogs.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <new>
#include <utility>

using namespace vcl;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {
using RenameAt2 = int (*)(int, const char*, int, const char*, unsigned);
RenameAt2 RealRenameAt2() {
    static auto real = reinterpret_cast<RenameAt2>(::dlsym(RTLD_NEXT, "renameat2"));
    return real;
}
// Runs in place of the next renameat2, once.
std::function<int(const char* from, const char* to, unsigned flags)> nextRename;
// Allocations of this size or more fail; 0 lets every one through.
size_t allocationLimit = 0;
} // namespace

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned flags) noexcept {
    if (nextRename) return std::exchange(nextRename, nullptr)(from, to, flags);
    return RealRenameAt2()(fromDir, from, toDir, to, flags);
}

void* operator new(std::size_t size) {
    if (allocationLimit && size >= allocationLimit) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
std::vector<std::string> told; // what the add-on library was told

int16_t RecordingAddon(const char* path) {
    told.push_back(path);
    return 0;
}

class SaveFaults : public StoreFixture {
  protected:
    void TearDown() override {
        nextRename = nullptr;
        allocationLimit = 0;
        StoreFixture::TearDown();
    }
};
} // namespace

TEST_F(SaveFaults, ACaptureWhoseNumberIsTakenMeanwhileGoesToTheNextFreeOne) {
    const std::vector<uint8_t> theirs = {'t', 'h', 'e', 'i', 'r', 's'};
    Settings.CaptureCounter = 5;
    StoreBitmap("00000007.bmp", 4, 4);
    const auto seventh = ReadFileBytes(Stored("00000007.bmp"));
    told.clear();
    form_->Addons.AddonLoaded = true;
    form_->Addons.ondaxosave = RecordingAddon;
    // Another instance sharing the store stores 00000006.bmp after this one chose that number.
    nextRename = [&](const char* from, const char* to, unsigned flags) {
        WriteFileBytes(Stored("00000006.bmp"), theirs);
        return RealRenameAt2()(AT_FDCWD, from, AT_FDCWD, to, flags);
    };
    PutPicture(30, 20);
    form_->image2Capture(form_->image2);
    EXPECT_EQ(ReadFileBytes(Stored("00000006.bmp")), theirs);
    EXPECT_EQ(ReadFileBytes(Stored("00000007.bmp")), seventh);
    EXPECT_EQ(ReadFileBytes(Stored("00000008.bmp")).size(), 54u + 92 * 20);
    EXPECT_EQ(Settings.CaptureCounter, 8);
    EXPECT_EQ(told, std::vector<std::string>{Stored("00000008.bmp")});
    EXPECT_EQ(Listing(), "00000006.bmp 00000007.bmp 00000008.bmp");
}

TEST_F(SaveFaults, ACaptureThatCannotBeStoredGivesItsNumberBack) {
    struct Case {
        const char* name;
        int32_t counter, after;
        int width; // a row of the picture takes three bytes a pixel
        std::function<void()> fail;
        const char* text;
    } cases[] = {
        {"out of memory", -1, 99999999, 400000, [] { allocationLimit = 1 << 20; },
         "Zelvane: Error writing new/updated file to disk!  Out of memory!  Check free memory.  "
         "Image size is too large."},
        {"input/output error", 5, 5, 30,
         [] {
             nextRename = [](const char*, const char*, unsigned) {
                 errno = EIO;
                 return -1;
             };
         },
         "Zelvane: Error writing new/updated file to disk!  Disk/file I/O error!  Check free "
         "disk space and/or drive/file access."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings.CaptureCounter = c.counter;
        PutPicture(c.width, 2);
        TScriptedDialogs dialogs;
        c.fail();
        form_->image2Capture(form_->image2);
        allocationLimit = 0;
        nextRename = nullptr;
        EXPECT_EQ(Settings.CaptureCounter, c.after);
        ASSERT_EQ(dialogs.History().size(), 2u);
        EXPECT_EQ(dialogs.History()[0].text, c.text);
        EXPECT_EQ(dialogs.History()[1].type, mtInformation);
        EXPECT_EQ(Listing(), "") << "nothing stored, nothing temporary left";
        EXPECT_FALSE(form_->image2->Picture().Empty()) << "the preview keeps the grab";
        // The next capture takes the number given back.
        form_->image2Capture(form_->image2);
        EXPECT_EQ(Settings.CaptureCounter, c.after == 99999999 ? 0 : c.after + 1);
        for (const auto& e : fs::directory_iterator(ImageDir))
            fs::remove(e.path());
    }
}
