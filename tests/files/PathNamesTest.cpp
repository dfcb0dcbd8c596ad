// Names and paths beyond ASCII, in a program directory whose own name is not ASCII: the file
// list, the path label, the questions, the typed name, Save To, Run Prog and IMGLIST.TXT keep
// the file system's bytes and show what the locale's codec makes of them. The Qt dialogs are
// answered as a user answers them, with keys.
#include "StoreFixture.h"
#include <tests/support/ScriptedDialogs.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace vcl;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {
const std::string Cafe = "caf\xC3\xA9.bmp";
const std::string Snapshot = "\xD1\x81\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xBE\xD0\xBA.bmp"; // снимок
const std::string Raw = "\x81\x8D\x8F\x90\x9D.bmp"; // no UTF-8 at all

QString Shown(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// Acts on the next modal dialog once it is open, from inside its event loop.
void WhenDialogOpens(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

// Types into the dialog's line edit as a user does, then Return.
void TypeInto(QWidget* dialog, std::vector<Qt::Key> keys, const QString& text) {
    // A file dialog's name field, or an input box's only one.
    QLineEdit* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!edit) edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    for (Qt::Key k : keys)
        QTest::keyClick(edit, k);
    // A key of a keyboard layout beyond ASCII: it brings its character as text.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    // The dialog's accepting button, as a click on it does; an input box takes Return.
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
    QTest::keyClick(edit, Qt::Key_Return);
}

class PathNames : public StoreFixture {
  protected:
    std::string ProgramDirName() const override {
        return "\xD0\xA1\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xBA\xD0\xB8 caf\xC3\xA9"; // Снимки café
    }
    void SetUp() override {
        StoreFixture::SetUp();
        for (const std::string& name : {Cafe, Snapshot, Raw})
            StoreBitmap(name, 8, 6, static_cast<uint8_t>(name.size()));
        Refresh();
    }
};
} // namespace

TEST_F(PathNames, TheListKeepsTheBytesAndShowsWhatTheyDecodeTo) {
    ASSERT_EQ(form_->FileListBox1->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const std::string name = form_->FileListBox1->Item(i);
        SCOPED_TRACE(name);
        EXPECT_TRUE(name == Cafe || name == Snapshot || name == Raw);
        EXPECT_EQ(form_->FileListBox1->item(i)->text(), Shown(name));
        Select(name);
        EXPECT_EQ(form_->FileListBox1->FileName(), Stored(name));
        EXPECT_FALSE(form_->image2->Picture().Empty()) << "previewed";
    }
    EXPECT_EQ(form_->Label1->text(), Shown(ImageDir).toUpper());

    // The question names the file as the list shows it, upper-cased.
    TScriptedDialogs dialogs;
    Select(Snapshot);
    dialogs.Answer(mrYes);
    form_->DeleteButtonClick(form_);
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text,
              ("Delete: " + Shown(Stored(Snapshot)).toUpper() + "?").toStdString());
    EXPECT_FALSE(fs::exists(Stored(Snapshot)));
}

TEST_F(PathNames, ATypedNameIsWrittenAsTheLocaleEncodesIt) {
    Select(Snapshot);
    WhenDialogOpens([](QWidget* d) { TypeInto(d, {Qt::Key_Home}, QString::fromUtf8("\xC3\xA9")); });
    form_->RenameButtonClick(form_);
    EXPECT_EQ(Listing(), Cafe + " " + Raw + " \xC3\xA9" + Snapshot);

    // A name the codec cannot show keeps its bytes when it is taken as offered.
    Select(Raw);
    WhenDialogOpens([](QWidget* d) { TypeInto(d, {}, ""); });
    form_->RenameButtonClick(form_);
    EXPECT_TRUE(fs::exists(Stored(Raw)));
    EXPECT_EQ(std::distance(fs::directory_iterator(ImageDir), {}), 3);
}

TEST_F(PathNames, SaveToWritesTheTypedNameInADirectoryBeyondAscii) {
    Select(Cafe);
    // The dialog opens in the current directory, the image store; the name is typed.
    const std::string name = "\xD0\xBA\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x8F.bmp"; // копия
    const std::string target = Stored(name);
    WhenDialogOpens([&](QWidget* d) { TypeInto(d, {}, Shown(name)); });
    TScriptedDialogs dialogs;
    form_->SaveToFileButtonClick(form_);
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_TRUE(FileExists(target));
}

TEST_F(PathNames, RunProgHandsTheProgramThePathsAsTheyAre) {
    // A program in the program directory that writes down its argument.
    const std::string program = ProgramDir + "\xD0\xB7\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C";
    const std::string record = ProgramDir + "argument.txt";
    WriteFileBytes(program, {});
    {
        std::string script = "#!/bin/sh\nprintf %s \"$1\" > '" + record + "'\n";
        WriteFileBytes(program, std::vector<uint8_t>(script.begin(), script.end()));
        ::chmod(program.c_str(), 0755);
    }
    struct ChosenProgram : TCommonDialogBackend {
        std::string path;
        explicit ChosenProgram(std::string p) : path(std::move(p)) { SetCommonDialogBackend(this); }
        ~ChosenProgram() override { SetCommonDialogBackend(nullptr); }
        bool Execute(TComponent& dialog) override {
            static_cast<TOpenDialog&>(dialog).FileName = path;
            return true;
        }
    } chosen(program);
    Select(Raw);
    // The command line offered is taken as it stands.
    WhenDialogOpens([](QWidget* d) { TypeInto(d, {}, ""); });
    form_->exebuttonClick(form_);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(record) && fs::file_size(record) > 0; },
                          std::chrono::seconds(5)));
    EXPECT_EQ(ReadFileText(record), Stored(Raw));
}

TEST_F(PathNames, TheImageListReportHoldsTheBytes) {
    TScriptedDialogs dialogs;
    form_->ListAllImageFilesItemClick(form_);
    const std::string report = ReadFileText(ProgramDir + "IMGLIST.TXT");
    const std::string upperDir = Shown(ImageDir).toUpper().toUtf8().toStdString();
    EXPECT_EQ(report.rfind(upperDir + " Image File Information\r\n", 0), 0u);
    // Right-aligned in 15 characters as they show: five for the five bytes of no UTF-8.
    for (const std::string& name : {Cafe, Snapshot, Raw}) {
        SCOPED_TRACE(name);
        const size_t shown = static_cast<size_t>(Shown(name).size());
        EXPECT_NE(report.find("\r\n" + std::string(15 - shown, ' ') + name + " "),
                  std::string::npos);
    }
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "Image file info has been written to: " +
                                             Shown(ProgramDir).toStdString() + "IMGLIST.TXT");
}
