// The installer, driven through its window with scripted message boxes: the files expanded from
// the installation set, the WIN.INI record, the Program Manager group, and the checks that
// keep the window open.
#include "SetupFixture.h"

#include <setup/Install.h>
#include <shell/Profile.h>
#include <vcl/Dialogs.h>
#include <vcl/Text.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace testing_support;
using namespace vcl;
namespace fs = std::filesystem;

namespace {
bool Executable(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0100) != 0;
}

void SetTime(const std::string& path, fs::file_time_type::duration offset) {
    fs::last_write_time(path, fs::file_time_type::clock::now() + offset);
}

class Installer : public SetupFixture {};
} // namespace

TEST_F(Installer, ExpandsTheSetRecordsTheDirectoryAndMakesTheGroup) {
    TScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    {
        TInstaller form(Application);
        EXPECT_EQ(ToAnsi(form.Edit1->text()), Home() + "/DAXO");
        EXPECT_TRUE(form.Panel1->isHidden());
    }
    std::string dir = Home() + "/DAXO";
    ASSERT_TRUE(Install(dir));
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "DAXO Installation is finished.");
    EXPECT_EQ(dialogs.History()[0].type, mtInformation);

    std::string bin = BinDir();
    struct Expanded {
        std::string installed, original;
    } files[] = {
        {"daxo.exe", bin + "/daxo.exe"},
        {"daxosprt.dll", bin + "/DAXOSPRT.DLL"},
        {"gxjpeg.dll", fs::canonical(bin + "/gxjpeg.dll").string()},
        {"daxo.hlp", bin + "/daxo.hlp"},
        {"readme.txt", std::string(ZELVANE_SOURCE_DIR) + "/setup/readme.txt"},
        {"uninst.exe", bin + "/setup.exe"},
    };
    for (const Expanded& f : files) {
        SCOPED_TRACE(f.installed);
        ASSERT_TRUE(fs::exists(dir + "/" + f.installed));
        EXPECT_TRUE(ReadFileBytes(dir + "/" + f.installed) == ReadFileBytes(f.original));
    }
    EXPECT_TRUE(Executable(dir + "/daxo.exe"));
    EXPECT_TRUE(Executable(dir + "/uninst.exe"));
    EXPECT_TRUE(fs::exists(DataHome() + "/win/system/CTL3DV2.DLL"));
    EXPECT_EQ(Location(), dir);

    EXPECT_EQ(ReadFileText(DataHome() + "/win/DAXODAXO.GRP"),
              "Name=Zelvane\nItem=Zelvane\t" + dir + "/daxo.exe\nItem=DAXO Help\t" + dir +
                  "/daxo.hlp\nItem=DAXO ReadMe\t" + dir + "/readme.txt\nItem=DAXO Uninstaller\t" +
                  dir + "/uninst.exe\n");
    std::string menu =
        ReadFileText(ConfigHome() + "/menus/applications-merged/progman-daxodaxo.menu");
    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(menu.find("progman-daxodaxo-" + std::to_string(i) + ".desktop"),
                  std::string::npos);
    std::string program = ReadFileText(DataHome() + "/applications/progman-daxodaxo-1.desktop");
    EXPECT_NE(program.find("Name=Zelvane\nExec=\"" + dir + "/daxo.exe\"\nPath=" + dir + "\n"),
              std::string::npos)
        << program;
    std::string help = ReadFileText(DataHome() + "/applications/progman-daxodaxo-2.desktop");
    EXPECT_NE(help.find("Exec=\"xdg-open\" \"" + dir + "/daxo.hlp\""), std::string::npos) << help;
}

TEST_F(Installer, ABadDirectoryIsRefusedAndTheWindowStaysOpen) {
    WriteFileBytes(Home() + "/file", {'x'});
    struct Case {
        std::string typed, cleaned, message;
    } cases[] = {
        {"/", "/", "Root directory or invalid subdirectory name: /"},
        {"/ . /.. /", "/./../", "Root directory or invalid subdirectory name: /./../"},
        {"relative/DAXO", "relative/DAXO",
         "Root directory or invalid subdirectory name: relative/DAXO"},
        {"", "", "Root directory or invalid subdirectory name: "},
        {"/proc/zelvane test/DAXO", "/proc/zelvanetest/DAXO",
         "Drive: /proc is invalid, locked, or not ready!"},
        {Home() + "/file/DAXO", Home() + "/file/DAXO",
         "Invalid directory name or directory is locked!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TScriptedDialogs dialogs;
        dialogs.Answer(mrOk);
        TInstaller form(Application);
        form.show();
        form.Edit1->setText(FromAnsi(c.typed));
        form.BitBtn1->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(ToAnsi(form.Edit1->text()), c.cleaned);
        ASSERT_EQ(dialogs.History().size(), 1u);
        EXPECT_EQ(dialogs.History()[0].text, c.message);
        EXPECT_EQ(dialogs.History()[0].type, mtError);
    }
    EXPECT_EQ(Location(), "none");
    EXPECT_FALSE(fs::exists(DataHome() + "/win/system/CTL3DV2.DLL"));
    // No probe file is left where it was made.
    for (const auto& e : fs::directory_iterator(Home()))
        EXPECT_EQ(e.path().filename(), "file");
}

TEST_F(Installer, AgainOverAnInstallationReplacesOnlyOlderFilesAndKeepsOneGroup) {
    TScriptedDialogs dialogs;
    std::string dir = Home() + "/Apps/DAXO/";
    ASSERT_TRUE(Install(dir));
    EXPECT_EQ(Location(), dir) << "recorded as typed, its trailing / included";
    WriteFileBytes(dir + "daxo.hlp", {'m', 'i', 'n', 'e'});
    SetTime(dir + "daxo.hlp", std::chrono::hours(1));
    WriteFileBytes(Set() + "/readme.txt", {'n', 'e', 'w'});
    SetTime(Set() + "/readme.txt", std::chrono::hours(2));
    ASSERT_TRUE(Install(dir));
    EXPECT_EQ(ReadFileText(dir + "daxo.hlp"), "mine");
    EXPECT_EQ(ReadFileText(dir + "readme.txt"), "new");
    int groups = 0;
    for (const auto& e : fs::directory_iterator(DataHome() + "/win"))
        groups += e.path().extension() == ".GRP";
    EXPECT_EQ(groups, 1);
    std::string group = ReadFileText(DataHome() + "/win/DAXODAXO.GRP");
    EXPECT_EQ(group.find("Item=Zelvane\t"), group.find("Item="));
    EXPECT_EQ(std::count(group.begin(), group.end(), '\n'), 5);
}

TEST_F(Installer, AMissingSourceLeavesOutItsFileAndItsItem) {
    TScriptedDialogs dialogs;
    fs::remove(Set() + "/readme.txt");
    fs::remove(Set() + "/CTL3DV2.DL_");
    WriteFileBytes(Set() + "/CTL3DV2.DLL", {'o', 'l', 'd'});
    std::string dir = Home() + "/DAXO";
    ASSERT_TRUE(Install(dir));
    EXPECT_FALSE(fs::exists(dir + "/readme.txt"));
    EXPECT_EQ(ReadFileText(DataHome() + "/win/DAXODAXO.GRP").find("ReadMe"), std::string::npos);
    EXPECT_FALSE(fs::exists(DataHome() + "/win/system/CTL3DV2.DLL"));
    EXPECT_FALSE(fs::exists(Set() + "/CTL3DV2.DLL"));
    EXPECT_EQ(ReadFileText(Set() + "/CTL3DV2.DL$"), "old");
}

TEST_F(Installer, WithoutProgramManagerTheFilesAndTheRecordAreStillInstalled) {
    TScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    // No menu, group or system directory can be made under a file.
    fs::create_directories(Home() + "/.local");
    WriteFileBytes(DataHome(), {'x'});
    std::string dir = Home() + "/DAXO";
    ASSERT_TRUE(Install(dir));
    EXPECT_TRUE(fs::exists(dir + "/daxo.exe"));
    EXPECT_EQ(Location(), dir);
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "DAXO Installation is finished.");
}

TEST_F(Installer, ADamagedFileStopsTheInstallationThereAndTheWindowCanTryAgain) {
    std::vector<uint8_t> damaged = ReadFileBytes(Set() + "/daxosprt.dl_");
    damaged.resize(damaged.size() / 2);
    WriteFileBytes(Set() + "/daxosprt.dl_", damaged);
    TScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    std::string dir = Home() + "/DAXO";
    TInstaller form(Application);
    form.show();
    form.Edit1->setText(FromAnsi(dir));
    form.BitBtn1->click();
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "Damaged installation file daxosprt.dl_");
    EXPECT_EQ(dialogs.History()[0].type, mtError);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.Panel1->isHidden());
    EXPECT_TRUE(fs::exists(dir + "/daxo.exe"));
    EXPECT_FALSE(fs::exists(dir + "/daxosprt.dll"));
    EXPECT_FALSE(fs::exists(dir + "/gxjpeg.dll"));
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename(), "daxo.exe") << "a partly written file stayed";
    EXPECT_EQ(Location(), "none");
    EXPECT_FALSE(fs::exists(DataHome() + "/win/DAXODAXO.GRP"));

    dialogs.Answer(mrOk);
    form.BitBtn2->click();
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[1].text, "DAXO Installation has been cancelled.  No program "
                                         "files or icons have been added or replaced.");
}
