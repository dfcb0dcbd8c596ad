// The Interface menu's colours and toggles, the Options menu's fit and hide toggles, Defaults.
#include "UiFixture.h"

#include <capture/Config.h>
#include <vcl/ColorConversion.h>

#include <functional>

using namespace vcl;

namespace {
// One row ties a menu item to the setting it ends up in and the controls it colours. Members are
// named by pointer to member because the table is static while each test has its own form.
struct ColorRow {
    const char* name;
    QAction* TMainForm::*item;
    TColor TSettings::*setting;
    TColor start; // the default the dialog starts from
    // Every control of the row, in the order it is painted.
    std::function<std::vector<TColor>(TMainForm&)> painted;
};

// Shared by the colour test and the Defaults test. Both feed the dialog one colour per row, so a
// new row needs an answer in each.
const ColorRow Rows[] = {
    {"main window", &TMainForm::MainWindowItem, &TSettings::MainWindowColor, clBtnFace,
     [](TMainForm& f) {
         return std::vector<TColor>{f.Color(), GetColor(f.StatusLine, 1), GetColor(f.SpeedBar, 1),
                                    GetColor(f.Panel1, 1)};
     }},
    {"status bar text", &TMainForm::StatusLineItem, &TSettings::StatusLineColor, clNavy,
     [](TMainForm& f) { return std::vector<TColor>{GetFontColor(f.StatusLine, 1)}; }},
    {"hint colour", &TMainForm::HintColorItem, &TSettings::HintColor, clYellow,
     [](TMainForm&) { return std::vector<TColor>{Application->HintColor()}; }},
    {"headings", &TMainForm::HeadingsItem, &TSettings::HeadingsColor, clNavy,
     [](TMainForm& f) {
         return std::vector<TColor>{GetFontColor(f.Label1, 1), GetFontColor(f.Label2, 1),
                                    GetFontColor(f.Label3, 1)};
     }},
    {"file list", &TMainForm::FileListBoxItem, &TSettings::FileListColor, clWindow,
     [](TMainForm& f) { return std::vector<TColor>{GetColor(f.FileListBox1, 1)}; }},
    {"file list text", &TMainForm::FileListBoxTextItem, &TSettings::FileListTextColor, clWindowText,
     [](TMainForm& f) { return std::vector<TColor>{GetFontColor(f.FileListBox1, 1)}; }},
};
} // namespace

// Each row goes through Cancel, then a choice; the settings are compared only after the close.
TEST_F(MainWindowUi, EachColourItemPaintsItsRowAndTheCloseStoresIt) {
    DialogAnswers answers;
    TColor chosen = 0x102030;
    for (const ColorRow& row : Rows) {
        SCOPED_TRACE(row.name);
        QAction* item = form_->*row.item;
        ASSERT_TRUE(item->isEnabled());
        // Taken before the dialog opens, it serves twice: as the colours Cancel must preserve, and
        // for its size, the number of controls the choice must paint.
        std::vector<TColor> before = row.painted(*form_);

        // An empty answer stands for Cancel.
        answers.colors.push_back(std::nullopt);
        item->trigger();
        EXPECT_EQ(answers.colorsShown.back(), row.start);
        EXPECT_EQ(row.painted(*form_), before) << "Cancel changed the colours";

        // The dialog still holds the previous row's colour; the item starts from its own.
        answers.colors.push_back(chosen);
        item->trigger();
        EXPECT_EQ(answers.colorsShown.back(), row.start);
        // Every control of the row must have the colour: four for the main window, three for the
        // headings, one for the others.
        EXPECT_EQ(row.painted(*form_), std::vector<TColor>(before.size(), chosen));
        // Every row gets a colour of its own, from 0x102030 for the first to 0x152535 for the
        // sixth, so a value stored in the wrong setting is noticed.
        chosen += 0x010101;
    }
    TCloseAction action = caFree;
    // The close handler is what carries the colours shown by the controls into Settings, so it has
    // to run before they are compared.
    form_->FormClose(form_, action);
    // Replays the same sequence from its start, so the rows must be walked in the same order as
    // above.
    chosen = 0x102030;
    for (const ColorRow& row : Rows) {
        EXPECT_EQ(Settings.*row.setting, chosen) << row.name;
        chosen += 0x010101;
    }
}

TEST_F(MainWindowUi, TheMainWindowColourPaintsOnlyTheFormAndItsThreePanels) {
    // Taken before the colour changes, as the reference for the parts that must stay as they are.
    QImage button = form_->DeleteButton->grab().toImage();
    QImage menuBar = form_->MainMenu->grab().toImage();
    DialogAnswers answers;
    answers.colors.push_back(clNavy);
    form_->MainWindowItem->trigger();
    QImage shot = form_->grab().toImage();
    const QColor navy = ToQColor(clNavy);
    // A point of each control, in the window's coordinates.
    auto at = [&](QWidget* w, int x, int y) {
        // mapTo() needs w to lie inside form_. The result is used directly as an image pixel,
        // which fits a device pixel ratio of 1.
        return shot.pixelColor(w->mapTo(form_, QPoint(x, y)));
    };
    // These points must fall on bare background, clear of text and buttons. They depend on the
    // layout and have to move with it.
    EXPECT_EQ(at(form_->centralWidget(), 200, 60), navy) << "the form";
    EXPECT_EQ(at(form_->StatusLine, form_->StatusLine->width() - 6, 12), navy);
    EXPECT_EQ(at(form_->SpeedBar, 478, 16), navy);
    EXPECT_EQ(at(form_->Panel1, 3, 3), navy);
    EXPECT_EQ(form_->DeleteButton->grab().toImage(), button) << "a button took the colour";
    EXPECT_EQ(form_->MainMenu->grab().toImage(), menuBar) << "the menu bar took the colour";
}

TEST_F(MainWindowUi, TheHeadingsAreReadBackFromTheMiddleHeading) {
    DialogAnswers answers;
    // Two different colours tell the sources apart: the dialog starts from Label1, while the close
    // stores the colour of Label2.
    SetFontColor(form_->Label1, 0x111111);
    SetFontColor(form_->Label2, 0x222222);
    answers.colors.push_back(std::nullopt);
    form_->HeadingsItem->trigger();
    EXPECT_EQ(answers.colorsShown.back(), 0x111111);
    TCloseAction action = caFree;
    form_->FormClose(form_, action);
    EXPECT_EQ(Settings.HeadingsColor, 0x222222);
}

TEST_F(MainWindowUi, TheStatusBarToggleHidesTheLineAndStopsHintsReachingIt) {
    QAction* item = form_->ShowStatusBarItem;
    ASSERT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(Settings.ShowStatusBar);
    EXPECT_TRUE(form_->StatusLine->isHidden());
    // A known text, so that a hint reaching the hidden line would be seen to replace it.
    form_->StatusLine->SetCaption("before");
    Application->SetHint("Set image size for printed pages");
    EXPECT_EQ(form_->StatusLine->Caption(), "before");

    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(Settings.ShowStatusBar);
    EXPECT_FALSE(form_->StatusLine->isHidden());
    // The same hint as before, on purpose: having been held back while the line was hidden must
    // not make it count as already shown.
    Application->SetHint("Set image size for printed pages");
    EXPECT_EQ(form_->StatusLine->Caption(), "Set image size for printed pages");
}

TEST_F(MainWindowUi, TheOtherTogglesFlipTheirMarkAndSetting) {
    struct Case {
        const char* name;
        QAction* item;
        // A function rather than a value, so that the setting is read afresh after each trigger.
        std::function<bool()> setting;
        std::function<bool()> effect; // the state the toggle switches at once, if any
    } cases[] = {
        {"hints", form_->ShowApplicationHintsItem, [] { return bool(Settings.ShowHints); },
         [] { return Application->ShowHint(); }},
        {"fit", form_->FitFullViewtoScreenItem, [] { return bool(Settings.FitFullView); }, nullptr},
        {"hide", form_->HideWindowScreenCopyingItem, [] { return bool(Settings.HideOnStartup); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start is read from the item, so the test holds whichever way a toggle begins.
        bool start = c.item->isChecked();
        EXPECT_EQ(c.setting(), start);
        // Two triggers, there and back: a toggle that could only switch on or only switch off
        // would fail one of them.
        for (bool expected : {!start, start}) {
            c.item->trigger();
            EXPECT_EQ(c.item->isChecked(), expected);
            EXPECT_EQ(c.setting(), expected);
            // Fit and hide have no immediate effect to look at, and calling an empty std::function
            // would throw.
            if (c.effect) {
                EXPECT_EQ(c.effect(), expected);
            }
        }
    }
    EXPECT_TRUE(form_->isVisible()) << "the hide toggle acts only at the next start";
}

TEST_F(MainWindowUi, DefaultsBringBackColoursHintsAndStatusBarButNotFitOrHide) {
    DialogAnswers answers;
    // One answer for each of the six rows, consumed by the triggers below.
    for (int i = 0; i < 6; ++i)
        answers.colors.push_back(0x445566);
    for (const ColorRow& row : Rows)
        (form_->*row.item)->trigger();
    // Each toggle is triggered once, so all four leave their starting state; Defaults must then
    // undo the first two and leave the last two alone.
    form_->ShowStatusBarItem->trigger();
    form_->ShowApplicationHintsItem->trigger();
    form_->FitFullViewtoScreenItem->trigger();
    form_->HideWindowScreenCopyingItem->trigger();
    Settings.CaptionFontName = "Courier";
    Settings.CaptionFontSize = 30;

    form_->DefaultsItem->trigger();

    for (const ColorRow& row : Rows) {
        // The expected list takes its length from the controls shown, so every control of a row is
        // compared with the row's default.
        std::vector<TColor> shown = row.painted(*form_);
        EXPECT_EQ(shown, std::vector<TColor>(shown.size(), row.start)) << row.name;
    }
    EXPECT_TRUE(form_->ShowStatusBarItem->isChecked());
    EXPECT_TRUE(Settings.ShowStatusBar);
    EXPECT_FALSE(form_->StatusLine->isHidden());
    EXPECT_TRUE(form_->ShowApplicationHintsItem->isChecked());
    EXPECT_TRUE(Settings.ShowHints);
    EXPECT_TRUE(Application->ShowHint());
    // A visible line is not enough: hints have to reach it again as well.
    Application->SetHint("back on");
    EXPECT_EQ(form_->StatusLine->Caption(), "back on");
    EXPECT_EQ(form_->ColorDialog1->Color, clBlack);
    EXPECT_EQ(Settings.CaptionFontName, "System");
    EXPECT_EQ(Settings.CaptionFontSize, 10);
    EXPECT_EQ(form_->FontDialog1->Font.Name, "System");
    // Still checked from the single trigger above, since Defaults does not touch these two.
    EXPECT_TRUE(form_->FitFullViewtoScreenItem->isChecked());
    EXPECT_TRUE(Settings.FitFullView);
    EXPECT_TRUE(form_->HideWindowScreenCopyingItem->isChecked());
    EXPECT_TRUE(Settings.HideOnStartup);
}
