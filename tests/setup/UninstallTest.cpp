// The uninstaller: what it offers to remove, the guards on the recorded directory, and the
// removal of the group, the WIN.INI record and what the installation and the program made,
// never anything else.
#include "SetupFixture.h"
#include <tests/support/ScriptedDialogs.h>

#include <win/DeleteTree.h>
#include <setup/Uninstal.h>
#include <shell/Profile.h>
#include <vcl/Dialogs.h>
#include <vcl/Text.h>

#include <fcntl.h>
#include <grp.h>
#include <filesystem>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // Installed with the messages answered.
    void Installed(const std::string& dir) {
        TScriptedDialogs dialogs;
        ASSERT_TRUE(Install(dir));
    }
    // Uninstall pressed and the question answered Yes; the messages asked.
    std::vector<TScriptedDialogs::Asked> Uninstall() {
        TScriptedDialogs dialogs;
        dialogs.Answer(mrYes);
        dialogs.Answer(mrOk);
        TUninstaller form(Application);
        form.show();
        EXPECT_TRUE(form.BitBtn1->isEnabled());
        form.BitBtn1->click();
        EXPECT_FALSE(form.isVisible());
        return dialogs.History();
    }
};

// A file system mounted at target for the test (root only), unmounted when it goes.
class Mount {
  public:
    Mount(const std::string& source, const std::string& target, const char* type,
          unsigned long flags)
        : target_(target) {
        mounted_ = ::mount(source.c_str(), target.c_str(), type, flags, nullptr) == 0;
    }
    ~Mount() {
        if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

  private:
    std::string target_;
    bool mounted_ = false;
};

// Runs work in a child process as the unprivileged user "nobody" when the test runs as root,
// who may delete in read-only directories where a user may not. Its result is the child's.
bool AsOrdinaryUser(const std::function<bool()>& work) {
    if (::geteuid() != 0) return work();
    pid_t pid = ::fork();
    if (pid == 0) {
        const uid_t nobody = 65534;
        bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(nobody, nobody, nobody) == 0 &&
                       ::setresuid(nobody, nobody, nobody) == 0;
        ::_exit(dropped && work() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void GiveToNobody(const std::string& top) {
    ::lchown(top.c_str(), 65534, 65534);
    for (const auto& e : fs::recursive_directory_iterator(top))
        ::lchown(e.path().c_str(), 65534, 65534);
}

bool DeleteTreeOf(const std::string& parent, const std::string& name) {
    win::TOpenDirectory dir(parent);
    return dir.IsOpen() && dir.DeleteTree(name);
}

const char* const Question =
    "Are you sure?  Uninstallation will attempt to delete the DAXO icons and, in %s, the DAXO "
    "program files, its settings, notes and report, and the image store scrn-pix with ALL files "
    "and subdirectories within it.  Any other files there are left where they are.";

std::string QuestionFor(const std::string& dir) {
    std::string text = Question;
    return text.replace(text.find("%s"), 2, dir);
}
} // namespace

TEST_F(Uninstaller, RemovesTheGroupTheRecordAndEverythingTheProgramMade) {
    std::string dir = Home() + "/DAXO";
    Installed(dir);
    fs::create_directories(dir + "/scrn-pix/deeper");
    WriteFileBytes(dir + "/scrn-pix/00000000.bmp", {'B', 'M'});
    WriteFileBytes(dir + "/scrn-pix/.hidden", {'h'});
    WriteFileBytes(dir + "/scrn-pix/deeper/ro.txt", {'r'});
    ::chmod((dir + "/scrn-pix/deeper/ro.txt").c_str(), 0444);
    ::chmod((dir + "/scrn-pix/deeper").c_str(), 0555);
    for (const char* data : {"daxocnfg.dat", "daxonote.txt", "IMGLIST.TXT"})
        WriteFileBytes(dir + "/" + data, {'d'});
    // Links in the store go; what they point to stays.
    fs::create_directories(Home() + "/keep");
    WriteFileBytes(Home() + "/keep/precious", {'p'});
    fs::create_directory_symlink(Home() + "/keep", dir + "/scrn-pix/link");

    TUninstaller shown(Application);
    EXPECT_EQ(ToAnsi(shown.Edit1->text()), UpperCase(dir));
    EXPECT_TRUE(shown.Edit1->isReadOnly());
    std::vector<TScriptedDialogs::Asked> asked = Uninstall();
    ASSERT_EQ(asked.size(), 1u) << "only the question";
    EXPECT_EQ(asked[0].text, QuestionFor(dir)) << "the real path, not upper-cased";
    EXPECT_EQ(asked[0].type, mtConfirmation);
    EXPECT_EQ(asked[0].buttons, static_cast<TMsgDlgButtons>(mbYes | mbNo));

    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(AllDeleted);
    EXPECT_EQ(Location(), "none");
    EXPECT_FALSE(fs::exists(DataHome() + "/win/DAXODAXO.GRP"));
    EXPECT_FALSE(fs::exists(ConfigHome() + "/menus/applications-merged/progman-daxodaxo.menu"));
    EXPECT_FALSE(fs::exists(DataHome() + "/applications/progman-daxodaxo-1.desktop"));
    EXPECT_TRUE(fs::exists(DataHome() + "/win/system/CTL3DV2.DLL"));
    EXPECT_TRUE(fs::exists(Home() + "/keep/precious"));
}

TEST_F(Uninstaller, LeavesEveryOtherFileAndSaysTheDirectoryStillHoldsThem) {
    std::string dir = Home() + "/Apps/DAXO";
    Installed(dir);
    fs::create_directories(dir + "/scrn-pix");
    WriteFileBytes(dir + "/scrn-pix/00000001.bmp", {'B', 'M'});
    WriteFileBytes(dir + "/thesis.odt", {'t'});
    WriteFileBytes(dir + "/Daxonote.TXT", {'n'}); // not the program's spelling
    fs::create_directories(dir + "/mine/deep");
    WriteFileBytes(dir + "/mine/deep/tax.pdf", {'x'});
    fs::create_directories(dir + "/readme.txt.d");
    fs::create_directory(dir + "/daxo.hlp.bak");
    // The program's name on another kind of entry is not the program's file.
    fs::remove(dir + "/daxo.hlp");
    fs::create_directory(dir + "/daxo.hlp");
    WriteFileBytes(dir + "/daxo.hlp/inside", {'i'});

    std::vector<TScriptedDialogs::Asked> asked = Uninstall();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, UpperCase(dir) + " still contains some files that must be manually "
                                              "deleted.");
    EXPECT_EQ(asked[1].type, mtInformation);
    EXPECT_FALSE(AllDeleted);

    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Daxonote.TXT", "daxo.hlp", "daxo.hlp.bak", "mine",
                                              "readme.txt.d", "thesis.odt"}));
    EXPECT_EQ(ReadFileText(dir + "/mine/deep/tax.pdf"), "x");
    EXPECT_EQ(ReadFileText(dir + "/daxo.hlp/inside"), "i");
    EXPECT_EQ(Location(), "none");
    EXPECT_FALSE(fs::exists(DataHome() + "/win/DAXODAXO.GRP"));
}

TEST_F(Uninstaller, ANonAsciiDirectoryIsInstalledAndRemovedUnderItsOwnName) {
    for (const std::string name : {"café", "日本"}) {
        SCOPED_TRACE(name);
        std::string dir = Home() + "/" + name;
        Installed(dir);
        EXPECT_TRUE(fs::exists(dir + "/daxo.exe"));
        EXPECT_EQ(Location(), dir);
        TUninstaller shown(Application);
        EXPECT_EQ(shown.Edit1->text(), FromPath(dir).toUpper());
        std::vector<TScriptedDialogs::Asked> asked = Uninstall();
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_FALSE(fs::exists(dir));
    }
    // No directory under another spelling of either name was made.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(Home()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".config", ".local"}));
}

TEST_F(Uninstaller, NeverCrossesIntoAnotherFileSystem) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system takes root";
    std::string dir = Home() + "/DAXO";
    Installed(dir);
    // The user's own directory, bound into the store, and a file system of its own there.
    fs::create_directories(Home() + "/Pictures");
    WriteFileBytes(Home() + "/Pictures/holiday.bmp", {'h'});
    fs::create_directories(dir + "/scrn-pix/bound");
    fs::create_directories(dir + "/scrn-pix/tmpfs");
    WriteFileBytes(dir + "/scrn-pix/00000002.bmp", {'B', 'M'});
    Mount bound(Home() + "/Pictures", dir + "/scrn-pix/bound", nullptr, MS_BIND);
    Mount tmpfs("zelvane-test", dir + "/scrn-pix/tmpfs", "tmpfs", 0);
    if (!bound.Mounted() || !tmpfs.Mounted()) GTEST_SKIP() << "mounts are not allowed here";
    WriteFileBytes(dir + "/scrn-pix/tmpfs/other.bmp", {'o'});

    std::vector<TScriptedDialogs::Asked> asked = Uninstall();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, UpperCase(dir) + " still contains some files that must be manually "
                                              "deleted.");
    EXPECT_EQ(ReadFileText(Home() + "/Pictures/holiday.bmp"), "h");
    EXPECT_EQ(ReadFileText(dir + "/scrn-pix/bound/holiday.bmp"), "h");
    EXPECT_EQ(ReadFileText(dir + "/scrn-pix/tmpfs/other.bmp"), "o");
    EXPECT_FALSE(fs::exists(dir + "/scrn-pix/00000002.bmp"));
    EXPECT_FALSE(fs::exists(dir + "/daxo.exe"));
}

TEST_F(Uninstaller, AStoreThatIsALinkGoesAsALink) {
    std::string dir = Home() + "/DAXO";
    Installed(dir);
    fs::create_directories(Home() + "/Pictures/mine");
    WriteFileBytes(Home() + "/Pictures/mine/a.bmp", {'a'});
    fs::create_directory_symlink(Home() + "/Pictures", dir + "/scrn-pix");
    std::vector<TScriptedDialogs::Asked> asked = Uninstall();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(ReadFileText(Home() + "/Pictures/mine/a.bmp"), "a");
}

TEST_F(Uninstaller, NoOrCancelRemovesNothing) {
    std::string dir = Home() + "/DAXO";
    Installed(dir);
    TScriptedDialogs dialogs;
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
        {Home() + "/link/", false},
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
    std::string deepest = dir / "top";
    ASSERT_EQ(::mkdir(deepest.c_str(), 0755), 0);
    // Close to the longest path the system takes, and deeper than descriptors go.
    while (deepest.size() < 4000) {
        deepest += "/d";
        ASSERT_EQ(::mkdir(deepest.c_str(), 0755), 0);
    }
    WriteFileBytes(deepest + "/f", {'f'});
    EXPECT_TRUE(DeleteTreeOf(dir.Path(), "top"));
    EXPECT_FALSE(fs::exists(dir / "top"));
}

TEST(DeleteTree, AnOrdinaryUserDeletesReadOnlyFilesAndDirectories) {
    TempDir dir;
    std::string top = dir / "store";
    fs::create_directories(top + "/deeper/deepest");
    fs::create_directories(top + "/closed");
    WriteFileBytes(top + "/deeper/deepest/ro.bmp", {'r'});
    WriteFileBytes(top + "/closed/hidden.bmp", {'h'});
    ::chmod((top + "/deeper/deepest/ro.bmp").c_str(), 0444);
    ::chmod((top + "/deeper/deepest").c_str(), 0555);
    ::chmod((top + "/deeper").c_str(), 0555);
    ::chmod((top + "/closed").c_str(), 0);
    ::chmod(top.c_str(), 0555);
    if (::geteuid() == 0) {
        ::chmod(dir.Path().c_str(), 0755);
        GiveToNobody(dir.Path());
    }
    EXPECT_TRUE(AsOrdinaryUser([&] { return DeleteTreeOf(dir.Path(), "store"); }));
    EXPECT_FALSE(fs::exists(top));
}

TEST(DeleteTree, ALinkInPlaceOfTheOpenedDirectoryOpensNothing) {
    TempDir dir;
    fs::create_directory(dir / "real");
    WriteFileBytes(dir / "real/daxo.exe", {'d'});
    fs::create_directory_symlink(dir / "real", dir / "link");
    win::TOpenDirectory opened(dir / "link");
    EXPECT_FALSE(opened.IsOpen());
    EXPECT_TRUE(win::TOpenDirectory(dir / "real").IsOpen());
    EXPECT_TRUE(fs::exists(dir / "real/daxo.exe"));
}
