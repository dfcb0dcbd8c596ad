// The start's own rules: the program directory and the first parameter.
#include <gtest/gtest.h>

#include <capture/Startup.h>

// Checks the two pure functions that read the start's input. The root is the edge case for the
// directory: it already ends in a slash and must not become two.
TEST(Startup, TheProgramDirectoryEndsInOneSlash) {
    EXPECT_EQ(ProgramDirOf("/"), "/");
    EXPECT_EQ(ProgramDirOf("/home/user/DAXO"), "/home/user/DAXO/");
    EXPECT_EQ(ProgramDirOf("/home/user/DAXO/"), "/home/user/DAXO/");
}

TEST(Startup, OnlyTheWholeFirstParameterSwitchesHiding) {
    struct Case {
        std::vector<const char*> args;
        TStartSwitch expected;
    } cases[] = {
        {{"daxo.exe"}, swNone},          {{"daxo.exe", "/hide"}, swHide},
        {{"daxo.exe", "/HIDE"}, swHide}, {{"daxo.exe", "/Hide"}, swHide},
        {{"daxo.exe", "/show"}, swShow}, {{"daxo.exe", "/HIDDEN"}, swNone},
        {{"daxo.exe", "/HID"}, swNone},  {{"daxo.exe", "x", "/HIDE"}, swNone},
        {{"daxo.exe", ""}, swNone},      {{"daxo.exe", "/help"}, swHelp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "(none)");
        // The arguments have no closing null pointer, so the count alone tells where they end;
        // with one argument there is no args[1] to read.
        EXPECT_EQ(StartSwitchOf(static_cast<int>(c.args.size()), c.args.data()), c.expected);
    }
}
