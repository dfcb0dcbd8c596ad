// Running a program on the selected image and the notes file: the programs are recorders that
// write each argument they get on a line of their own.
#include "UiFixture.h"

#include <capture/Main.h>
#include <vcl/Dialogs.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace vcl;
using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
void WriteRecorder(const std::string& path, const std::string& record) {
    {
        std::ofstream out(path);
        out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << record
            << "'\necho --- >> '" << record << "'\n";
    }
    fs::permissions(path, fs::perms::owner_all);
}

// The arguments of each run recorded so far.
std::vector<std::vector<std::string>> Runs(const std::string& record) {
    std::vector<std::vector<std::string>> runs(1);
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        if (line == "---")
            runs.emplace_back();
        else
            runs.back().push_back(line);
    }
    runs.pop_back();
    return runs;
}

std::vector<std::vector<std::string>> WaitForRuns(const std::string& record, size_t count) {
    WaitUntil([&] { return Runs(record).size() >= count; }, 5s);
    return Runs(record);
}

class Programs : public MainWindowUi {
  protected:
    void SetUp() override {
        MainWindowUi::SetUp();
        fs::create_directory(dir_ / "my tools");
        program_ = dir_ / "my tools/Paint";
        record_ = dir_ / "record.txt";
        WriteRecorder(program_, record_);
        StoreBitmap("00000003.bmp");
        image_ = ImageDir + "/00000003.bmp";
    }
    std::string program_, record_, image_;
};
} // namespace

TEST_F(Programs, TheChosenProgramGetsTheSelectedImageAsOneArgument) {
    ASSERT_TRUE(form_->exebutton->isEnabled());
    DialogAnswers answers;
    TScriptedDialogs dialogs;
    form_->OpenDialog1->FileName = "last program";
    answers.files = {program_};
    dialogs.CancelInput(); // Cancel runs the proposal unchanged
    Select("00000003.bmp");
    form_->exebutton->click();

    ASSERT_EQ(answers.filesShown, std::vector<std::string>{""});
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text,
              "Modify Program Command Line|Enter program command line changes:");
    auto runs = WaitForRuns(record_, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], std::vector<std::string>{image_}) << "the path keeps its case and blanks";
    EXPECT_EQ(form_->FileListBox1->FileName(), image_) << "a run keeps the selection";
}

TEST_F(Programs, AnEditedCommandLineIsRunAsTyped) {
    DialogAnswers answers;
    TScriptedDialogs dialogs;
    answers.files = {program_};
    dialogs.AnswerInput("  \"" + program_ + "\" --edit \"two words\"  ");
    Select("00000003.bmp");
    form_->exebuttonClick(form_);
    auto runs = WaitForRuns(record_, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"--edit", "two words"}));
}

TEST_F(Programs, NothingStartsWithoutASelectionACancelledChoiceOrACommand) {
    struct Case {
        const char* name;
        bool select;
        bool choose;
        const char* typed; // nullptr: no input box expected
        bool refreshed;
    } cases[] = {
        {"nothing selected", false, true, nullptr, true},
        {"program dialog cancelled", true, false, nullptr, true},
        {"command erased", true, true, "   ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAnswers answers;
        TScriptedDialogs dialogs;
        if (c.choose) answers.files = {program_};
        if (c.typed) dialogs.AnswerInput(c.typed);
        if (c.select)
            Select("00000003.bmp");
        else
            form_->ClearPreview();
        form_->exebuttonClick(form_);
        EXPECT_EQ(answers.filesShown.size(), c.select ? 1u : 0u);
        EXPECT_EQ(dialogs.History().size(), c.typed ? 1u : 0u);
        EXPECT_EQ(form_->FileListBox1->ItemIndex() == -1, c.refreshed);
    }
    WaitUntil([] { return false; }, 300ms);
    EXPECT_FALSE(fs::exists(record_)) << "a program was started";
}

TEST_F(Programs, TheNotesFileIsMadeOnceAndOpenedInTheUsersEditor) {
    const char* old = std::getenv("VISUAL");
    std::string saved = old ? old : "";
    ::setenv("VISUAL", ("\"" + program_ + "\" --wait").c_str(), 1);
    const std::string notes = ProgramDir + "daxonote.txt";
    ASSERT_TRUE(form_->EditNotesItem->isEnabled());

    form_->EditNotesItem->trigger();
    auto runs = WaitForRuns(record_, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"--wait", notes}));
    EXPECT_TRUE(fs::exists(notes));
    EXPECT_EQ(fs::file_size(notes), 0u);

    WriteFileBytes(notes, {'m', 'y', ' ', 'n', 'o', 't', 'e'});
    form_->EditNotesItem->trigger();
    EXPECT_EQ(WaitForRuns(record_, 2).size(), 2u);
    EXPECT_EQ(fs::file_size(notes), 7u) << "the second run emptied the notes";

    if (old)
        ::setenv("VISUAL", saved.c_str(), 1);
    else
        ::unsetenv("VISUAL");
}
