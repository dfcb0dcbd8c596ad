// The file and directory lists under the mouse: a press on an item chooses it before the
// program hears of it, double clicks open what they are on.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <vcl/DirCtrl.h>
#include <vcl/FileCtrl.h>

#include <QTest>

#include <filesystem>

using namespace vcl;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {
QPoint CentreOf(QListWidget& list, int row) {
    return list.visualItemRect(list.item(row)).center();
}
// As the window system delivers one: a press and release, then the second press as a double
// click.
void DoubleClick(QListWidget& list, int row) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CentreOf(list, row));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CentreOf(list, row));
}
} // namespace

TEST(FileListBox, AClickChoosesTheFileBeforeItsEventsRun) {
    TempDir dir;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        WriteFileBytes(dir / name, {});
    TFileListBox list;
    list.SetMask("*.bmp");
    list.SetDirectory(dir.Path());
    std::vector<std::string> clicks, changes, doubles;
    list.OnClick = [&](TObject*) { clicks.push_back(list.FileName()); };
    list.OnChange = [&](TObject*) { changes.push_back(list.FileName()); };
    list.OnDblClick = [&](TObject*) { doubles.push_back(list.FileName()); };
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CentreOf(list, 1));
    EXPECT_EQ(clicks, std::vector<std::string>{dir / "b.bmp"});
    EXPECT_EQ(changes, std::vector<std::string>{dir / "b.bmp"});
    EXPECT_EQ(list.ItemIndex(), 1);

    // Again on the same file: a click, but no change.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CentreOf(list, 1));
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(changes.size(), 1u);

    // A double click on another file chooses it first, then opens it.
    DoubleClick(list, 2);
    ASSERT_FALSE(clicks.empty());
    EXPECT_EQ(clicks.back(), dir / "c.bmp");
    EXPECT_EQ(doubles, std::vector<std::string>{dir / "c.bmp"});
}

TEST(DirectoryListBox, ADoubleClickOpensTheDirectoryUnderTheMouse) {
    TempDir dir;
    fs::create_directory(dir / "one");
    fs::create_directory(dir / "two");
    TFileListBox files;
    TDirectoryListBox dirs;
    dirs.SetFileList(&files);
    dirs.SetDirectory(dir.Path());
    dirs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dirs));
    const int two = dirs.count() - 1;

    DoubleClick(dirs, two);
    EXPECT_EQ(dirs.Directory(), dir / "two");
    EXPECT_EQ(files.Directory(), dir / "two");
}
