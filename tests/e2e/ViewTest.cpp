// daxo.exe under the mouse and keys, as a user drives it: clicks, double clicks and keys go
// through XTest, and what the screen then shows is read back from the X server: the preview's
// pixels, the full view's window, the viewer's lines, the help window on top.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <capture/Config.h>
#include <capture/Messages.h>
#include <capture/Utils.h>
#include <vcl/Graphics.h>
#include <vcl/Text.h>
#include <win/Messages.h>
#include <win/WindowServices.h>

#include "ui_Viewer.h"

#include <QDialog>

#include <algorithm>
#include <filesystem>
#include <map>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

void PrintTo(const RECT& r, std::ostream* os) {
    *os << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
}

namespace {

constexpr int ScreenWidth = 1280, ScreenHeight = 1024;
constexpr uint32_t ListColour = 0x40C0C0; // the main file list's background, to find it by

// A stored picture: its left half one colour, its right half another, found on the screen by
// them.
struct Picture {
    const char* name;
    uint32_t left, right;
    int width = 64, height = 32;
};
const Picture First{"00000001.bmp", 0xE01060, 0x10E0A0};
const Picture Second{"00000002.bmp", 0x6010E0, 0xE0C010};
const Picture Third{"00000003.bmp", 0x30A0F0, 0xF07030};

void Save(const Picture& p, const std::string& path) {
    vcl::TBitmap bmp(p.width, p.height, 24);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint32_t rgb = x < p.width / 2 ? p.left : p.right;
            uint8_t* px = bmp.ScanLine(y) + 4 * x;
            px[0] = rgb & 0xFF, px[1] = (rgb >> 8) & 0xFF, px[2] = (rgb >> 16) & 0xFF;
        }
    bmp.SaveToFile(path);
}

RECT Screen() {
    return {0, 0, ScreenWidth, ScreenHeight};
}

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// The picture at its own size, both halves side by side, somewhere in the grab; where its top
// left corner lies in out.
::testing::AssertionResult Shows(const Image& grab, const Picture& p, POINT* at = nullptr) {
    RECT l = BoundsOf(grab, p.left), r = BoundsOf(grab, p.right);
    if (Width(l) != p.width / 2 || Height(l) != p.height || Width(r) != p.width / 2 ||
        Height(r) != p.height || r.left != l.right || r.top != l.top)
        return ::testing::AssertionFailure()
               << p.name << " not shown: halves at " << l.left << "," << l.top << " " << Width(l)
               << "x" << Height(l) << " and " << r.left << "," << r.top << " " << Width(r) << "x"
               << Height(r);
    if (at) *at = {l.left, l.top};
    return ::testing::AssertionSuccess();
}

bool ShowsNoneOf(const Image& grab, const Picture& p) {
    return Width(BoundsOf(grab, p.left)) == 0 && Width(BoundsOf(grab, p.right)) == 0;
}

// The windows of the process that were not open before, topmost first.
std::vector<HWND> NewWindowsOf(pid_t pid, const std::vector<HWND>& before) {
    std::vector<HWND> opened;
    for (HWND w : VisibleWindowsOf(pid))
        if (std::find(before.begin(), before.end(), w) == before.end()) opened.push_back(w);
    return opened;
}

HWND NewWindowOf(pid_t pid, const std::vector<HWND>& before) {
    std::vector<HWND> opened = NewWindowsOf(pid, before);
    return opened.empty() ? 0 : opened.front();
}

HWND WaitForNewWindowOf(pid_t pid, const std::vector<HWND>& before) {
    HWND found = 0;
    WaitUntil([&] { return (found = NewWindowOf(pid, before)) != 0; }, 10s);
    return found;
}

// Once the window has closed and the one below is active again: until then input to that one
// may still be held back.
bool BackTo(HWND window, HWND closed) {
    return WaitUntil([&] { return !win::IsWindowVisible(closed); }, 5s) &&
           WaitUntilActive(window, 5s);
}

bool IsTopmostOf(pid_t pid, HWND window) {
    std::vector<HWND> windows = VisibleWindowsOf(pid);
    return !windows.empty() && windows.front() == window;
}

class DaxoView : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(dir_ / "scrn-pix");
        for (const Picture& p : {First, Second, Third})
            Save(p, dir_ / ("scrn-pix/" + std::string(p.name)));
        Settings = TSettings();
        Settings.FileListColor = static_cast<vcl::TColor>((ListColour & 0xFF) << 16 |
                                                          (ListColour & 0xFF00) | ListColour >> 16);
        WriteConfiguration(dir_ / "daxocnfg.dat");
    }
    // Starts daxo.exe and waits until its main window is active and its list drawn.
    HWND Start(Program& daxo) {
        HWND main = WaitForWindowOf(daxo.Pid(), 15s);
        EXPECT_NE(main, 0u);
        EXPECT_TRUE(WaitUntilActive(main, 5s));
        WaitUntil([&] { return Width(BoundsOf(GrabScreen(Screen()), ListColour)) > 0; }, 5s);
        return main;
    }
    void Close(Program& daxo, HWND main) {
        win::PostMessage(main, WM_REMOTECOMMAND, rcClose, 0);
        EXPECT_EQ(daxo.WaitExit(10s), 0);
    }
    // Waits until the screen satisfies the check; the last grab stays in grab_.
    bool ScreenShows(const std::function<bool(const Image&)>& check) {
        return WaitUntil([&] { return check(grab_ = GrabScreen(Screen())); }, 5s);
    }

    TempDir dir_;
    Image grab_;
};

} // namespace

TEST_F(DaxoView, ClicksAndKeysInTheFileListPreviewAndOpenTheFullView) {
    Program daxo(BinDir() + "/daxo.exe", {}, dir_.Path());
    HWND main = Start(daxo);
    ASSERT_NE(main, 0u);
    const RECT list = BoundsOf(GrabScreen(Screen()), ListColour);
    ASSERT_GT(Height(list), 40) << "the file list is not on the screen";

    // A click on the first file previews it, at its own size.
    ClickAt(list.left + 40, list.top + 4);
    ASSERT_TRUE(ScreenShows([](const Image& g) { return Shows(g, First); }));
    // The selected row's highlight gives the rows' height.
    int row = 0;
    while (row < Height(list) && grab_.At(list.left + 1, list.top + row) != ListColour)
        ++row;
    ASSERT_GE(row, 12);
    auto rowCentre = [&](int index) { return list.top + row * index + row / 2; };

    ClickAt(list.left + 40, rowCentre(1));
    ASSERT_TRUE(ScreenShows([](const Image& g) { return Shows(g, Second); }));
    EXPECT_TRUE(ShowsNoneOf(grab_, First));

    // A click on the preview opens the full view of it.
    POINT preview{};
    ASSERT_TRUE(Shows(grab_, Second, &preview));
    const std::vector<HWND> alone = VisibleWindowsOf(daxo.Pid());
    ClickAt(preview.x + 10, preview.y + 10);
    HWND full = WaitForNewWindowOf(daxo.Pid(), alone);
    ASSERT_NE(full, 0u) << "no full view";
    ASSERT_TRUE(WaitUntilActive(full, 5s));
    RECT frame{};
    win::GetWindowRect(full, &frame);
    EXPECT_GE(Width(frame), ScreenWidth - 2);
    EXPECT_GE(Height(frame), ScreenHeight - 60);
    // Centred once the window has its full size.
    POINT shown{};
    EXPECT_TRUE(ScreenShows([&](const Image& g) {
        return Shows(g, Second, &shown) &&
               std::abs(shown.x + Second.width / 2 - ScreenWidth / 2) < 40;
    })) << "not centred: at "
        << shown.x << "," << shown.y;

    // F1 there opens the help on top of it; the help closes, the full view stays.
    TypeChord({"F1"});
    std::vector<HWND> withFull = alone;
    withFull.push_back(full);
    HWND help = WaitForNewWindowOf(daxo.Pid(), withFull);
    ASSERT_NE(help, 0u) << "no help window";
    EXPECT_TRUE(WaitUntil([&] { return IsTopmostOf(daxo.Pid(), help); }, 5s))
        << "the help lies under the full view";
    RequestClose(help);
    EXPECT_TRUE(WaitUntil([&] { return !win::IsWindowVisible(help); }, 5s)) << "help not closed";
    EXPECT_TRUE(win::IsWindowVisible(full));
    ASSERT_TRUE(WaitUntilActive(full, 5s));
    TypeChord({"Escape"});
    ASSERT_TRUE(BackTo(main, full));

    // A double click on another file previews it and opens its full view; a click closes it.
    DoubleClickAt(list.left + 40, rowCentre(2));
    full = WaitForNewWindowOf(daxo.Pid(), alone);
    ASSERT_NE(full, 0u) << "a double click opened no full view";
    ASSERT_TRUE(WaitUntilActive(full, 5s));
    ASSERT_TRUE(ScreenShows([](const Image& g) { return Shows(g, Third); }));
    ClickAt(ScreenWidth / 2, ScreenHeight / 2);
    ASSERT_TRUE(BackTo(main, full));
    ASSERT_TRUE(ScreenShows([](const Image& g) { return Shows(g, Third); })) << "the preview";

    // Keys: Up previews the file above, Enter opens its full view, Esc closes it.
    TypeChord({"Up"});
    ASSERT_TRUE(ScreenShows([](const Image& g) { return Shows(g, Second); }));
    TypeChord({"Return"});
    full = WaitForNewWindowOf(daxo.Pid(), alone);
    ASSERT_NE(full, 0u) << "Enter opened no full view";
    ASSERT_TRUE(WaitUntilActive(full, 5s));
    TypeChord({"Escape"});
    ASSERT_TRUE(BackTo(main, full));

    // The right button on the preview opens the full view too, and leaves no menu behind.
    ASSERT_TRUE(ScreenShows([&](const Image& g) { return Shows(g, Second, &preview); }));
    ClickAt(preview.x + 10, preview.y + 10, 3);
    full = WaitForNewWindowOf(daxo.Pid(), alone);
    ASSERT_NE(full, 0u) << "the right button opened no full view";
    ASSERT_TRUE(WaitUntilActive(full, 5s));
    TypeChord({"Escape"});
    ASSERT_TRUE(BackTo(main, full));
    WaitUntil([&] { return !MenusOf(daxo.Pid()).empty(); }, 500ms);
    EXPECT_TRUE(MenusOf(daxo.Pid()).empty()) << "a menu opened behind the full view";
    // Beside the list, where no control takes the button, it opens the window's own menu.
    ClickAt(list.right + 6, list.top + 10, 3);
    EXPECT_TRUE(WaitUntil([&] { return !MenusOf(daxo.Pid()).empty(); }, 5s))
        << "the window's menu does not open";
    TypeChord({"Escape"});
    EXPECT_TRUE(WaitUntil([&] { return MenusOf(daxo.Pid()).empty(); }, 5s));

    Close(daxo, main);
}

namespace {
// The viewer's form as the program lays it out, to know where its controls are and how its
// lines look with a given text.
class ViewerForm {
  public:
    ViewerForm() { ui_.setupUi(&dialog_); }
    RECT Place(const QWidget* control) const {
        QRect g = control->geometry();
        return {g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    }
    // The line as it is drawn with that text.
    Image Line(QLabel* label, const std::string& text) {
        label->setTextFormat(Qt::PlainText);
        label->setText(vcl::FromAnsi(text));
        QImage drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Image image{drawn.width(), drawn.height(), {}};
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                image.pixels.push_back(drawn.pixel(x, y) & 0xFFFFFF);
        return image;
    }
    Ui::TImageViewer ui_;

  private:
    QDialog dialog_;
};

// The rows of a list's grab that the selected entry's highlight takes, from the entries'
// left margin: the first and how many. The list's background is the colour most of that
// column has.
std::pair<int, int> Highlight(const Image& list) {
    const int x = 3;
    std::map<uint32_t, int> counts;
    for (int y = 0; y < list.height; ++y)
        ++counts[list.At(x, y)];
    const uint32_t base =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    int top = 2;
    while (top < list.height && list.At(x, top) == base)
        ++top;
    int rows = 0;
    while (top + rows < list.height - 2 && list.At(x, top + rows) != base)
        ++rows;
    return {top, rows};
}

bool Same(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}
} // namespace

TEST_F(DaxoView, TheViewerPreviewsTheFileClickedAndItsLinesSayWhatItIs) {
    const std::string store = dir_ / "scrn-pix";
    fs::create_directory(store + "/more");
    Save(Third, store + "/more/" + Third.name);
    fs::remove(store + "/" + Third.name);
    Program daxo(BinDir() + "/daxo.exe", {}, dir_.Path());
    HWND main = Start(daxo);
    ASSERT_NE(main, 0u);
    const std::vector<HWND> alone = VisibleWindowsOf(daxo.Pid());
    ViewerForm form;
    auto openViewer = [&] {
        ChooseFromMenu(daxo.Pid(), "m", "v");
        HWND viewer = WaitForNewWindowOf(daxo.Pid(), alone);
        EXPECT_NE(viewer, 0u) << "no viewer";
        WaitUntilActive(viewer, 5s);
        return viewer;
    };

    // Enter on the Exit button, which has the focus at first, closes the viewer; each opening
    // finds it at the same place.
    HWND viewer = openViewer();
    ASSERT_NE(viewer, 0u);
    RECT first{};
    win::GetWindowRect(viewer, &first);
    TypeChord({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return !win::IsWindowVisible(viewer); }, 5s))
        << "Enter on Exit left the viewer open";
    for (int again = 0; again < 2; ++again) {
        viewer = openViewer();
        ASSERT_NE(viewer, 0u);
        RECT now{};
        win::GetWindowRect(viewer, &now);
        EXPECT_EQ(now, first) << "the viewer moved on showing " << again + 2;
        if (again == 0) {
            TypeChord({"Escape"});
            ASSERT_TRUE(WaitUntil([&] { return !win::IsWindowVisible(viewer); }, 5s));
        }
    }

    const POINT origin = ClientOrigin(viewer);
    auto onScreen = [&](const RECT& r) {
        return RECT{origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom};
    };
    const RECT files = onScreen(form.Place(form.ui_.FileListBox1));
    const RECT image = onScreen(form.Place(form.ui_.Image1));
    const RECT path = onScreen(form.Place(form.ui_.Label3));
    const RECT comment = onScreen(form.Place(form.ui_.Label4));
    const Image pathFor[] = {
        form.Line(form.ui_.Label3, "File: " + UpperCaseAZ(store + "/") + "00000001.BMP"),
        form.Line(form.ui_.Label3, "File: " + UpperCaseAZ(store + "/") + "00000002.BMP")};
    const Image noComment = form.Line(form.ui_.Label4, "JPG Comment: ");

    // The first file is the first row; a click on it previews it with its path.
    ClickAt(files.left + 40, files.top + 8);
    ASSERT_TRUE(WaitUntil([&] { return Shows(GrabScreen(image), First); }, 5s));
    EXPECT_TRUE(WaitUntil([&] { return Same(GrabScreen(path), pathFor[0]); }, 5s));
    EXPECT_TRUE(Same(GrabScreen(comment), noComment));
    const auto [top, row] = Highlight(GrabScreen(files));
    ASSERT_GE(row, 12);
    ClickAt(files.left + 40, files.top + top + row + row / 2);
    ASSERT_TRUE(WaitUntil([&] { return Shows(GrabScreen(image), Second); }, 5s));
    EXPECT_TRUE(WaitUntil([&] { return Same(GrabScreen(path), pathFor[1]); }, 5s));

    // A double click on the first file opens its full view, fitted; a click closes it.
    std::vector<HWND> withViewer = alone;
    withViewer.push_back(viewer);
    DoubleClickAt(files.left + 40, files.top + top + row / 2);
    HWND full = WaitForNewWindowOf(daxo.Pid(), withViewer);
    ASSERT_NE(full, 0u) << "a double click opened no full view";
    ASSERT_TRUE(WaitUntilActive(full, 5s));
    EXPECT_TRUE(WaitUntil([&] { return Shows(GrabScreen(Screen()), First); }, 5s));
    ClickAt(ScreenWidth / 2, ScreenHeight / 2);
    ASSERT_TRUE(BackTo(viewer, full));

    // A double click on the directory below the open one (the store) opens it; its file
    // previews on a click.
    const RECT dirs = onScreen(form.Place(form.ui_.DirectoryListBox1));
    // The viewer is drawn again once the full view has gone.
    std::pair<int, int> open{};
    EXPECT_TRUE(WaitUntil([&] { return (open = Highlight(GrabScreen(dirs))).second > 0; }, 5s));
    const auto [openTop, openHeight] = open;
    ASSERT_GT(openHeight, 0) << "the open directory is not marked";
    DoubleClickAt(dirs.left + 40, dirs.top + openTop + openHeight + openHeight / 2);
    ASSERT_TRUE(WaitUntil([&] { return Width(BoundsOf(GrabScreen(image), First.left)) == 0; }, 5s));
    ClickAt(files.left + 40, files.top + top + row / 2);
    EXPECT_TRUE(WaitUntil([&] { return Shows(GrabScreen(image), Third); }, 5s))
        << "the directory did not open, or its file is not previewed";

    // Help from the viewer opens on top of it, its keyword search first; Enter there takes the
    // topic, and then the help window can be closed.
    const RECT helpButton = onScreen(form.Place(form.ui_.HelpButton));
    ClickAt((helpButton.left + helpButton.right) / 2, (helpButton.top + helpButton.bottom) / 2);
    ASSERT_TRUE(WaitUntil([&] { return NewWindowsOf(daxo.Pid(), withViewer).size() == 2; }, 5s))
        << "no help window with its search";
    HWND search = VisibleWindowsOf(daxo.Pid()).front();
    EXPECT_EQ(std::find(withViewer.begin(), withViewer.end(), search), withViewer.end())
        << "the viewer lies above the help";
    TypeChord({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return !win::IsWindowVisible(search); }, 5s));
    const std::vector<HWND> left = NewWindowsOf(daxo.Pid(), withViewer);
    ASSERT_EQ(left.size(), 1u) << "the help window went away";
    EXPECT_TRUE(WaitUntil([&] { return IsTopmostOf(daxo.Pid(), left[0]); }, 5s));
    RequestClose(left[0]);
    EXPECT_TRUE(WaitUntil([&] { return NewWindowsOf(daxo.Pid(), withViewer).empty(); }, 5s))
        << "the help window cannot be closed while the viewer is open";

    TypeChord({"Escape"});
    ASSERT_TRUE(WaitUntil([&] { return !win::IsWindowVisible(viewer); }, 5s));
    Close(daxo, main);
}
