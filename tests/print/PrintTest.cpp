// Printing from the main window: one PDF job per picture, its title, the printed rectangle to
// the device pixel, the picture's own pixels in every band, print-all with its question,
// aborting a job, jobs started while one prints, and what Printer Setup chooses for later jobs.
#include <gtest/gtest.h>

#include <tests/support/PdfPages.h>
#include <tests/support/TestSupport.h>
#include <tests/support/MainWindowFixture.h>
#include <tests/support/ScriptedDialogs.h>

#include <vcl/Dialogs.h>
#include <vcl/Printers.h>
#include <vcl/StdDialogs.h>

#include <QPrinter>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/stat.h>

using namespace vcl;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {
// No print system: jobs go to the numbered files, and no test reaches a real printer.
class NoPrintSystem : public ::testing::Environment {
  public:
    void SetUp() override { setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1); }
};
// Initialising this at namespace scope registers the environment before main runs the tests, so
// the variable is set before the first of them; the test framework owns the object and deletes it.
const auto* const noPrintSystem = ::testing::AddGlobalTestEnvironment(new NoPrintSystem);

// The printer object is shared by all tests in the process, so the fixture saves its resolution,
// sheet and orientation and puts them back afterwards. Jobs are sent to a temporary directory of
// the test's own, where they can be counted and read.
class Printing : public MainWindow {
  protected:
    void SetUp() override {
        // The base fixture comes first here and last in TearDown, so the window exists for as long
        // as the print settings are changed.
        MainWindow::SetUp();
        setenv("ZELVANE_PRINT_DIR", out_.Path().c_str(), 1);
        resolution_ = Printer()->Device().resolution();
        pageSize_ = Printer()->PageSize();
        orientation_ = Printer()->Orientation();
    }
    void TearDown() override {
        unsetenv("ZELVANE_PRINT_DIR");
        Printer()->Device().setResolution(resolution_);
        Printer()->SetPageSize(pageSize_);
        Printer()->SetOrientation(orientation_);
        MainWindow::TearDown();
    }
    // The printer of the worked examples: 300 dots per inch, a printable area of 2400 by 3150.
    void UseExamplePrinter() {
        // At 300 dots per inch, 8 by 10.5 inches gives 2400 by 3150 dots.
        Printer()->Device().setResolution(300);
        Printer()->SetPageSize(QPageSize(QSizeF(8, 10.5), QPageSize::Inch));
    }
    // Every file in the output directory, by name.
    std::vector<std::string> Files() const {
        // A directory is listed in no fixed order. The set sorts the names, and since the files
        // are numbered, JobTitles returns the titles in the order of printing.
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
    // The one job printed since the directory was emptied.
    std::string OnlyJob() const {
        const std::vector<std::string> files = Files();
        // A mismatch is reported but does not stop the test, and the expected name is returned in
        // any case. The numbering starts again at 0001 in an emptied directory, so a loop can call
        // EmptyOutput and then this on each pass.
        EXPECT_EQ(files, std::vector<std::string>{"print-0001.pdf"});
        return out_ / "print-0001.pdf";
    }
    void EmptyOutput() {
        for (const std::string& name : Files())
            fs::remove(out_ / name);
    }
    // Runs the action once, from inside the abort procedure, while the job of the title prints.
    void WhilePrinting(const std::string& title, std::function<void()> action) {
        // A timer with interval 0 fires whenever events are handled, which during a print happens
        // in the abort procedure. Call this before the print command, which does not return until
        // the job is over.
        auto* timer = new QTimer(form_);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, form_, [timer, title, action] {
            // Also passes over the other jobs of a print-all run until the one with the wanted
            // title is printing.
            if (!Printer()->Printing() || Printer()->Title != title) return;
            // Stopped before the action, which may handle events itself and would otherwise be
            // started again from within.
            timer->stop();
            action();
        });
        timer->start();
    }
    TempDir out_;
    int resolution_ = 0;
    QPageSize pageSize_;
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
};

// The picture's pixels as the preview holds them, in 8-bit colour.
QImage StoredPixels(const std::string& path) {
    TBitmap bmp;
    bmp.LoadFromFile(path);
    return bmp.ToImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(Printing, ThePrintedRectangleIsExactToTheDevicePixel) {
    UseExamplePrinter();
    // The width in dots is inches times 300, cut to a whole number, and the height keeps the
    // picture's proportions: 3.0 gives 900 by 900 * 480 / 640 = 675. Centring halves what is left
    // over and cuts again: (2400 - 900) / 2 = 750 and (3150 - 675) / 2 = 1237.5, so 1237. In the
    // last case the height is 2251, from the uncut 3001.5 * 480 / 640 = 2251.125; the cut 3001
    // would give 2250.
    struct Case {
        int w, h;
        float width;
        bool centre;
        QRect drawn; // left, top to right, bottom
    } cases[] = {
        {640, 480, 3.0f, false, QRect(QPoint(0, 0), QPoint(900, 675))},
        {640, 480, 3.0f, true, QRect(QPoint(750, 1237), QPoint(1650, 1912))},
        {1024, 768, 8.0f, false, QRect(QPoint(0, 0), QPoint(2400, 1800))},
        {1024, 768, 8.0f, true, QRect(QPoint(0, 675), QPoint(2400, 2475))},
        {640, 480, 3.9370079f, false, QRect(QPoint(0, 0), QPoint(1181, 885))}, // 10 cm
        {640, 480, 3.9370079f, true, QRect(QPoint(609, 1132), QPoint(1790, 2017))},
        // Wider than the page: the halves are cut toward zero, as is 3001.5 to 3001.
        {640, 480, 10.005f, true, QRect(QPoint(-300, 449), QPoint(2701, 2700))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " at " + std::to_string(c.width) +
                     (c.centre ? " centred" : ""));
        // Each pass needs an empty directory, as OnlyJob accepts just the one file.
        EmptyOutput();
        StoreBitmap("00000000.bmp", c.w, c.h);
        Settings.PrintedWidth = c.width;
        Settings.CenterOnPage = c.centre;
        Select("00000000.bmp");
        form_->PrintButtonClick(form_);
        EXPECT_FALSE(form_->abortprinting->isVisible());
        EXPECT_EQ(Printer()->PageWidth(), 2400);
        EXPECT_EQ(Printer()->PageHeight(), 3150);
        const std::string job = OnlyJob();
        TPdfJob info = ReadPdfInfo(job);
        EXPECT_EQ(info.title, "DAXO: 00000000.bmp");
        EXPECT_EQ(info.pages, 1);
        const QRectF box = DrawnBox(ReadPdfImages(job));
        // The size is taken by subtraction because QRect counts its right and bottom edges as part
        // of the rectangle: width() of 0 to 900 would be 901.
        const QRectF expected(c.drawn.left(), c.drawn.top(), c.drawn.right() - c.drawn.left(),
                              c.drawn.bottom() - c.drawn.top());
        EXPECT_NEAR(box.left(), expected.left(), 0.01);
        EXPECT_NEAR(box.top(), expected.top(), 0.01);
        EXPECT_NEAR(box.right(), expected.right(), 0.01);
        EXPECT_NEAR(box.bottom(), expected.bottom(), 0.01);
    }
}

TEST_F(Printing, EveryBandHoldsTheStoredPicturesOwnPixels) {
    // Pure colours beside one another, at every depth a stored file may have.
    const auto colour = [](int x, int y) {
        const uint8_t levels[] = {0, 255, 128, 64};
        return TPaletteEntry{levels[x % 4], levels[(x / 4 + y) % 4], levels[y % 4]};
    };
    // At 1, 4 and 8 bits ScanLine holds one palette index per pixel in a byte of its own; at 24
    // bits it holds four bytes per pixel, in the order blue, green, red.
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        EmptyOutput();
        // A width of 97 leaves padding at the end of the rows in the file at every one of these
        // depths, and the height of 301 is there to be split into several bands.
        TBitmap bmp(97, 301, bits);
        if (bits <= 8) {
            std::vector<TPaletteEntry> palette;
            for (int i = 0; i < (1 << bits); ++i)
                palette.push_back(colour(i * 7, i * 3));
            if (bits == 1) palette = {{255, 0, 0}, {0, 0, 255}}; // not black and white
            bmp.SetPalette(palette);
            // The remainder keeps each index inside the palette, which has 1 << bits entries.
            for (int y = 0; y < bmp.Height(); ++y)
                for (int x = 0; x < bmp.Width(); ++x)
                    bmp.ScanLine(y)[x] = static_cast<uint8_t>((x * 5 + y * 3) % (1 << bits));
        } else {
            for (int y = 0; y < bmp.Height(); ++y)
                for (int x = 0; x < bmp.Width(); ++x) {
                    const TPaletteEntry c = colour(x, y);
                    uint8_t* p = bmp.ScanLine(y) + 4 * x;
                    p[0] = c.Blue;
                    p[1] = c.Green;
                    p[2] = c.Red;
                }
        }
        bmp.SaveToFile(Stored("00000000.bmp"));
        Select("00000000.bmp");
        Settings.PrintedWidth = 2.0f;
        form_->PrintButtonClick(form_);
        const std::vector<TPdfImage> bands = ReadPdfImages(OnlyJob());
        // With a single band the joins between bands would go untested.
        ASSERT_GT(bands.size(), 1u);
        for (const TPdfImage& band : bands)
            EXPECT_EQ(band.encoding, "image");
        // The bands are put back together and compared with the file at the picture's own size, so
        // the printer's resolution plays no part and not one pixel may differ.
        EXPECT_EQ(DifferingPixels(StackedImages(bands), StoredPixels(Stored("00000000.bmp"))), 0);
    }
}

TEST_F(Printing, AnEditedPreviewIsPrintedUnderTheSelectedFilesName) {
    UseExamplePrinter();
    StoreBitmap("00000003.bmp", 80, 60);
    Select("00000003.bmp");
    // Only the preview changes; the stored file stays 80 by 60.
    PutPicture(40, 80); // an edit: twice as high as wide
    Settings.PrintedWidth = 2.0f;
    form_->PrintButtonClick(form_);
    const std::string job = OnlyJob();
    EXPECT_EQ(ReadPdfInfo(job).title, "DAXO: 00000003.bmp");
    const std::vector<TPdfImage> bands = ReadPdfImages(job);
    // 2 inches are 600 dots, and 600 * 80 / 40 = 1200 high. The stored file's shape would have
    // given 450.
    EXPECT_EQ(DrawnBox(bands), QRectF(0, 0, 600, 1200));
    EXPECT_EQ(StackedImages(bands).size(), QSize(40, 80));
}

TEST_F(Printing, AZeroWidthSendsAnEmptyPageAndNothingPreviewedSendsNothing) {
    // Nothing has been selected yet, so no job may be opened at all.
    form_->PrintButtonClick(form_);
    EXPECT_TRUE(Files().empty());
    EXPECT_FALSE(form_->abortprinting->isVisible());

    StoreBitmap("00000000.bmp", 80, 60);
    Select("00000000.bmp");
    Settings.PrintedWidth = 0.0f;
    form_->PrintButtonClick(form_);
    // Unlike the case above, a width of 0 still makes a job: one page with no image on it.
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(ReadPdfInfo(out_ / Files()[0]).pages, 1);
    EXPECT_TRUE(ReadPdfImages(out_ / Files()[0]).empty());
}

TEST_F(Printing, PrintAllAsksThenPrintsEachFileAsItsOwnJob) {
    TScriptedDialogs dialogs;
    StoreBitmap("00000000.bmp", 80, 60);
    StoreBitmap("00000001.bmp", 60, 80);
    WriteFileBytes(ImageDir + "/00000002.bmp", {'B', 'M', 0, 1, 2}); // unreadable: skipped
    StoreBitmap("00000003.bmp", 50, 50);
    Select("00000001.bmp");

    // The answer is set before the command, since the question is asked and answered inside the
    // call.
    dialogs.Answer(mrNo);
    form_->PrintAllImageFilesItemClick(form_);
    EXPECT_TRUE(Files().empty());
    // The preview is emptied even when the answer is No, although a picture was selected before.
    EXPECT_TRUE(form_->image2->Picture().Empty());

    dialogs.Answer(mrYes);
    form_->PrintAllImageFilesItemClick(form_);
    // One question for each command and nothing more: the unreadable file is passed over without a
    // message.
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[1].text, "Print all image files?");
    EXPECT_EQ(dialogs.History()[1].type, mtConfirmation);
    EXPECT_EQ(dialogs.History()[1].buttons, static_cast<TMsgDlgButtons>(mbYesNo));
    EXPECT_EQ(JobTitles(), (std::vector<std::string>{"DAXO: 00000000.bmp", "DAXO: 00000001.bmp",
                                                     "DAXO: 00000003.bmp"}));
    EXPECT_TRUE(form_->image2->Picture().Empty());
    // Asks for isHidden and not isVisible, so the result tells whether the image itself was
    // hidden, whatever the state of its parent window.
    EXPECT_FALSE(form_->image2->isHidden());
    EXPECT_FALSE(form_->abortprinting->isVisible());
}

TEST_F(Printing, TheRemoteCommandPrintsAllWithoutAsking) {
    TScriptedDialogs dialogs;
    form_->WMRemoteCommand(rcPrintAll); // an empty store: nothing at all
    StoreBitmap("00000000.bmp", 80, 60);
    StoreBitmap("00000001.bmp", 80, 60);
    form_->WMRemoteCommand(rcPrintAll);
    // Covers both commands, the one on the empty store as well.
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_EQ(JobTitles(), (std::vector<std::string>{"DAXO: 00000000.bmp", "DAXO: 00000001.bmp"}));
}

TEST_F(Printing, AbortDropsTheRunningJobAndStartsNoOther) {
    for (int i = 0; i < 5; ++i)
        StoreBitmap("0000000" + std::to_string(i) + ".bmp", 80, 60);
    // Set up before printing starts; the abort then arrives in the middle of the second of five
    // jobs.
    WhilePrinting("DAXO: 00000001.bmp", [this] { form_->WMRemoteCommand(rcAbortPrinting); });
    // The sender is null here, while the test that expects the question passes the form. No answer
    // is scripted, so this call has to get by without one.
    form_->PrintAllImageFilesItemClick(nullptr);
    // The first job was finished and keeps its file, the second leaves none, and the last three
    // are never started.
    EXPECT_EQ(JobTitles(), std::vector<std::string>{"DAXO: 00000000.bmp"});
    // The request stays set after the run has ended; it is the next print command that resets it.
    EXPECT_TRUE(form_->PrintAbortRequested);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_FALSE(form_->abortprinting->isVisible());
    EXPECT_TRUE(form_->image2->Picture().Empty());

    // The next print command clears the request.
    Select("00000004.bmp");
    form_->PrintButtonClick(form_);
    EXPECT_FALSE(form_->PrintAbortRequested);
    // The finished job from the aborted run and the one just printed.
    EXPECT_EQ(Files().size(), 2u);
}

TEST_F(Printing, APrintStartedWhileOnePrintsFailsAndLeavesNoJobOpen) {
    TScriptedDialogs dialogs;
    // Answers the error message raised by the second print, which comes up while the first is
    // still inside its call.
    dialogs.Answer(mrOk);
    StoreBitmap("00000000.bmp", 80, 60);
    Select("00000000.bmp");
    WhilePrinting("DAXO: 00000000.bmp", [this] {
        form_->PrintButton->click(); // the preview is still there: a second job is tried
    });
    form_->PrintButtonClick(form_);
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "Printing in progress");
    // The failed attempt adds no file, and the checks below make sure it leaves neither the
    // printer busy nor the panel showing.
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
        // False means cancelled, for every kind of dialog; only the printer set-up is counted.
        return false;
    }
    int shown = 0;
};
} // namespace

TEST_F(Printing, ThePanelAndTheSetupCommandsReachTheirHandlers) {
    TSetupRecorder setup;
    form_->PrinterSetupItem->trigger();
    form_->SpeedButton2->click();
    // One showing from the menu item and one from the speed button.
    EXPECT_EQ(setup.shown, 2);

    // A click on the panel aborts; with nothing printing it only marks the request.
    form_->abortprinting->show();
    QTest::mouseClick(form_->abortprinting, Qt::LeftButton);
    EXPECT_TRUE(form_->PrintAbortRequested);
    EXPECT_FALSE(Printer()->Printing());
    // Cleared so that the last check proves the speed button sets the request by itself.
    form_->PrintAbortRequested = false;
    form_->SpeedButton3->click();
    EXPECT_TRUE(form_->PrintAbortRequested);
}

namespace {
// Runs the steps on the set-up dialog once it shows.
void WhenSetupShows(QObject* owner, std::function<void(QDialog*)> steps) {
    auto* timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, steps] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Waits on while no modal window is up or a different one is.
        if (!window || window->windowTitle() != "Print Setup") return;
        timer->stop();
        // Deleted later and not at once, because this code runs inside the timer's own signal.
        timer->deleteLater();
        steps(window);
    });
    timer->start();
}
// If the button is not found the dialog is rejected instead, so the modal loop ends and the test
// fails on its checks rather than hanging.
void Press(QDialog* window, QDialogButtonBox::StandardButton which) {
    auto* buttons = window->findChild<QDialogButtonBox*>();
    if (buttons && buttons->button(which))
        buttons->button(which)->click();
    else
        window->reject();
}
} // namespace

TEST_F(Printing, PrinterSetupChoosesTheSheetAndEachLaterJobStaysAFileOfItsOwn) {
    // No printer and no print directory: the jobs are the numbered files of the home directory.
    unsetenv("ZELVANE_PRINT_DIR");
    const std::string home = std::getenv("HOME");
    // With no print directory set, the numbered files go to the home directory, so pointing that
    // at out_ lets Files and JobTitles find them.
    setenv("HOME", out_.Path().c_str(), 1);
    for (const char* name : {"00000000.bmp", "00000001.bmp", "00000002.bmp"})
        StoreBitmap(name, 80, 60);
    Settings.PrintedWidth = 1.0f;
    form_->activateWindow();
    // F2 is sent as a key press below, and a shortcut works only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
    std::vector<std::string> offered;
    bool shown = false;
    WhenSetupShows(form_, [&](QDialog* window) {
        shown = true;
        auto* printers = window->findChild<QComboBox*>("Printers");
        auto* sizes = window->findChild<QComboBox*>("PaperSize");
        auto* landscape = window->findChild<QRadioButton*>("Landscape");
        // If a control is missing, the steps are skipped but the dialog is still closed; the empty
        // list of printers then fails the check.
        if (printers && sizes && landscape) {
            for (int i = 0; i < printers->count(); ++i)
                offered.push_back(printers->itemText(i).toStdString());
            landscape->click();
            sizes->setCurrentIndex(sizes->findText("Letter / ANSI A"));
        }
        Press(window, QDialogButtonBox::Ok);
    });
    QTest::keyClick(form_, Qt::Key_F2);
    EXPECT_TRUE(shown);
    // With no print system to reach, the PDF files are the only entry offered.
    EXPECT_EQ(offered,
              std::vector<std::string>{"PDF files (print-NNNN.pdf in " + out_.Path() + ")"});

    // Three jobs with the new sheet; the fourth comes after the cancelled dialog.
    form_->PrintAllImageFilesItemClick(nullptr);
    // Cancel keeps the choice.
    WhenSetupShows(form_, [](QDialog* window) {
        // A change that Cancel must throw away: the fourth page is checked below to be landscape
        // still.
        if (auto* portrait = window->findChild<QRadioButton*>("Portrait")) portrait->click();
        Press(window, QDialogButtonBox::Cancel);
    });
    form_->PrinterSetupItem->trigger();
    Select("00000001.bmp");
    form_->PrintButtonClick(form_);
    // Put back before the checks, so that a failure among them cannot leave the changed home
    // directory to later tests.
    setenv("HOME", home.c_str(), 1);

    EXPECT_EQ(Files(), (std::vector<std::string>{"print-0001.pdf", "print-0002.pdf",
                                                 "print-0003.pdf", "print-0004.pdf"}));
    EXPECT_EQ(JobTitles(), (std::vector<std::string>{"DAXO: 00000000.bmp", "DAXO: 00000001.bmp",
                                                     "DAXO: 00000002.bmp", "DAXO: 00000001.bmp"}));
    // A file like any other, not one for its owner alone.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mask can be read only by setting it, so it is set to 0 and at once put back. With a mask
    // of 022 the file must have 0644.
    EXPECT_EQ(static_cast<mode_t>(fs::status(out_ / "print-0001.pdf").permissions()), 0666 & ~mask);
    for (int n = 1; n <= 4; ++n) {
        const TPdfJob job = ReadPdfInfo(out_ / ("print-000" + std::to_string(n) + ".pdf"));
        // Letter on its side is 11 by 8.5 inches, which at 72 points to the inch is 792 by 612.
        EXPECT_NEAR(job.widthPts, 792, 0.5) << n;
        EXPECT_NEAR(job.heightPts, 612, 0.5) << n;
    }
}
