// The file and directory lists under the mouse: a press on an item chooses it before the
// program hears of it, double clicks open what they are on. The file list read again holds the
// directory's files as they are then, whoever changed them.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <vcl/DirCtrl.h>
#include <vcl/FileCtrl.h>

#include <QTest>

#include <filesystem>
#include <sstream>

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

// The names the list holds and the texts its rows show, in order.
std::vector<std::string> Listed(const TFileListBox& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) {
        names.push_back(list.Item(i));
        EXPECT_EQ(list.item(i)->text(), QString::fromStdString(names.back()));
    }
    return names;
}

using Names = std::vector<std::string>;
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

TEST(FileListBox, ReadAgainItHoldsWhatOthersAddedRemovedAndRenamed) {
    TempDir dir;
    for (const char* name : {"b.bmp", "c.bmp", "d.bmp", "note.txt"})
        WriteFileBytes(dir / name, {});
    TFileListBox list;
    list.SetMask("*.bmp");
    list.SetDirectory(dir.Path());
    ASSERT_EQ(Listed(list), (Names{"b.bmp", "c.bmp", "d.bmp"}));

    WriteFileBytes(dir / "A.bmp", {});
    WriteFileBytes(dir / "e.txt", {});
    fs::create_directory(dir / "folder.bmp");
    fs::create_hard_link(dir / "b.bmp", dir / "f.BMP");
    fs::remove(dir / "c.bmp");
    fs::rename(dir / "d.bmp", dir / "z.bmp");
    fs::rename(dir / "note.txt", dir / "note.bmp");
    list.Update();
    EXPECT_EQ(Listed(list), (Names{"A.bmp", "b.bmp", "f.BMP", "note.bmp", "z.bmp"}));

    // A file replaced by a directory of its name, and one taken away and put back.
    fs::remove(dir / "A.bmp");
    fs::create_directory(dir / "A.bmp");
    fs::remove(dir / "b.bmp");
    WriteFileBytes(dir / "b.bmp", {});
    list.Update();
    EXPECT_EQ(Listed(list), (Names{"b.bmp", "f.BMP", "note.bmp", "z.bmp"}));
}

TEST(FileListBox, ReadAgainItHoldsTheDirectoryItsPathLeadsToNow) {
    TempDir dir;
    fs::create_directories(dir / "old/store");
    WriteFileBytes(dir / "old/store/a.bmp", {});
    TFileListBox list;
    list.SetMask("*.bmp");
    list.SetDirectory(dir / "old/store");
    ASSERT_EQ(Listed(list), Names{"a.bmp"});

    // The directory moves with its parent, and another takes its path.
    fs::rename(dir / "old", dir / "moved");
    fs::create_directories(dir / "old/store");
    WriteFileBytes(dir / "old/store/b.bmp", {});
    list.Update();
    EXPECT_EQ(Listed(list), Names{"b.bmp"});

    // The directory itself moves away and comes back.
    fs::rename(dir / "old/store", dir / "store");
    WriteFileBytes(dir / "store/c.bmp", {});
    fs::rename(dir / "store", dir / "old/store");
    list.Update();
    EXPECT_EQ(Listed(list), (Names{"b.bmp", "c.bmp"}));

    // It is removed, and another is made at its path.
    fs::remove_all(dir / "old/store");
    fs::create_directory(dir / "old/store");
    WriteFileBytes(dir / "old/store/d.bmp", {});
    list.Update();
    EXPECT_EQ(Listed(list), Names{"d.bmp"});
}

TEST(FileListBox, ReadAgainItHoldsMoreChangesThanTheKernelQueuesForAWatch) {
    int queued = 0;
    std::istringstream(ReadFileText("/proc/sys/fs/inotify/max_queued_events")) >> queued;
    if (queued <= 0 || queued > 100000) GTEST_SKIP() << "queue of " << queued << " events";
    TempDir dir;
    WriteFileBytes(dir / "a.bmp", {});
    TFileListBox list;
    list.SetMask("*.bmp");
    list.SetDirectory(dir.Path());
    ASSERT_EQ(list.Count(), 1);

    const int files = queued + 10;
    for (int i = 0; i < files; ++i)
        fs::create_hard_link(dir / "a.bmp", dir / ("b" + std::to_string(i) + ".bmp"));
    list.Update();
    EXPECT_EQ(list.Count(), files + 1);
}

TEST(FileListBox, ReadAgainItFollowsLinksToWhatTheyLeadToNow) {
    TempDir dir, elsewhere;
    fs::create_directory(dir / "store");
    WriteFileBytes(elsewhere / "target.bmp", {});
    fs::create_symlink(elsewhere / "target.bmp", dir / "store/link.bmp");
    fs::create_symlink(elsewhere / "later.bmp", dir / "store/later.bmp");
    TFileListBox list;
    list.SetMask("*.bmp");
    list.SetDirectory(dir / "store");
    ASSERT_EQ(Listed(list), Names{"link.bmp"});

    // Nothing in the store changes, only what its links lead to.
    fs::remove(elsewhere / "target.bmp");
    WriteFileBytes(elsewhere / "later.bmp", {});
    list.Update();
    EXPECT_EQ(Listed(list), Names{"later.bmp"});

    // A link that comes in later is followed as well.
    fs::remove(dir / "store/link.bmp");
    fs::remove(dir / "store/later.bmp");
    WriteFileBytes(dir / "store/plain.bmp", {});
    list.Update();
    ASSERT_EQ(Listed(list), Names{"plain.bmp"});
    fs::create_symlink(elsewhere / "new.bmp", dir / "store/new.bmp");
    list.Update();
    EXPECT_EQ(Listed(list), Names{"plain.bmp"});
    WriteFileBytes(elsewhere / "new.bmp", {});
    list.Update();
    EXPECT_EQ(Listed(list), (Names{"new.bmp", "plain.bmp"}));
    fs::remove(elsewhere / "new.bmp");
    list.Update();
    EXPECT_EQ(Listed(list), Names{"plain.bmp"});
}
