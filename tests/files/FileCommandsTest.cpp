// The commands on stored files: delete, rename, rename all, delete all, delete corrupt files,
// resequence and copy to the clipboard, from the window and as remote commands.
#include "StoreFixture.h"
#include <tests/support/ScriptedDialogs.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cstring>
#include <functional>
#include <utility>

using namespace vcl;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {
using Files = StoreFixture;
const std::string RenamePrompt = "Enter new filename below and press OK.";
} // namespace

TEST_F(Files, DeleteAsksWithTheUpperCasedPathAndOnlyYesDeletes) {
    TScriptedDialogs dialogs;
    StoreBitmap("00000003.bmp");
    Select("00000003.bmp");
    dialogs.Answer(mrNo);
    form_->DeleteButtonClick(form_);
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "Delete: " + UpperCase(ImageDir) + "/00000003.BMP?");
    EXPECT_EQ(dialogs.History()[0].type, mtConfirmation);
    EXPECT_EQ(dialogs.History()[0].buttons, static_cast<TMsgDlgButtons>(mbYes | mbNo));
    EXPECT_TRUE(FileExists(Stored("00000003.bmp")));
    EXPECT_FALSE(form_->image2->Picture().Empty()) << "No leaves the preview";

    dialogs.Answer(mrYes);
    form_->DeleteButtonClick(form_);
    EXPECT_FALSE(FileExists(Stored("00000003.bmp")));
    EXPECT_TRUE(form_->image2->Picture().Empty());
    EXPECT_EQ(form_->FileListBox1->Count(), 0);
}

TEST_F(Files, DeleteWithNothingSelectedOnlyReadsTheListAgain) {
    TScriptedDialogs dialogs;
    StoreBitmap("00000001.bmp");
    Refresh();
    StoreBitmap("00000002.bmp"); // added by another program
    form_->DeleteButtonClick(form_);
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_EQ(form_->FileListBox1->Count(), 2);
    EXPECT_EQ(Listing(), "00000001.bmp 00000002.bmp");
}

TEST_F(Files, RenameTakesAPlainNameWithTheSameExtensionThatIsFree) {
    struct Case {
        const char* typed; // nullptr: Cancel
        const char* listing;
        bool warned;
    } cases[] = {
        {"sun set.bmp", "00000004.bmp sunset.bmp", false},
        {" SUNSET.BMP ", "00000004.bmp SUNSET.BMP", false},
        {"SUNSET.JPG", "00000003.bmp 00000004.bmp", false},
        {"SUNSET", "00000003.bmp 00000004.bmp", false},
        {"00000004.BMP", "00000003.bmp 00000004.bmp", false}, // taken, whatever its case
        {nullptr, "00000003.bmp 00000004.bmp", false},
        {"../outside.bmp", "00000003.bmp 00000004.bmp", true},
        {"..", "00000003.bmp 00000004.bmp", true},
        {".hidden.bmp", "00000003.bmp 00000004.bmp", true}, // no command would see it again
        {"   ", "00000003.bmp 00000004.bmp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "Cancel");
        for (const auto& e : fs::directory_iterator(ImageDir))
            fs::remove(e.path());
        StoreBitmap("00000003.bmp");
        StoreBitmap("00000004.bmp");
        Select("00000003.bmp");
        TScriptedDialogs dialogs;
        if (c.typed)
            dialogs.AnswerInput(c.typed);
        else
            dialogs.CancelInput();
        dialogs.Answer(mrOk);
        form_->RenameButtonClick(form_);
        EXPECT_EQ(Listing(), c.listing);
        ASSERT_GE(dialogs.History().size(), 1u);
        EXPECT_EQ(dialogs.History()[0].text, "Rename File: 00000003.BMP|" + RenamePrompt);
        EXPECT_EQ(dialogs.History().size(), c.warned ? 2u : 1u);
        if (c.warned) {
            EXPECT_EQ(dialogs.History()[1].type, mtWarning);
            EXPECT_NE(dialogs.History()[1].text.find("Invalid file name"), std::string::npos);
        }
        // A rename reads the list again; a refused one leaves list and preview as they were.
        bool renamed = std::string(c.listing).find("00000003") == std::string::npos;
        EXPECT_EQ(form_->image2->Picture().Empty(), renamed);
        EXPECT_EQ(form_->FileListBox1->ItemIndex() == -1, renamed);
    }
    EXPECT_FALSE(fs::exists(dir_ / "outside.bmp"));
}

TEST_F(Files, RenameAllAsksForEachFileAndCancelAsksWhetherToStop) {
    StoreBitmap("a.bmp");
    StoreBytes("b.bmp", {'B', 'M', 1, 2, 3}); // unreadable: shown empty, still asked about
    StoreBitmap("c.bmp");
    StoreBitmap("d.bmp");
    TScriptedDialogs dialogs;
    Application->OnException = [this](TObject* s, const Exception& e) {
        form_->AppException(s, e);
    };
    dialogs.AnswerInput("first.bmp");
    dialogs.CancelInput(); // b.bmp
    dialogs.Answer(mrNo);  // go on
    dialogs.AnswerInput("third.bmp");
    dialogs.CancelInput(); // d.bmp, the last: nothing more is asked
    form_->RenameAllImageFilesItemClick(form_);
    EXPECT_EQ(Questions(dialogs), (std::vector<std::string>{"Rename File: A.BMP|" + RenamePrompt,
                                                            "Rename File: B.BMP|" + RenamePrompt,
                                                            "Cancel renaming of remaining files?",
                                                            "Rename File: C.BMP|" + RenamePrompt,
                                                            "Rename File: D.BMP|" + RenamePrompt}));
    EXPECT_EQ(Listing(), "b.bmp d.bmp first.bmp third.bmp");
    EXPECT_TRUE(form_->image2->Picture().Empty());
    EXPECT_EQ(form_->FileListBox1->Count(), 4);

    // Yes after a Cancel leaves the remaining files alone.
    TScriptedDialogs again;
    again.CancelInput();
    again.Answer(mrYes);
    form_->RenameAllImageFilesItemClick(form_);
    EXPECT_EQ(again.History().size(), 2u);
    EXPECT_EQ(again.Pending(), 0u);
}

TEST_F(Files, RenameAllFollowsTheFilesWhenTheListChangesDuringAQuestion) {
    StoreBitmap("a.bmp");
    StoreBitmap("b.bmp");
    StoreBitmap("c.bmp");
    // While the first question is open, another command deletes b.bmp and reads the list again.
    TScriptedDialogs dialogs;
    dialogs.DuringNextQuestion([this] {
        fs::remove(Stored("b.bmp"));
        Refresh();
    });
    dialogs.CancelInput();
    dialogs.Answer(mrNo);
    dialogs.AnswerInput("c2.bmp");
    form_->RenameAllImageFilesItemClick(form_);
    EXPECT_EQ(Questions(dialogs), (std::vector<std::string>{"Rename File: A.BMP|" + RenamePrompt,
                                                            "Cancel renaming of remaining files?",
                                                            "Rename File: C.BMP|" + RenamePrompt}));
    EXPECT_EQ(Listing(), "a.bmp c2.bmp");
}

TEST_F(Files, EmptyStoreCommandsAskNothing) {
    TScriptedDialogs dialogs;
    Settings.CaptureCounter = 17;
    form_->DeleteAllImageFilesItemClick(form_);
    form_->DeleteCorruptFilesItemClick(form_);
    form_->RenameAllImageFilesItemClick(form_);
    form_->ResequenceItemClick(form_);
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_EQ(Settings.CaptureCounter, -1) << "an empty store numbers from 0 again";
    PutPicture();
    form_->image2Capture(form_->image2);
    EXPECT_TRUE(FileExists(Stored("00000000.bmp")));
}

// The three commands that are also remote commands ask only when a user started them.
TEST_F(Files, RemoteCommandsSkipTheQuestionThatTheMenuAsks) {
    struct Case {
        const char* question;
        int32_t code;
        void (TMainForm::*handler)(TObject*);
        const char* after; // the store after the command ran
    } cases[] = {
        {"Delete all image files?", rcDeleteAll, &TMainForm::DeleteAllImageFilesItemClick, ""},
        {"Delete invalid/corrupt image files?", rcDeleteCorrupt,
         &TMainForm::DeleteCorruptFilesItemClick, "00000005.bmp"},
        {"Resequence existing files?", rcResequence, &TMainForm::ResequenceItemClick,
         "00000000.bmp 00000001.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        for (const auto& e : fs::directory_iterator(ImageDir))
            fs::remove(e.path());
        StoreBitmap("00000005.bmp");
        StoreBytes("00000007.bmp", {0, 1, 2, 3, 4, 5});
        const std::string before = Listing();
        {
            TScriptedDialogs dialogs;
            dialogs.Answer(mrNo);
            (form_->*c.handler)(form_);
            ASSERT_EQ(dialogs.History().size(), 1u);
            EXPECT_EQ(dialogs.History()[0].text, c.question);
            EXPECT_EQ(dialogs.History()[0].type, mtConfirmation);
            EXPECT_EQ(dialogs.History()[0].buttons, static_cast<TMsgDlgButtons>(mbYes | mbNo));
            EXPECT_EQ(Listing(), before);
        }
        TScriptedDialogs dialogs;
        form_->WMRemoteCommand(c.code);
        EXPECT_TRUE(dialogs.History().empty());
        EXPECT_EQ(Listing(), c.after);
        EXPECT_EQ(form_->FileListBox1->Count(),
                  static_cast<int>(std::count(c.after, c.after + strlen(c.after), '.')));
    }
}

TEST_F(Files, DeleteCorruptFilesDeletesOnlyWhatCannotBeRead) {
    StoreBitmap("00000001.bmp");
    StoreJPEG("00000002.jpg");
    StoreBytes("00000003.bmp", {'B', 'M', 0, 0});
    // A frame header of a 0 x 0 image.
    StoreBytes("00000004.jpg", {0xFF, 0xD8, 0xFF, 0xC0, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    StoreBytes("00000005.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
    StoreBytes("00000006.bmp", {});
    StoreBytes("00000007.jpg", {});
    // A bitmap whose last row is cut short.
    StoreBitmap("00000008.bmp", 8, 6);
    fs::resize_file(Stored("00000008.bmp"), fs::file_size(Stored("00000008.bmp")) - 10);
    // A complete file whose picture is too big for any machine: lack of memory, not damage.
    StoreHugeBitmap("00000009.bmp");
    TScriptedDialogs dialogs;
    dialogs.Answer(mrYes);
    form_->DeleteCorruptFilesItemClick(form_);
    EXPECT_EQ(Listing(), "00000001.bmp 00000002.jpg 00000009.bmp");
    EXPECT_EQ(dialogs.History().size(), 1u) << "nothing reported about the files";
    EXPECT_FALSE(form_->image2->isHidden());
    EXPECT_TRUE(form_->image2->Picture().Empty());
    EXPECT_EQ(form_->FileListBox1->Count(), 3);
}

namespace {
// A warning box in whose event loop another program's remote command arrives.
class CommandDuringWarning : public TScriptedDialogs {
  public:
    std::function<void()> Command;
    int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons) override {
        if (type == mtWarning && Command) std::exchange(Command, nullptr)();
        return TScriptedDialogs::MessageDlg(msg, type, buttons);
    }
};
} // namespace

// The codec is busy with the JPEG whose warning is up: no other JPEG can be decoded meanwhile,
// which proves nothing about them.
TEST_F(Files, DeleteCorruptFilesDuringAJPEGWarningKeepsTheJPEGs) {
    StoreJPEG("00000001.jpg", 64);
    const std::vector<uint8_t> whole = ReadFileBytes(Stored("00000001.jpg"));
    StoreBytes("00000001.jpg",
               std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    StoreJPEG("00000002.jpg");
    StoreJPEG("00000003.jpg");
    StoreBytes("00000004.bmp", {'B', 'M', 0, 0});
    CommandDuringWarning dialogs;
    dialogs.Answer(mrOk);
    dialogs.Command = [this] { form_->WMRemoteCommand(rcDeleteCorrupt); };
    Select("00000001.jpg");
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "Premature end of JPEG file");
    EXPECT_EQ(Listing(), "00000001.jpg 00000002.jpg 00000003.jpg");
    // Once the codec is free again, the same scan keeps them as the valid files they are.
    form_->WMRemoteCommand(rcDeleteCorrupt);
    EXPECT_EQ(Listing(), "00000001.jpg 00000002.jpg 00000003.jpg");
}

TEST_F(Files, ResequenceNumbersTheNumberedFilesFromZero) {
    StoreBitmap("00000005.bmp", 8, 6, 5);
    StoreJPEG("00000009.jpg");
    StoreBitmap("notes.bmp");
    StoreBitmap("-5.bmp", 8, 6, 1);
    StoreBitmap("$1F.bmp", 8, 6, 2);
    const auto five = ReadFileBytes(Stored("00000005.bmp"));
    const auto minusFive = ReadFileBytes(Stored("-5.bmp"));
    const auto hex = ReadFileBytes(Stored("$1F.bmp"));
    form_->WMRemoteCommand(rcResequence);
    // In list order: $1F.bmp, -5.bmp, 00000005.bmp, 00000009.jpg.
    EXPECT_EQ(Listing(), "00000000.bmp 00000001.bmp 00000002.bmp 00000003.jpg notes.bmp");
    EXPECT_EQ(ReadFileBytes(Stored("00000000.bmp")), hex);
    EXPECT_EQ(ReadFileBytes(Stored("00000001.bmp")), minusFive);
    EXPECT_EQ(ReadFileBytes(Stored("00000002.bmp")), five);
    EXPECT_EQ(Settings.CaptureCounter, 3);
    PutPicture();
    form_->image2Capture(form_->image2);
    EXPECT_TRUE(FileExists(Stored("00000004.bmp")));
}

TEST_F(Files, ResequenceWithoutNumberedFilesAsksNothingAndKeepsTheCounter) {
    StoreBitmap("notes.bmp");
    Settings.CaptureCounter = 12;
    TScriptedDialogs dialogs;
    form_->ResequenceItemClick(form_);
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_EQ(Settings.CaptureCounter, 12);
}

TEST_F(Files, ResequenceNeverReplacesAFileWhoseNameItNeeds) {
    // 0.bmp wants the name 00000000.bmp still holds; the second pass gives it.
    StoreBitmap("0.bmp", 8, 6, 10);
    StoreBitmap("00000000.bmp", 8, 6, 20);
    const auto zero = ReadFileBytes(Stored("0.bmp"));
    const auto padded = ReadFileBytes(Stored("00000000.bmp"));
    form_->WMRemoteCommand(rcResequence);
    EXPECT_EQ(Listing(), "00000000.bmp 00000001.bmp");
    EXPECT_EQ(ReadFileBytes(Stored("00000000.bmp")), zero);
    EXPECT_EQ(ReadFileBytes(Stored("00000001.bmp")), padded);
    EXPECT_EQ(Settings.CaptureCounter, 1);
}

TEST_F(Files, ATargetHeldByAnUnlistedEntryStopsOnlyThatFile) {
    // Held in another case by an entry the list does not show: every pass fails at 3.bmp.
    fs::create_directory(Stored("00000000.BMP"));
    StoreBitmap("3.bmp", 8, 6, 3);
    StoreBitmap("4.bmp", 8, 6, 4);
    const auto four = ReadFileBytes(Stored("4.bmp"));
    TScriptedDialogs dialogs;
    form_->WMRemoteCommand(rcResequence);
    EXPECT_EQ(Listing(), "00000000.BMP 00000001.bmp 3.bmp");
    EXPECT_EQ(ReadFileBytes(Stored("00000001.bmp")), four);
    EXPECT_TRUE(fs::is_directory(Stored("00000000.BMP")));
    EXPECT_EQ(Settings.CaptureCounter, 1);
    // It stops after the pass that got no further, and says why.
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].type, mtWarning);
    EXPECT_EQ(dialogs.History()[0].text,
              "Zelvane: Resequencing stopped: 3.bmp cannot be renamed to 00000000.bmp (another "
              "file holds that name).");
}

TEST_F(Files, CopyPutsThePreviewOnTheClipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    form_->CopyButtonClick(form_); // an empty preview copies nothing
    EXPECT_EQ(clipboard->text(), "before");

    StoreBitmap("00000001.bmp", 12, 7, 200);
    StoreJPEG("00000002.jpg");
    for (const char* name : {"00000001.bmp", "00000002.jpg"}) {
        SCOPED_TRACE(name);
        Select(name);
        ASSERT_FALSE(form_->image2->Picture().Empty());
        form_->CopyButtonClick(form_);
        QImage copied = clipboard->image();
        QImage shown = form_->image2->Picture().Graphic()->ToImage();
        ASSERT_EQ(copied.size(), shown.size());
        EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
                  shown.convertToFormat(QImage::Format_RGB32));
    }
}

namespace {
// Answers a save dialog with a name chosen in advance.
class ChosenName : public TCommonDialogBackend {
  public:
    explicit ChosenName(std::string name) : name_(std::move(name)) { SetCommonDialogBackend(this); }
    ~ChosenName() override { SetCommonDialogBackend(nullptr); }
    bool Execute(TComponent& dialog) override {
        static_cast<TSaveDialog&>(dialog).FileName = name_;
        return true;
    }

  private:
    std::string name_;
};
} // namespace

// While a question that guards a destructive step is open, a renumbering, a capture or another
// program may give the name to another image; Yes then acts on nothing.
TEST_F(Files, EveryQuestionBeforeADestructiveStepChecksTheFileAgain) {
    const std::vector<uint8_t> other = {'o', 't', 'h', 'e', 'r'};
    // Another program puts a new file under the name.
    auto replaced = [this, other](const char* name) {
        return [this, other, name] {
            fs::remove(Stored(name));
            StoreBytes(name, other);
        };
    };
    auto resequenced = [this] { form_->WMRemoteCommand(rcResequence); };
    struct Case {
        const char* name;
        std::function<void()> command;
        std::function<void()> during;
        std::vector<std::string> typed; // input answers before the Yes
        const char* after;              // the store afterwards
        const char* holdingOther;       // a file that must keep the other program's bytes
    } cases[] = {
        // 00000001.bmp is selected; renumbering gives its name to 00000002.bmp.
        {"Delete",
         [this] { form_->DeleteButtonClick(form_); },
         resequenced,
         {},
         "00000000.bmp 00000001.bmp",
         nullptr},
        {"Rename",
         [this] { form_->RenameButtonClick(form_); },
         resequenced,
         {"renamed.bmp"},
         "00000000.bmp 00000001.bmp",
         nullptr},
        {"BMP/JPG",
         [this] { form_->BMPJPGButtonClick(form_); },
         replaced("00000001.jpg"),
         {},
         "00000001.bmp 00000001.jpg 00000002.bmp",
         "00000001.jpg"},
        {"Save To",
         [this] { form_->SaveToFileButtonClick(form_); },
         replaced("00000002.bmp"),
         {},
         "00000001.bmp 00000002.bmp",
         "00000002.bmp"},
        {"Rename All",
         [this] { form_->RenameAllImageFilesItemClick(form_); },
         replaced("00000001.bmp"),
         {"renamed.bmp", "second.bmp"},
         "00000001.bmp second.bmp",
         "00000001.bmp"},
        {"Delete All",
         [this] { form_->DeleteAllImageFilesItemClick(form_); },
         replaced("00000001.bmp"),
         {},
         "00000001.bmp",
         "00000001.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(ImageDir))
            fs::remove(e.path());
        StoreBitmap("00000001.bmp", 8, 6, 1);
        StoreBitmap("00000002.bmp", 8, 6, 2);
        if (std::string(c.name) == "BMP/JPG") StoreJPEG("00000001.jpg");
        const auto first = ReadFileBytes(Stored("00000001.bmp"));
        const auto second = ReadFileBytes(Stored("00000002.bmp"));
        Select("00000001.bmp");
        ChosenName saveTo(Stored("00000002.bmp"));
        TScriptedDialogs dialogs;
        for (const std::string& t : c.typed)
            dialogs.AnswerInput(t);
        dialogs.Answer(mrYes);
        dialogs.Answer(mrYes);
        dialogs.DuringNextQuestion(c.during);
        c.command();
        EXPECT_EQ(Listing(), c.after);
        if (c.holdingOther) {
            EXPECT_EQ(ReadFileBytes(Stored(c.holdingOther)), other);
        } else {
            EXPECT_EQ(ReadFileBytes(Stored("00000000.bmp")), first);
            EXPECT_EQ(ReadFileBytes(Stored("00000001.bmp")), second);
        }
    }
}
