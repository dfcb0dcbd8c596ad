// The about box: its texts, fresh figures at each showing, and every showing centred on OK.
#include "UiFixture.h"
#include <tests/support/ScriptedDialogs.h>

#include <capture/About.h>
#include <vcl/Dialogs.h>
#include <win/Memory.h>

#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace vcl;
using namespace testing_support;

TEST(AboutFigures, MemoryAndResourcesAsTheBoxShowsThem) {
    // Kilobytes are cut, not rounded: 5000000 / 1024 is 4882.8 and shows as 4,882. One byte short
    // of a kilobyte therefore shows as 0.
    EXPECT_EQ(FreeMemoryText(5000000), "4,882 KB Free");
    EXPECT_EQ(FreeMemoryText(1023), "0 KB Free");
    // 2^50 bytes are 2^40 KB, above 2^31 - 1 = 2,147,483,647, so the figure stops there instead of
    // wrapping.
    EXPECT_EQ(FreeMemoryText(uint64_t(1) << 50), "2,147,483,647 KB Free")
        << "more than the number can say shows its largest value";
    EXPECT_EQ(FreeResourcesText(37), "37% Free");

    // MemAvailable is preferred when present: 250 * 1024 = 256000. Without it MemFree is the
    // fallback, 100 * 1024 = 102400 in the next check.
    EXPECT_EQ(win::FreeSpaceOf("MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 250 kB\n"),
              256000u);
    EXPECT_EQ(win::FreeSpaceOf("MemTotal: 1000 kB\nMemFree: 100 kB\n"), 102400u);
    EXPECT_EQ(win::FreeResourcesOf("MemTotal: 1000 kB\nMemAvailable: 250 kB\n"), 25);
    // Text with no usable total must give 0 per cent rather than divide by nothing.
    EXPECT_EQ(win::FreeResourcesOf("garbage"), 0);
    EXPECT_GT(win::GetFreeSpace(0), 0u);
}

namespace {
// Keeps the global AboutBox alive for one test. It is made after the main window's SetUp and
// deleted before that window's TearDown, so the box never outlives the window that opens it.
class AboutBoxShown : public MainWindowUi {
  protected:
    void SetUp() override {
        MainWindowUi::SetUp();
        AboutBox = new TAboutBox(nullptr);
    }
    void TearDown() override {
        delete AboutBox;
        // The pointer is global, so it is cleared to leave nothing dangling for the next test.
        AboutBox = nullptr;
        MainWindowUi::TearDown();
    }
    // Opens the box through the Help menu and runs check while it is shown.
    void ShowWhile(const std::function<void()>& check) {
        bool ran = false;
        // Queued before the trigger because the trigger returns only once the box is closed; the
        // timer fires in the event loop that runs meanwhile. If the box never appears, check still
        // runs after five seconds and its expectations fail.
        QTimer::singleShot(0, [&] {
            WaitUntil([] { return AboutBox->isVisible(); }, std::chrono::seconds(5));
            check();
            ran = true;
            // A check may have closed the box itself, as the Esc test does; otherwise OK ends the
            // showing so that trigger can return.
            if (AboutBox->isVisible()) AboutBox->OKButton->click();
        });
        form_->HelpAboutItem->trigger();
        // Without this, a check that never ran would let its test pass with nothing verified.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(AboutBox->isVisible());
    }
};
} // namespace

TEST_F(AboutBoxShown, ShowsItsTextsAndFreshFigures) {
    ShowWhile([] {
        EXPECT_EQ(AboutBox->windowTitle(), "About Zelvane");
        EXPECT_EQ(AboutBox->ProductName->text(), "Zelvane");
        EXPECT_EQ(AboutBox->Version->text(), "Version 2.2");
        EXPECT_EQ(AboutBox->Label3->text(), "Memory:");
        EXPECT_EQ(AboutBox->Label5->text(), "System Resources:");
        EXPECT_TRUE(AboutBox->Label4->text().contains(QRegularExpression("^[0-9,]+ KB Free$")))
            << AboutBox->Label4->text().toStdString();
        EXPECT_TRUE(AboutBox->Label6->text().contains(QRegularExpression("^[0-9]+% Free$")))
            << AboutBox->Label6->text().toStdString();
        EXPECT_EQ(AboutBox->OKButton->text(), "&OK");
        EXPECT_EQ(AboutBox->OKButton->toolTip(), "Close program information screen");
        EXPECT_EQ(AboutBox->Creditsbutton->toolTip(), "Show program credits information");
        EXPECT_EQ(AboutBox->size(), QSize(298, 185));
        // Spoils the figure so that the second showing proves the text is computed anew, not kept
        // from the first.
        AboutBox->Label4->setText("stale");
    });
    ShowWhile([] { EXPECT_NE(AboutBox->Label4->text(), "stale"); });
}

TEST_F(AboutBoxShown, TheLargestFiguresFitBesideTheirCaptions) {
    ShowWhile([] {
        // The widest texts the two formatters give: "2,147,483,647 KB Free" and "100% Free".
        AboutBox->Label4->setText(QString::fromStdString(FreeMemoryText(uint64_t(1) << 50)));
        AboutBox->Label6->setText(QString::fromStdString(FreeResourcesText(100)));
        const QRect panel = AboutBox->Panel1->contentsRect();
        for (QLabel* caption : {AboutBox->Label3, AboutBox->Label5}) {
            QLabel* figure = caption == AboutBox->Label3 ? AboutBox->Label4 : AboutBox->Label6;
            for (QLabel* label : {caption, figure}) {
                SCOPED_TRACE(label->text().toStdString());
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << "cut";
                // geometry() is in the parent's coordinates, so this comparison holds for labels
                // that are direct children of Panel1.
                EXPECT_TRUE(panel.contains(label->geometry())) << "outside the panel";
            }
            // QRect::right() is the last column inside the rectangle, so strictly less means that
            // caption and figure share no column.
            EXPECT_LT(caption->geometry().right(), figure->x()) << "runs into its figure";
        }
    });
}

TEST_F(AboutBoxShown, EnterPressesTheButtonThatHasTheFocus) {
    TScriptedDialogs dialogs;
    // The answer is queued before the box opens, ready for the message that Credits raises while
    // the key is being handled.
    dialogs.Answer(mrOk);
    ShowWhile([] {
        AboutBox->Creditsbutton->setFocus();
        QTest::keyClick(AboutBox->Creditsbutton, Qt::Key_Return);
        EXPECT_TRUE(AboutBox->isVisible()) << "Enter on Credits pressed OK";
    });
    // Staying open would also be the result if Enter did nothing; the one recorded message shows
    // that Credits was really pressed.
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].type, mtInformation);
}

TEST_F(AboutBoxShown, EscClosesItAndTheNextShowingIsCentredOnOK) {
    // For a 1280 by 1024 screen and a 298 by 185 box this is (491, 419); the odd height difference
    // of 839 is halved downwards.
    const QPoint centre((1280 - 298) / 2, (1024 - 185) / 2);
    EXPECT_EQ(QPoint(AboutBox->CentreLeft, AboutBox->CentreTop), centre);
    ShowWhile([] {
        // Position and focus are both disturbed before closing, so the checks below cannot pass on
        // values left untouched.
        AboutBox->move(10, 10);
        AboutBox->Creditsbutton->setFocus();
        QTest::keyClick(AboutBox, Qt::Key_Escape);
    });
    // Read while the box is closed: it must already be back in place before the next showing.
    EXPECT_EQ(AboutBox->pos(), centre);
    ShowWhile([] {
        // The focus may settle only after the box becomes visible, hence the wait.
        // AboutBox->focusWidget() names the child chosen within the box even if the window is not
        // the active one.
        WaitUntil([] { return AboutBox->focusWidget() == AboutBox->OKButton; },
                  std::chrono::seconds(2));
        EXPECT_EQ(AboutBox->focusWidget(), AboutBox->OKButton);
    });
}

TEST_F(AboutBoxShown, CreditsAreAnInformationBox) {
    TScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    ShowWhile([] { AboutBox->Creditsbutton->click(); });
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].type, mtInformation);
    EXPECT_EQ(dialogs.History()[0].buttons, static_cast<TMsgDlgButtons>(mbOK));
    const std::string& text = dialogs.History()[0].text;
    // Length, opening and the break between the paragraphs pin the text without repeating it
    // whole.
    EXPECT_EQ(text.size(), 212u);
    EXPECT_EQ(text.substr(0, 31), "Thanks to the online services, ");
    EXPECT_NE(text.find("users.\n\nAlso, many thanks"), std::string::npos);
}

TEST_F(AboutBoxShown, TheSpeedButtonAndTheWindowMenuOpenItToo) {
    ShowWhile([] {}); // the menu item
    bool shown = false;
    // ShowWhile opens the box through the menu item only, so the other two ways repeat its
    // pattern: queue the closing first, then open.
    QTimer::singleShot(0, [&] {
        shown = WaitUntil([] { return AboutBox->isVisible(); }, std::chrono::seconds(5));
        AboutBox->OKButton->click();
    });
    form_->SpeedButton18->click();
    EXPECT_TRUE(shown);

    HMENU menu = GetSystemMenu(form_->Handle(), false);
    // Two entries: a separator, whose identifier reads as 0, and the command below it.
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemID(menu, 0), 0u);
    EXPECT_EQ(GetMenuString(menu, 1), "&About DAXO...");
    // Reset, or the second opening could pass on the result of the first.
    shown = false;
    QTimer::singleShot(0, [&] {
        shown = WaitUntil([] { return AboutBox->isVisible(); }, std::chrono::seconds(5));
        AboutBox->OKButton->click();
    });
    ChooseMenuItem(menu, 1);
    EXPECT_TRUE(shown);

    // The window's own messages still arrive while the menu item watches them.
    Application->DeliverMessage(form_->Handle(), WM_REMOTECOMMAND, rcKeyF6, 0);
    EXPECT_TRUE(form_->F6Item->isChecked());
}

TEST_F(AboutBoxShown, ItsFontsAreTheFormsBoldPixelSizes) {
    struct Case {
        QWidget* control;
        int pixels;
    } cases[] = {{AboutBox, 11}, {AboutBox->Label3, 11}, {AboutBox->ProductName, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // pixelSize() is -1 for a font set in points, so equality also shows that the sizes were
        // given in pixels.
        EXPECT_EQ(c.control->font().pixelSize(), c.pixels);
        EXPECT_TRUE(c.control->font().bold());
    }
}
