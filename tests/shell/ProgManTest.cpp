// Program Manager in process: its DDE command texts, the group file and the desktop's menu
// files it keeps for a group, and how an item's command line becomes a desktop entry's Exec.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <shell/DdeCommands.h>
#include <shell/DdeMan.h>
#include <shell/DesktopMenu.h>
#include <shell/ProgMan.h>
#include <shell/WinDirs.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {
// Points the XDG directories into a temporary directory, so the tests leave the user's own menus
// alone. pm_ is constructed before SetUp sets the variables, so the tests rely on the directories
// being looked up when a command is executed.
class ProgramManager : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process; left set, the variables would lead later
        // tests to a directory that is gone.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    // The desktop files of the applications directory, by name.
    std::vector<std::string> ItemFiles() {
        std::vector<std::string> names;
        // Iterating a directory that does not exist would throw; before the first item is added
        // there may be none.
        if (!fs::exists(dir_ / "data/applications")) return names;
        for (const auto& e : fs::directory_iterator(dir_ / "data/applications"))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir_;
    shell::TProgramManager pm_;
};
} // namespace

TEST(DdeCommandText, ParsesCommandsAndRefusesMalformedText) {
    std::vector<shell::TDdeCommand> c;
    // Line ends and spaces between commands are skipped, as are spaces around an argument. Quotes
    // are optional, and an argument left empty between two commas keeps its place, so the 3 stays
    // fourth.
    ASSERT_TRUE(shell::ParseDdeCommands(
        "[CreateGroup(\"Zelvane\",\"DAXODAXO.GRP\")]\r\n [AddItem( \"/a b/x\" , Name ,,3)][Exit]",
        c));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].Name, "CreateGroup");
    EXPECT_EQ(c[0].Args, (std::vector<std::string>{"Zelvane", "DAXODAXO.GRP"}));
    EXPECT_EQ(c[1].Args, (std::vector<std::string>{"/a b/x", "Name", "", "3"}));
    EXPECT_TRUE(c[2].Args.empty());
    // In turn: no brackets, an open quote, an open parenthesis, no command name, text after the
    // last command, and text between a closing quote and the comma or parenthesis.
    for (const char* bad : {"CreateGroup(x)", "[CreateGroup(\"x)]", "[CreateGroup(x]", "[(x)]",
                            "[A(x)] junk", "[A(\"x\"y)]"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(shell::ParseDdeCommands(bad, c));
    }
}

TEST_F(ProgramManager, KeepsTheGroupAsAGroupFileAndMenuFiles) {
    ASSERT_TRUE(pm_.Execute("[CreateGroup(\"Zelvane\",\"DAXODAXO.GRP\")]\r\n"));
    ASSERT_TRUE(pm_.Execute("[AddItem(\"/opt/d/daxo.exe\",\"Zelvane\")]\r\n"));
    ASSERT_TRUE(pm_.Execute("[AddItem(\"/opt/d/readme.txt\",\"DAXO ReadMe\")]"));
    EXPECT_EQ(ReadFileText(dir_ / "data/win/DAXODAXO.GRP"),
              "Name=Zelvane\nItem=Zelvane\t/opt/d/daxo.exe\nItem=DAXO ReadMe\t/opt/d/readme.txt\n");
    // The names come from the group's file name in lower case without its extension, followed by
    // the item's number, counted from 1.
    EXPECT_EQ(ItemFiles(), (std::vector<std::string>{"progman-daxodaxo-1.desktop",
                                                     "progman-daxodaxo-2.desktop"}));
    std::string menu =
        ReadFileText(dir_ / "config/menus/applications-merged/progman-daxodaxo.menu");
    EXPECT_NE(menu.find("<Name>Zelvane</Name>"), std::string::npos) << menu;
    EXPECT_NE(menu.find("<Directory>progman-daxodaxo.directory</Directory>"), std::string::npos);
    EXPECT_NE(menu.find("<Filename>progman-daxodaxo-2.desktop</Filename>"), std::string::npos);
    EXPECT_EQ(ReadFileText(dir_ / "data/desktop-directories/progman-daxodaxo.directory"),
              "[Desktop Entry]\nType=Directory\nName=Zelvane\n");
    // The text file is not a program, so Exec hands it to xdg-open; Path is the directory the
    // item's file is in.
    EXPECT_EQ(ReadFileText(dir_ / "data/applications/progman-daxodaxo-2.desktop"),
              "[Desktop Entry]\nType=Application\nName=DAXO ReadMe\n"
              "Exec=\"xdg-open\" \"/opt/d/readme.txt\"\nPath=/opt/d\n");

    // Another Program Manager (a later run) finds the group by its name, without regard to case;
    // an item replaced keeps its place.
    shell::TProgramManager later;
    // CreateGroup with a known name makes that group the current one, and the file name given with
    // it is not used.
    ASSERT_TRUE(later.Execute("[CreateGroup(\"ZELVANE\",\"OTHER.GRP\")]"));
    EXPECT_FALSE(fs::exists(dir_ / "data/win/OTHER.GRP"));
    // ReplaceItem takes the item out and remembers its place; the next AddItem fills it. Zelvane
    // therefore stays ahead of DAXO ReadMe instead of going to the end.
    ASSERT_TRUE(
        later.Execute("[ReplaceItem(\"zelvane\")][AddItem(\"/new/daxo.exe\",\"Zelvane\")]"));
    // Here the removal and the addition come in separate Execute calls, so the state between them
    // can be seen: only the first item's desktop file is left.
    ASSERT_TRUE(later.Execute("[ReplaceItem(\"DAXO ReadMe\")]"));
    EXPECT_EQ(ItemFiles(), (std::vector<std::string>{"progman-daxodaxo-1.desktop"}));
    ASSERT_TRUE(later.Execute("[AddItem(\"/new/readme.txt\",\"DAXO ReadMe\")]"));
    EXPECT_EQ(ReadFileText(dir_ / "data/win/DAXODAXO.GRP"),
              "Name=Zelvane\nItem=Zelvane\t/new/daxo.exe\nItem=DAXO ReadMe\t/new/readme.txt\n");

    ASSERT_TRUE(later.Execute("[DeleteGroup(\"Zelvane\")]"));
    EXPECT_FALSE(fs::exists(dir_ / "data/win/DAXODAXO.GRP"));
    EXPECT_FALSE(fs::exists(dir_ / "config/menus/applications-merged/progman-daxodaxo.menu"));
    EXPECT_FALSE(fs::exists(dir_ / "data/desktop-directories/progman-daxodaxo.directory"));
    EXPECT_TRUE(ItemFiles().empty());
    EXPECT_FALSE(later.Execute("[DeleteGroup(\"Zelvane\")]"));
}

TEST_F(ProgramManager, RefusesCommandsItCannotCarryOut) {
    // AddItem goes to the current group, and no group has been created yet.
    EXPECT_FALSE(pm_.Execute("[AddItem(\"/x/y\",\"No group\")]"));
    // The name would lead out of the directory of the group files.
    EXPECT_FALSE(pm_.Execute("[CreateGroup(\"G\",\"../escape.grp\")]"));
    EXPECT_FALSE(pm_.Execute("[ShowGroup(\"G\",1)]"));
    ASSERT_TRUE(pm_.Execute("[CreateGroup(\"G\")]"));
    // Without a file name argument the group's own name is used, with .GRP added.
    EXPECT_TRUE(fs::exists(dir_ / "data/win/G.GRP"));
    // The group file keeps one entry per line, so a line break inside a name would split the
    // entry.
    EXPECT_FALSE(pm_.Execute("[AddItem(\"/x/y\",\"line\nbreak\")]"));
    EXPECT_FALSE(pm_.Execute("[ReplaceItem(\"missing\")]"));
    // A malformed text runs none of its commands.
    EXPECT_FALSE(pm_.Execute("[AddItem(\"/x/y\",\"A\")][AddItem(\"/x/z\""));
    // Only the name line is there: none of the refused commands left an item behind, not even the
    // well-formed AddItem at the head of the malformed text.
    EXPECT_EQ(ReadFileText(dir_ / "data/win/G.GRP"), "Name=G\n");

    // The conversation is separate from pm_, yet its DeleteGroup reaches the group pm_ created.
    // The same macro is sent before and after OpenLink, so the link alone makes the difference.
    shell::TDdeClientConv conv(nullptr);
    conv.DdeService = "ProgMan";
    EXPECT_FALSE(conv.ExecuteMacro("[DeleteGroup(\"G\")]", false)) << "sent without a link";
    EXPECT_TRUE(fs::exists(dir_ / "data/win/G.GRP"));
    ASSERT_TRUE(conv.OpenLink());
    EXPECT_TRUE(conv.ExecuteMacro("[DeleteGroup(\"G\")]", false));
    EXPECT_FALSE(fs::exists(dir_ / "data/win/G.GRP"));
    conv.DdeService = "Other";
    EXPECT_FALSE(conv.OpenLink());
}

TEST_F(ProgramManager, ExecQuotesArgumentsByTheDesktopEntryRules) {
    // Inside the quotes a backslash goes before a dollar sign, backquote, double quote or
    // backslash, and a percent sign is doubled because Exec uses it for field codes. A space needs
    // nothing beyond the quotes.
    struct Case {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"/opt/d/daxo.exe", "\"/opt/d/daxo.exe\""},
        {"/my dir/x", "\"/my dir/x\""},
        {"/a$b`c\"d\\e", "\"/a\\$b\\`c\\\"d\\\\e\""},
        {"/100%/x", "\"/100%%/x\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::QuoteExecArgument(c.argument), c.quoted) << c.argument;
    // The value's own escape comes on top: a literal backslash is four in the file.
    EXPECT_EQ(shell::EscapeEntryValue(shell::QuoteExecArgument("a\\b")), "\"a\\\\\\\\b\"");

    // The space in the name shows that the quoted program is kept whole when the command line is
    // split, and the execute permission set below makes it a program to run directly.
    std::string program = dir_ / "my prog";
    WriteFileBytes(program, {'#', '!'});
    ::chmod(program.c_str(), 0755);
    EXPECT_EQ(shell::ExecOf("\"" + program + "\" /x"), "\"" + program + "\" \"/x\"");
    // doc.hlp was never created, so it is no executable file and goes to xdg-open.
    EXPECT_EQ(shell::ExecOf(dir_ / "doc.hlp"), "\"xdg-open\" \"" + (dir_ / "doc.hlp") + "\"");
}
