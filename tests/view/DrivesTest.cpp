// The drives the drive box offers and the levels the directory list shows.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <vcl/DirCtrl.h>
#include <vcl/Text.h>

#include <cstdlib>
#include <filesystem>

using namespace vcl;
namespace fs = std::filesystem;

TEST(Drives, TheRootTheHomeAndMountedMedia) {
    testing_support::TempDir dir;
    // The sysfs and tmpfs lines must not become drives, and the line without fields must be passed
    // over. The root is in the table too but may appear only once. The \040 is how a mount table
    // writes a blank, so it has to come back as "USB STICK".
    std::string mounts = "sysfs /sys sysfs rw 0 0\n"
                         "/dev/sda1 / ext4 rw 0 0\n"
                         "/dev/sdb1 /media/me/USB\\040STICK vfat rw 0 0\n"
                         "/dev/sr0 /mnt/cdrom iso9660 ro 0 0\n"
                         "/dev/sdc1 /run/media/me/Backup ext4 rw 0 0\n"
                         "tmpfs /run/user/0 tmpfs rw 0 0\n"
                         "broken-line\n";
    testing_support::WriteFileBytes(dir / "mounts",
                                    std::vector<uint8_t>(mounts.begin(), mounts.end()));
    // The trailing slash must be gone from the result.
    setenv("HOME", "/home/me/", 1);
    EXPECT_EQ(ListDrives(dir / "mounts"),
              (std::vector<std::string>{"/", "/home/me", "/media/me/USB STICK", "/mnt/cdrom",
                                        "/run/media/me/Backup"}));
    // A table that cannot be read still leaves the root and the home.
    EXPECT_EQ(ListDrives(dir / "missing"), (std::vector<std::string>{"/", "/home/me"}));
}

TEST(Drives, TheDirectoryListShowsThePathThenWhatIsInside) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "b/deeper");
    fs::create_directory(dir / "A");
    fs::create_directory(dir / ".hidden");
    testing_support::WriteFileBytes(dir / "file", {1});
    TDirectoryListBox list;
    list.SetDirectory(dir.Path() + "/");
    EXPECT_EQ(list.Directory(), dir.Path());
    std::vector<std::string> shown;
    for (int i = 0; i < list.count(); ++i)
        shown.push_back(ToAnsi(list.item(i)->data(Qt::UserRole).toString()));
    // How many parents come first depends on where the temporary directory lies, so the checks
    // count from the end: the open path, then A, then b. The file, .hidden and b/deeper get no
    // row.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), "/");
    EXPECT_EQ(shown[shown.size() - 3], dir.Path());
    EXPECT_EQ(shown[shown.size() - 2], dir / "A");
    EXPECT_EQ(shown.back(), dir / "b");
    EXPECT_EQ(list.currentRow(), static_cast<int>(shown.size()) - 3) << "the open directory";
    // A refused path must leave the list where it was.
    EXPECT_THROW(list.SetDirectory(dir / "file"), EInOutError);
    EXPECT_EQ(list.Directory(), dir.Path());
}
