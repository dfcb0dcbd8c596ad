// Running a program on the selected image and the notes file: the programs are recorders that
// write each argument they get on a line of their own.
#include "UiFixture.h"
#include <tests/support/ScriptedDialogs.h>

#include <capture/Main.h>
#include <vcl/Dialogs.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

using namespace vcl;
using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
// Writes a shell script that appends its arguments to record, one per line, and closes each run
// with "---". The arguments --edit and "two words" give the lines --edit, two words, ---. The
// record path is put between single quotes, so it must not contain one.
void WriteRecorder(const std::string& path, const std::string& record) {
    {
        // The inner scope closes the stream, so the script is complete on disk before it is made
        // executable and started.
        std::ofstream out(path);
        // The shell is named by its full path and the script needs only printf and echo, which
        // common shells have built in, so a recorder also works where PATH holds nothing but
        // recorders.
        out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << record
            << "'\necho --- >> '" << record << "'\n";
    }
    fs::permissions(path, fs::perms::owner_all);
}

// The arguments of each run recorded so far.
std::vector<std::vector<std::string>> Runs(const std::string& record) {
    // Begins with one open run; each "---" closes it and opens another.
    std::vector<std::vector<std::string>> runs(1);
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        if (line == "---")
            runs.emplace_back();
        else
            runs.back().push_back(line);
    }
    // Drops the run still open at the end: an empty one after the last "---", or one whose script
    // is still writing. A missing file leaves just that one, so the result is empty.
    runs.pop_back();
    return runs;
}

// Programs run on their own, so their records are polled for. On a timeout the runs found so far
// are returned; callers check the size before they index.
std::vector<std::vector<std::string>> WaitForRuns(const std::string& record, size_t count) {
    WaitUntil([&] { return Runs(record).size() >= count; }, 5s);
    return Runs(record);
}

// The program lies in a directory with a blank in its name, so each start also tests the quoting
// of its path.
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
    // A leftover name, to show that the dialog opens with an empty one instead.
    form_->OpenDialog1->FileName = "last program";
    answers.files = {program_};
    dialogs.CancelInput(); // Cancel runs the proposal unchanged
    Select("00000003.bmp");
    form_->exebutton->click();

    // ASSERT rather than EXPECT for the sizes, because the lines after them index into the list.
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
    // Blanks at the ends are dropped and quotes group words, so two arguments arrive: --edit and
    // two words. The selected image is not added to a line typed without it.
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
        // True where the file list ends up with no selection; an erased command keeps the selected
        // image.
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
        // Without a selection the program dialog must not even open.
        EXPECT_EQ(answers.filesShown.size(), c.select ? 1u : 0u);
        EXPECT_EQ(dialogs.History().size(), c.typed ? 1u : 0u);
        EXPECT_EQ(form_->FileListBox1->ItemIndex() == -1, c.refreshed);
    }
    // The condition never holds, so this is a pause of 300 ms that still serves events: time for a
    // wrongly started program to leave its record.
    WaitUntil([] { return false; }, 300ms);
    // One check covers all three cases, since nothing removes the record between them.
    EXPECT_FALSE(fs::exists(record_)) << "a program was started";
}

namespace {
// Sets an environment variable for the scope; nullptr unsets it.
class ScopedEnv {
  public:
    // Only the pointer to the name is kept, so it must outlive the object; the callers pass
    // literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied, because the text getenv() points to may change with the setenv() below. An empty
        // old_ means the variable was unset, which differs from set but blank.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};
} // namespace

TEST_F(Programs, TheNotesFileIsMadeOnceAndOpenedInTheUsersEditor) {
    const std::string notes = ProgramDir + "daxonote.txt";
    // Quoted for the blank in the program's path, with an option after it, so VISUAL has to be
    // split like a command line.
    const std::string visual = "\"" + program_ + "\" --wait";
    // The programs the desktop may have, as recorders in a directory of their own on PATH.
    const std::string bin = dir_ / "bin";
    fs::create_directory(bin);
    struct Case {
        const char* name;
        bool visual, terminal, open;
        const char* ran; // the recorder that ran: "terminal", "open", "editor" or none
        std::vector<std::string> args;
    } cases[] = {
        {"VISUAL in a terminal", true, true, true, "terminal", {"-e", program_, "--wait", notes}},
        {"xdg-open without VISUAL", false, true, true, "open", {notes}},
        {"xdg-open without a terminal", true, false, true, "open", {notes}},
        {"VISUAL alone", true, false, false, "editor", {"--wait", notes}},
        {"no editor at all", false, true, false, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty directory, so only the programs it names can be found.
        fs::remove_all(bin);
        fs::create_directory(bin);
        fs::remove(record_);
        const std::map<std::string, std::string> records = {
            {"terminal", dir_ / "terminal.txt"}, {"open", dir_ / "open.txt"}, {"editor", record_}};
        for (const auto& [name, record] : records)
            fs::remove(record);
        if (c.terminal) WriteRecorder(bin + "/x-terminal-emulator", records.at("terminal"));
        if (c.open) WriteRecorder(bin + "/xdg-open", records.at("open"));
        // PATH is replaced, not extended, which hides the machine's own terminal and xdg-open. The
        // VISUAL program has a full path and is found regardless.
        ScopedEnv path("PATH", bin.c_str());
        ScopedEnv editor("VISUAL", c.visual ? visual.c_str() : nullptr);
        TScriptedDialogs dialogs;

        form_->EditNotesItem->trigger();
        EXPECT_TRUE(fs::exists(notes));
        // Must come before the lookup by c.ran below, which would otherwise build a string from a
        // null pointer.
        if (!c.ran) {
            ASSERT_EQ(dialogs.History().size(), 1u) << "not told that nothing could start";
            EXPECT_EQ(dialogs.History()[0].text,
                      "No text editor could be started for " + notes +
                          ": set VISUAL to your editor, or install xdg-open.");
            continue;
        }
        auto runs = WaitForRuns(records.at(c.ran), 1);
        ASSERT_EQ(runs.size(), 1u);
        // In a terminal the command arrives already split after -e: program, its option, then the
        // notes file as the last argument.
        EXPECT_EQ(runs[0], c.args);
        EXPECT_TRUE(dialogs.History().empty());
    }

    // A second opening leaves the notes as the editor saved them.
    WriteFileBytes(notes, {'m', 'y', ' ', 'n', 'o', 't', 'e'});
    // PATH now names a missing directory, which leaves VISUAL as the only way to open the notes.
    // The old record goes too, so the one run counted is the new one.
    fs::remove_all(bin);
    fs::remove(record_);
    ScopedEnv path("PATH", bin.c_str());
    ScopedEnv editor("VISUAL", visual.c_str());
    form_->EditNotesItem->trigger();
    EXPECT_EQ(WaitForRuns(record_, 1).size(), 1u);
    // The seven bytes of "my note", measured once the editor has run.
    EXPECT_EQ(fs::file_size(notes), 7u) << "the second run emptied the notes";
}
