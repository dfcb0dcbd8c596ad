// The main window made in a fresh program directory, with the common dialogs answered by the
// test: colours and program choices in order, Cancel when none is left.
#pragma once

#include <tests/support/MainWindowFixture.h>

#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <capture/Main.h>
#include <vcl/StdDialogs.h>

#include <optional>
#include <string>
#include <vector>

class DialogAnswers : public vcl::TCommonDialogBackend {
  public:
    DialogAnswers() { vcl::SetCommonDialogBackend(this); }
    ~DialogAnswers() override { vcl::SetCommonDialogBackend(nullptr); }
    // nullopt answers Cancel.
    std::vector<std::optional<vcl::TColor>> colors;
    std::vector<std::optional<std::string>> files;
    // What each dialog held when it opened: the colour, or the file name.
    std::vector<vcl::TColor> colorsShown;
    std::vector<std::string> filesShown;
    bool Execute(vcl::TComponent& dialog) override;

  private:
    size_t nextColor_ = 0, nextFile_ = 0;
};

// A main window whose program directory has a blank in its name: paths handed to programs
// must stay one argument.
class MainWindowUi : public MainWindow {
  protected:
    std::string ProgramDirName() const override { return "Zel vane"; }
};
