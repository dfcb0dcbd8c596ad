// The installer, driven through its window with scripted message boxes: the files expanded from
// the installation set, the WIN.INI record, the Program Manager group, and the checks that
// keep the window open.
#include "SetupFixture.h"
#include <tests/support/ScriptedDialogs.h>

#include <setup/Install.h>
#include <setup/Uninstal.h>
#include <shell/Profile.h>
#include <vcl/Dialogs.h>
#include <vcl/Text.h>
#include <win/FileNames.h>

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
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
        EXPECT_EQ(ToPath(form.Edit1->text()), Home() + "/DAXO");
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
                  "/daxo.exe /HELP\nItem=DAXO ReadMe\t" + dir +
                  "/readme.txt\nItem=DAXO Uninstaller\t" + dir + "/uninst.exe\n");
    std::string menu =
        ReadFileText(ConfigHome() + "/menus/applications-merged/progman-daxodaxo.menu");
    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(menu.find("progman-daxodaxo-" + std::to_string(i) + ".desktop"),
                  std::string::npos);
    std::string program = ReadFileText(DataHome() + "/applications/progman-daxodaxo-1.desktop");
    EXPECT_NE(program.find("Name=Zelvane\nExec=\"" + dir + "/daxo.exe\"\nPath=" + dir + "\n"),
              std::string::npos)
        << program;
    // The help opens in the program's own help window.
    std::string help = ReadFileText(DataHome() + "/applications/progman-daxodaxo-2.desktop");
    EXPECT_NE(help.find("Exec=\"" + dir + "/daxo.exe\" \"/HELP\"\nPath=" + dir + "\n"),
              std::string::npos)
        << help;
}

TEST_F(Installer, TheNoticesShowTheirAcceleratorsUnderlinedAndNoAmpersand) {
    TInstaller installer(Application);
    TUninstaller uninstaller(Application);
    struct Case {
        QLabel* label;
        QString shown, underlined;
    } cases[] = {
        {installer.Label2,
         "Enter destination directory above and select Install to install DAXO.  This will "
         "add/copy/install all program files and Program Manager icons.  Select Cancel to abort "
         "installation.",
         "IC"},
        {uninstaller.Label2,
         "Select Uninstall to completely remove DAXO from your computer.  This will remove all "
         "files, images, and Program Manager icons.  Select Cancel to abort uninstallation.",
         "UC"},
    };
    for (const Case& c : cases) {
        QTextDocument shown;
        shown.setHtml(c.label->text());
        EXPECT_EQ(shown.toPlainText(), c.shown);
        QString underlined;
        for (QTextBlock b = shown.begin(); b != shown.end(); b = b.next())
            for (auto f = b.begin(); !f.atEnd(); ++f)
                if (f.fragment().charFormat().fontUnderline()) underlined += f.fragment().text();
        EXPECT_EQ(underlined, c.underlined);
    }
}

TEST_F(Installer, ABadDirectoryIsRefusedAndTheWindowStaysOpen) {
    WriteFileBytes(Home() + "/file", {'x'});
    fs::create_directories(Home() + "/Documents/tax");
    WriteFileBytes(Home() + "/Documents/thesis.odt", {'t'});
    // A lone uninstaller does not make an installation.
    fs::create_directories(Home() + "/Tools");
    WriteFileBytes(Home() + "/Tools/uninst.exe", {'u'});
    fs::create_directories(Home() + "/Empty");
    fs::create_directory_symlink(Home() + "/Empty", Home() + "/Linked");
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
        {"/tmp/a\"b/DAXO", "/tmp/a\"b/DAXO",
         "Root directory or invalid subdirectory name: /tmp/a\"b/DAXO"},
        {Home() + "/Documents", Home() + "/Documents",
         "Directory " + Home() +
             "/Documents already holds other files!  Enter a new or empty "
             "directory, or the directory of an earlier DAXO installation."},
        {Home() + "/Tools/", Home() + "/Tools/",
         "Directory " + Home() +
             "/Tools/ already holds other files!  Enter a new or empty "
             "directory, or the directory of an earlier DAXO installation."},
        {Home() + "/Linked/", Home() + "/Linked/",
         "Directory " + Home() +
             "/Linked/ is a symbolic link!  Enter the directory it leads to "
             "instead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TScriptedDialogs dialogs;
        dialogs.Answer(mrOk);
        TInstaller form(Application);
        PressInstall(form, c.typed);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(ToPath(form.Edit1->text()), c.cleaned);
        ASSERT_EQ(dialogs.History().size(), 1u);
        EXPECT_EQ(dialogs.History()[0].text, c.message);
        EXPECT_EQ(dialogs.History()[0].type, mtError);
    }
    EXPECT_EQ(Location(), "none");
    EXPECT_FALSE(fs::exists(DataHome() + "/win/system/CTL3DV2.DLL"));
    // Nothing was written into them, and no probe file is left where it was made.
    EXPECT_EQ(std::distance(fs::directory_iterator(Home() + "/Documents"), {}), 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(Home() + "/Tools"), {}), 1);
    EXPECT_TRUE(fs::is_empty(Home() + "/Empty"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Home()), {}), 5);
}

TEST_F(Installer, AnEmptyDirectoryTakesTheInstallation) {
    TScriptedDialogs dialogs;
    fs::create_directories(Home() + "/Empty");
    ASSERT_TRUE(Install(Home() + "/Empty"));
    EXPECT_TRUE(fs::exists(Home() + "/Empty/daxo.exe"));
    EXPECT_EQ(Location(), Home() + "/Empty");
}

TEST_F(Installer, AMissingSetOrProgramFileIsAnErrorAndNothingIsMade) {
    TempDir elsewhere;
    std::string dir = Home() + "/DAXO";
    auto tryInstall = [&](const std::string& expected) {
        TScriptedDialogs dialogs;
        dialogs.Answer(mrOk);
        TInstaller form(Application);
        PressInstall(form, dir);
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(dialogs.History().size(), 1u);
        EXPECT_EQ(dialogs.History()[0].text, expected);
        EXPECT_EQ(dialogs.History()[0].type, mtError);
        EXPECT_FALSE(fs::exists(dir));
        EXPECT_EQ(Location(), "none");
        EXPECT_FALSE(fs::exists(DataHome() + "/win/DAXODAXO.GRP"));
    };
    for (const char* required : {"daxosprt.dl_", "gxjpeg.dl_", "setup.exe"}) {
        SCOPED_TRACE(required);
        fs::copy(Set(), elsewhere / required);
        ASSERT_EQ(::chdir((elsewhere / required).c_str()), 0);
        fs::remove(elsewhere / required + "/" + required);
        tryInstall("The DAXO installation file " + std::string(required) + " is missing from " +
                   (elsewhere / required) + "/!");
    }
    // A set without the program is no set; none lies beside the test program either.
    fs::copy(Set(), elsewhere / "noprogram");
    fs::remove(elsewhere / "noprogram/daxo.ex_");
    ASSERT_EQ(::chdir((elsewhere / "noprogram").c_str()), 0);
    tryInstall("The DAXO installation files (daxo.ex_ and the others) are neither in " +
               (elsewhere / "noprogram") + "/ nor in " + win::ProgramDirectory() + "!");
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
    PressInstall(form, dir);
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

    // Cancel tells what happened: a file has been added.
    dialogs.Answer(mrOk);
    form.BitBtn2->click();
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[1].text,
              "DAXO Installation has been cancelled.  Some program files have already been added "
              "or replaced; no icons have been added or replaced.");
}

TEST_F(Installer, AfterAFailedCopyAnotherTryInTheSameDirectoryFinishes) {
    std::vector<uint8_t> good = ReadFileBytes(Set() + "/daxosprt.dl_");
    std::vector<uint8_t> damaged(good.begin(), good.begin() + good.size() / 2);
    WriteFileBytes(Set() + "/daxosprt.dl_", damaged);
    TScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    dialogs.Answer(mrOk);
    std::string dir = Home() + "/DAXO";
    TInstaller form(Application);
    PressInstall(form, dir);
    ASSERT_TRUE(fs::exists(dir + "/daxo.exe"));
    WriteFileBytes(Set() + "/daxosprt.dl_", good);
    form.BitBtn1->click();
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[1].text, "DAXO Installation is finished.");
    EXPECT_TRUE(fs::exists(dir + "/daxosprt.dll"));
    EXPECT_EQ(Location(), dir);
}
