// The profile file, the help file's keywords and a help file that is not there.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>
#include <tests/support/ScriptedDialogs.h>

#include <shell/HelpViewer.h>
#include <shell/Profile.h>
#include <vcl/Dialogs.h>
#include <vcl/Forms.h>
#include <shell/WinDirs.h>

#include <cstdlib>
#include <filesystem>

using testing_support::TempDir;

namespace {
class ProfileFile : public ::testing::Test {
  protected:
    // The tests write to a profile under the temporary directory, never to the user's own; the
    // config directory inside it is not made here, so the first write has to succeed without it.
    void SetUp() override { setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
    std::string Text() { return testing_support::ReadFileText(shell::ProfilePath()); }
    TempDir dir_;
};
} // namespace

TEST_F(ProfileFile, KeysAndSectionsMatchWithoutRegardToCase) {
    EXPECT_EQ(shell::GetProfileString("Zelvane", "Location", "none"), "none");
    ASSERT_TRUE(shell::WriteProfileString("Zelvane", "Location", "/home/u/DAXO"));
    EXPECT_EQ(Text(), "[Zelvane]\nLocation=/home/u/DAXO\n");
    EXPECT_EQ(shell::GetProfileString("ZELVANE", "location", ""), "/home/u/DAXO");

    ASSERT_TRUE(shell::WriteProfileString("Other", "a", "1"));
    // Replaces the existing line in place: the key takes the new spelling LOCATION while the
    // header keeps its first one, [Zelvane]. Second then goes in at the end of its own section,
    // ahead of [Other], not at the end of the file.
    ASSERT_TRUE(shell::WriteProfileString("zelvane", "LOCATION", "/opt/d"));
    ASSERT_TRUE(shell::WriteProfileString("Zelvane", "Second", "x"));
    EXPECT_EQ(Text(), "[Zelvane]\nLOCATION=/opt/d\nSecond=x\n[Other]\na=1\n");

    // A null value deletes one key; a null key as well deletes the whole section with its header.
    ASSERT_TRUE(shell::WriteProfileString("Zelvane", "Second", std::nullopt));
    EXPECT_EQ(Text(), "[Zelvane]\nLOCATION=/opt/d\n[Other]\na=1\n");
    ASSERT_TRUE(shell::WriteProfileString("ZELVANE", std::nullopt, std::nullopt));
    EXPECT_EQ(Text(), "[Other]\na=1\n");
    EXPECT_EQ(shell::GetProfileString("Zelvane", "Location", "gone"), "gone");
}

TEST_F(ProfileFile, ARelativeConfigHomeIsIgnoredAsForTheMenuFiles) {
    std::string home = dir_ / "home";
    const char* savedHome = std::getenv("HOME");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    std::string restore = savedHome ? savedHome : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(shell::ProfilePath(), home + "/.config/win.ini");
    EXPECT_EQ(shell::ProfilePath(), shell::ConfigHome() + "/win.ini");
    ASSERT_TRUE(shell::WriteProfileString("Zelvane", "Location", "/x/DAXO"));
    EXPECT_EQ(testing_support::ReadFileText(home + "/.config/win.ini"),
              "[Zelvane]\nLocation=/x/DAXO\n");
    setenv("HOME", restore.c_str(), 1);
}

TEST(HelpFile, KeywordsAreItsAnchors) {
    // Tag and attribute names match in either case and with spaces around the equals sign; the
    // keywords keep their own case and their order in the text.
    EXPECT_EQ(
        shell::HelpKeywords("<h2><a name=\"Image Viewer\">x</a></h2><A NAME = \"Page Setup\">"),
        (std::vector<std::string>{"Image Viewer", "Page Setup"}));
}

TEST(HelpFile, AMissingOneIsToldOfForEveryCommand) {
    TempDir dir;
    const std::string cwd = std::filesystem::current_path();
    // The bare name daxo.hlp is looked up from an empty directory, so a help file lying in the
    // real working directory cannot be found by chance.
    std::filesystem::current_path(dir.Path());
    testing_support::TScriptedDialogs dialogs;
    for (int command : {vcl::HELP_CONTENTS, vcl::HELP_PARTIALKEY, vcl::HELP_HELPONHELP})
        EXPECT_FALSE(shell::WinHelp("daxo.hlp", command, ""));
    EXPECT_FALSE(shell::WinHelp(dir / "gone.hlp", vcl::HELP_CONTENTS, ""));
    // Restored ahead of the ASSERT, which leaves the test at once when it fails.
    std::filesystem::current_path(cwd);
    // Three commands on the bare name and one on a full path make four warnings; entry 3 is the
    // full path, quoted whole in its message.
    ASSERT_EQ(dialogs.History().size(), 4u);
    EXPECT_EQ(dialogs.History()[0].text, "The help file daxo.hlp cannot be found.");
    EXPECT_EQ(dialogs.History()[0].type, vcl::mtWarning);
    EXPECT_EQ(dialogs.History()[3].text,
              "The help file " + (dir / "gone.hlp") + " cannot be found.");
}
