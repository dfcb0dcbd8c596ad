// Printing from the main window: one PDF job per picture, its title, the printed width and
// centring, print-all with its question, aborting a job and jobs started while one prints.
#include <gtest/gtest.h>

#include "PdfPages.h"
#include "TestSupport.h"
#include "MainWindowFixture.h"

#include <vcl/Dialogs.h>
#include <vcl/Printers.h>
#include <vcl/StdDialogs.h>

#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

using namespace vcl;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {
constexpr int Dpi = 20; // the resolution the pages are rendered at for checking

class Printing : public MainWindow {
  protected:
    void SetUp() override {
        MainWindow::SetUp();
        setenv("ZELVANE_PRINT_DIR", out_.Path().c_str(), 1);
        PrintAbortRequested = false;
    }
    void TearDown() override {
        unsetenv("ZELVANE_PRINT_DIR");
        MainWindow::TearDown();
    }
    // Every file in the output directory, by name.
    std::vector<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(out_.Path()))
            names.insert(entry.path().filename().string());
        return {names.begin(), names.end()};
    }
    std::vector<std::string> JobTitles() const {
        std::vector<std::string> titles;
        for (const std::string& name : Files())
            titles.push_back(ReadPdfInfo(out_ / name).title);
        return titles;
    }
    // Runs the action once, from inside the abort procedure, while the job of the title prints.
    void WhilePrinting(const std::string& title, std::function<void()> action) {
        auto* timer = new QTimer(form_);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, form_, [timer, title, action] {
            if (!Printer()->Printing() || Printer()->Title != title) return;
            timer->stop();
            action();
        });
        timer->start();
    }
    TempDir out_;
};
} // namespace

TEST_F(Printing, ThePreviewIsOneJobAtThePrintedWidth) {
    struct Case {
        float width;
        bool centre;
    } cases[] = {{3.0f, false}, {2.0f, true}, {0.5f, true}};
    StoreBitmap("00000000.bmp", 80, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        for (const std::string& name : Files())
            fs::remove(out_ / name);
        Settings.PrintedWidth = c.width;
        Settings.CenterOnPage = c.centre;
        Select("00000000.bmp");
        form_->PrintButtonClick(form_);
        EXPECT_FALSE(form_->abortprinting->isVisible());
        ASSERT_EQ(Files(), std::vector<std::string>{"print-0001.pdf"});
        TPdfJob job = ReadPdfInfo(out_ / "print-0001.pdf");
        EXPECT_EQ(job.title, "DAXO: 00000000.bmp");
        EXPECT_EQ(job.pages, 1);
        TInkBox ink = ReadInkBox(out_ / "print-0001.pdf", Dpi);
        EXPECT_NEAR(ink.width, c.width * Dpi, 1.5);
        EXPECT_NEAR(ink.height, c.width * 0.75 * Dpi, 1.5);
        if (c.centre) {
            EXPECT_NEAR(ink.left, (ink.pageWidth - ink.width) / 2.0, 1.5);
            EXPECT_NEAR(ink.top, (ink.pageHeight - ink.height) / 2.0, 1.5);
        } else {
            EXPECT_EQ(ink.left, 0);
            EXPECT_EQ(ink.top, 0);
        }
    }
}

TEST_F(Printing, AnEditedPreviewIsPrintedUnderTheSelectedFilesName) {
    StoreBitmap("00000003.bmp", 80, 60);
    Select("00000003.bmp");
    PutPicture(40, 80); // an edit: twice as high as wide
    Settings.PrintedWidth = 2.0f;
    form_->PrintButtonClick(form_);
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(ReadPdfInfo(out_ / Files()[0]).title, "DAXO: 00000003.bmp");
    TInkBox ink = ReadInkBox(out_ / Files()[0], Dpi);
    EXPECT_NEAR(ink.width, 2 * Dpi, 1.5);
    EXPECT_NEAR(ink.height, 4 * Dpi, 1.5);
}

TEST_F(Printing, APictureWiderThanThePageIsCentredOverIt) {
    StoreBitmap("00000000.bmp", 80, 20);
    Select("00000000.bmp");
    Settings.PrintedWidth = 40.0f; // far wider than any sheet
    Settings.CenterOnPage = true;
    form_->PrintButtonClick(form_);
    ASSERT_EQ(Files().size(), 1u);
    TInkBox ink = ReadInkBox(out_ / Files()[0], Dpi);
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.width, ink.pageWidth);
    EXPECT_NEAR(ink.height, 10 * Dpi, 1.5);
    EXPECT_NEAR(ink.top, (ink.pageHeight - ink.height) / 2.0, 1.5);
}

TEST_F(Printing, AZeroWidthSendsAnEmptyPageAndNothingPreviewedSendsNothing) {
    form_->PrintButtonClick(form_);
    EXPECT_TRUE(Files().empty());
    EXPECT_FALSE(form_->abortprinting->isVisible());

    StoreBitmap("00000000.bmp", 80, 60);
    Select("00000000.bmp");
    Settings.PrintedWidth = 0.0f;
    form_->PrintButtonClick(form_);
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(ReadPdfInfo(out_ / Files()[0]).pages, 1);
    EXPECT_EQ(ReadInkBox(out_ / Files()[0], Dpi).width, 0);
}

TEST_F(Printing, PrintAllAsksThenPrintsEachFileAsItsOwnJob) {
    TScriptedDialogs dialogs;
    StoreBitmap("00000000.bmp", 80, 60);
    StoreBitmap("00000001.bmp", 60, 80);
    WriteFileBytes(ImageDir + "/00000002.bmp", {'B', 'M', 0, 1, 2}); // unreadable: skipped
    StoreBitmap("00000003.bmp", 50, 50);
    Select("00000001.bmp");

    dialogs.Answer(mrNo);
    form_->PrintAllImageFilesItemClick(form_);
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(form_->image2->Picture().Empty());

    dialogs.Answer(mrYes);
    form_->PrintAllImageFilesItemClick(form_);
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[1].text, "Print all image files?");
    EXPECT_EQ(dialogs.History()[1].type, mtConfirmation);
    EXPECT_EQ(dialogs.History()[1].buttons, static_cast<TMsgDlgButtons>(mbYesNo));
    EXPECT_EQ(JobTitles(), (std::vector<std::string>{"DAXO: 00000000.bmp", "DAXO: 00000001.bmp",
                                                     "DAXO: 00000003.bmp"}));
    EXPECT_TRUE(form_->image2->Picture().Empty());
    EXPECT_FALSE(form_->image2->isHidden());
    EXPECT_FALSE(form_->abortprinting->isVisible());
}

TEST_F(Printing, TheRemoteCommandPrintsAllWithoutAsking) {
    TScriptedDialogs dialogs;
    form_->WMRemoteCommand(rcPrintAll); // an empty store: nothing at all
    StoreBitmap("00000000.bmp", 80, 60);
    StoreBitmap("00000001.bmp", 80, 60);
    form_->WMRemoteCommand(rcPrintAll);
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_EQ(JobTitles(), (std::vector<std::string>{"DAXO: 00000000.bmp", "DAXO: 00000001.bmp"}));
}

TEST_F(Printing, AbortDropsTheRunningJobAndStartsNoOther) {
    for (int i = 0; i < 5; ++i)
        StoreBitmap("0000000" + std::to_string(i) + ".bmp", 80, 60);
    WhilePrinting("DAXO: 00000001.bmp", [this] { form_->WMRemoteCommand(rcAbortPrinting); });
    form_->PrintAllImageFilesItemClick(nullptr);
    EXPECT_EQ(JobTitles(), std::vector<std::string>{"DAXO: 00000000.bmp"});
    EXPECT_TRUE(PrintAbortRequested);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_FALSE(form_->abortprinting->isVisible());
    EXPECT_TRUE(form_->image2->Picture().Empty());

    // The next print command clears the request.
    Select("00000004.bmp");
    form_->PrintButtonClick(form_);
    EXPECT_FALSE(PrintAbortRequested);
    EXPECT_EQ(Files().size(), 2u);
}

TEST_F(Printing, APrintStartedWhileOnePrintsFailsAndLeavesNoJobOpen) {
    TScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    StoreBitmap("00000000.bmp", 80, 60);
    Select("00000000.bmp");
    WhilePrinting("DAXO: 00000000.bmp", [this] {
        form_->PrintButton->click(); // the preview is still there: a second job is tried
    });
    form_->PrintButtonClick(form_);
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "Printing in progress");
    EXPECT_EQ(Files().size(), 1u);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_FALSE(form_->abortprinting->isVisible());
}

TEST_F(Printing, ThePrintCommandsAreEnabled) {
    QWidget* controls[] = {form_->PrintButton, form_->SpeedButton1, form_->SpeedButton2,
                           form_->SpeedButton3, form_->SpeedButton8};
    for (QWidget* w : controls)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    QAction* items[] = {form_->PrintItem, form_->PrintAllImageFilesItem, form_->AbortPrintingItem,
                        form_->PrinterSetupItem, form_->PageSetupItem};
    for (QAction* a : items)
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

namespace {
// Answers the set-up dialog as a user who cancels it, and counts the times it was shown.
class TSetupRecorder : public TCommonDialogBackend {
  public:
    TSetupRecorder() { SetCommonDialogBackend(this); }
    ~TSetupRecorder() override { SetCommonDialogBackend(nullptr); }
    bool Execute(TComponent& dialog) override {
        if (dynamic_cast<TPrinterSetupDialog*>(&dialog)) ++shown;
        return false;
    }
    int shown = 0;
};
} // namespace

TEST_F(Printing, ThePanelAndTheSetupCommandsReachTheirHandlers) {
    TSetupRecorder setup;
    form_->PrinterSetupItem->trigger();
    form_->SpeedButton2->click();
    EXPECT_EQ(setup.shown, 2);

    // A click on the panel aborts; with nothing printing it only marks the request.
    form_->abortprinting->show();
    QTest::mouseClick(form_->abortprinting, Qt::LeftButton);
    EXPECT_TRUE(PrintAbortRequested);
    EXPECT_FALSE(Printer()->Printing());
    PrintAbortRequested = false;
    form_->SpeedButton3->click();
    EXPECT_TRUE(PrintAbortRequested);
}
