// The role of setup.exe by the name it runs under.
#include <gtest/gtest.h>

#include <setup/SetupRole.h>

TEST(SetupRole, TheFileNameChoosesWithoutRegardToCaseOrDirectory) {
    struct Case {
        const char* path;
        TSetupRole role;
    } cases[] = {
        {"setup.exe", srInstall},
        {"/media/cd/SETUP.EXE", srInstall},
        {"./Setup.Exe", srInstall},
        {"/home/u/DAXO/uninst.exe", srUninstall},
        {"UNINST.EXE", srUninstall},
        {"SETUP1.EXE", srNone},
        {"/x/setup.exe/other", srNone},
        {"setup", srNone},
        {"", srNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetupRoleOf(c.path), c.role) << c.path;
}
