#include "SetupFixture.h"

#include <setup/Install.h>
#include <shell/Profile.h>
#include <vcl/Dialogs.h>
#include <vcl/Text.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

void SetupFixture::SetUp() {
    fs::create_directories(Home());
    setenv("HOME", Home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
    fs::copy(ZELVANE_INSTALL_SET, Set());
    savedCwd_ = fs::current_path().string();
    ASSERT_EQ(::chdir(Set().c_str()), 0);
}

void SetupFixture::TearDown() {
    ASSERT_EQ(::chdir(savedCwd_.c_str()), 0);
}

std::string SetupFixture::Location() {
    return shell::GetProfileString("Zelvane", "Location", "none");
}

bool SetupFixture::Install(const std::string& dir) {
    TInstaller form(vcl::Application);
    PressInstall(form, dir);
    return !form.isVisible();
}

void SetupFixture::PressInstall(TInstaller& form, const std::string& dir) {
    form.show();
    form.Edit1->setText(vcl::FromPath(dir));
    form.BitBtn1->click();
}
