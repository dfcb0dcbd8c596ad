// A private home for each test (HOME and the XDG directories point into a temporary
// directory) and a copy of the installation set as the current directory.
#pragma once

#include <tests/support/TestSupport.h>

#include <gtest/gtest.h>

#include <setup/Install.h>

#include <string>

class SetupFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string Home() const { return dir_ / "home"; }
    std::string Set() const { return dir_ / "set"; }
    std::string DataHome() const { return Home() + "/.local/share"; }
    std::string ConfigHome() const { return Home() + "/.config"; }
    std::string Location(); // WIN.INI's record, "none" when there is none
    // Runs the installer into dir with the answers given; true when its window closed.
    bool Install(const std::string& dir);
    // Shows the installer, types dir and presses Install.
    static void PressInstall(TInstaller& form, const std::string& dir);

    testing_support::TempDir dir_;

  private:
    std::string savedCwd_;
};
