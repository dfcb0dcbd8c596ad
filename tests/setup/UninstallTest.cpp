// The uninstaller: what it offers to remove, the guards on the recorded directory, and the
// removal of the group, the WIN.INI record and the whole tree.
#include "SetupFixture.h"

#include <setup/Uninstal.h>
#include <shell/Profile.h>
#include <vcl/Dialogs.h>
#include <vcl/Text.h>

#include <filesystem>
#include <sys/stat.h>

using namespace testing_support;
using namespace vcl;
namespace fs = std::filesystem;

namespace {
class Uninstaller : public SetupFixture {
  protected:
    // The uninstaller as it starts: what it shows and whether Uninstall can be pressed.
    std::pair<std::string, bool> Offered() {
        TUninstaller form(Application);
        return {ToAnsi(form.Edit1->text()), form.BitBtn1->isEnabled()};
    }
};
} // namespace

TEST_F(Uninstaller, RemovesTheGroupTheRecordAndTheWholeTree) {
    TScriptedDialogs dialogs;
    std::string dir = Home() + "/DAXO";
    ASSERT_TRUE(Install(dir));
    fs::create_directories(dir + "/scrn-pix/deeper");
    WriteFileBytes(dir + "/scrn-pix/00000000.bmp", {'B', 'M'});
    WriteFileBytes(dir + "/.hidden", {'h'});
    WriteFileBytes(dir + "/scrn-pix/deeper/ro.txt", {'r'});
    ::chmod((dir + "/scrn-pix/deeper/ro.txt").c_str(), 0444);
    ::chmod((dir + "/scrn-pix/deeper").c_str(), 0555);
    // Links in the tree go; what they point to stays.
    fs::create_directories(Home() + "/keep");
    WriteFileBytes(Home() + "/keep/precious", {'p'});
    fs::create_directory_symlink(Home() + "/keep", dir + "/scrn-pix/link");

    dialogs.Answer(mrYes);
    TUninstaller form(Application);
    form.show();
    EXPECT_EQ(ToAnsi(form.Edit1->text()), UpperCase(dir));
    EXPECT_TRUE(form.BitBtn1->isEnabled());
    EXPECT_TRUE(form.Edit1->isReadOnly());
    form.BitBtn1->click();
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(dialogs.History().size(), 2u) << "only the question";
    EXPECT_EQ(dialogs.History()[1].type, mtConfirmation);
    EXPECT_EQ(dialogs.History()[1].buttons, static_cast<TMsgDlgButtons>(mbYes | mbNo));

    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(AllDeleted);
    EXPECT_EQ(Location(), "none");
    EXPECT_FALSE(fs::exists(DataHome() + "/win/DAXODAXO.GRP"));
    EXPECT_FALSE(fs::exists(ConfigHome() + "/menus/applications-merged/progman-daxodaxo.menu"));
    EXPECT_FALSE(fs::exists(DataHome() + "/applications/progman-daxodaxo-1.desktop"));
    EXPECT_TRUE(fs::exists(DataHome() + "/win/system/CTL3DV2.DLL"));
    EXPECT_TRUE(fs::exists(Home() + "/keep/precious"));
}

TEST_F(Uninstaller, NoOrCancelRemovesNothing) {
    TScriptedDialogs dialogs;
    std::string dir = Home() + "/DAXO";
    ASSERT_TRUE(Install(dir));
    const std::string cancelled =
        "DAXO Uninstallation has been cancelled.  No program files or icons have been removed.";
    for (bool viaNo : {true, false}) {
        size_t asked = dialogs.History().size();
        TUninstaller form(Application);
        form.show();
        if (viaNo) {
            dialogs.Answer(mrNo);
            dialogs.Answer(mrOk);
            form.BitBtn1->click();
        } else {
            dialogs.Answer(mrOk);
            form.BitBtn2->click();
        }
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(dialogs.History().back().text, cancelled);
        EXPECT_EQ(dialogs.History().size(), asked + (viaNo ? 2 : 1));
    }
    EXPECT_TRUE(fs::exists(dir + "/daxo.exe"));
    EXPECT_EQ(Location(), dir);
    EXPECT_TRUE(fs::exists(DataHome() + "/win/DAXODAXO.GRP"));
}

TEST_F(Uninstaller, OnlyAPlainInstallationDirectoryIsOffered) {
    std::string install = Home() + "/DAXO";
    fs::create_directories(install);
    WriteFileBytes(install + "/uninst.exe", {'x'});
    fs::create_directories(Home() + "/empty");
    fs::create_directory_symlink(install, Home() + "/link");
    WriteFileBytes(Home() + "/uninst.exe", {'x'});
    fs::create_directories(Home() + "/sub");
    WriteFileBytes(Home() + "/sub/UNINST.EXE", {'x'});
    std::string parent = fs::path(Home()).parent_path().string();
    struct Case {
        std::optional<std::string> location;
        bool offered;
    } cases[] = {
        {std::nullopt, false},
        {"", false},
        {"/", false},
        {"//", false},
        {Home(), false},
        {Home() + "/", false},
        {Home() + "/sub/..", false},
        {parent, false},
        {"relative/DAXO", false},
        {"/ab", false},
        {Home() + "/empty", false},
        {Home() + "/link", false},
        {install + "/uninst.exe", false},
        {Home() + "/missing", false},
        {install, true},
        {install + "/", true},
        {Home() + "/sub", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.value_or("(no record)"));
        if (c.location)
            shell::WriteProfileString("Zelvane", std::string("Location"), *c.location);
        else
            shell::WriteProfileString("Zelvane", std::nullopt, std::nullopt);
        auto [shown, enabled] = Offered();
        EXPECT_EQ(enabled, c.offered);
        EXPECT_EQ(shown, c.offered ? UpperCase(*c.location) : "* DAXO NOT INSTALLED *");
    }
    EXPECT_TRUE(fs::exists(install + "/uninst.exe"));
}

TEST(DeleteTree, DeletesATreeAsDeepAsPathsGoWithoutRecursing) {
    TempDir dir;
    std::string path = dir / "top";
    std::string deepest = path;
    ASSERT_EQ(::mkdir(deepest.c_str(), 0755), 0);
    // Close to the longest path the system takes.
    while (deepest.size() < 4000) {
        deepest += "/d";
        ASSERT_EQ(::mkdir(deepest.c_str(), 0755), 0);
    }
    WriteFileBytes(deepest + "/f", {'f'});
    AllDeleted = true;
    DeleteTree(path);
    EXPECT_TRUE(AllDeleted);
    EXPECT_FALSE(fs::exists(path));
}
