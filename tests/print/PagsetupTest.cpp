// The page setup window: what OK stores and the printed width it derives, Cancel, and the menu.
#include <gtest/gtest.h>

#include <tests/support/MainWindowFixture.h>

#include <capture/Config.h>
#include <vcl/Text.h>

#include <QApplication>
#include <QRadioButton>
#include <QTimer>

using namespace vcl;

TEST_F(MainWindow, PageSetupOKStoresTheChoiceAndTheWidthInInches) {
    // Index 13 takes the typed width and lower ones a preset; units 0 are inches and 1
    // centimetres. Preset 7 is 3 units, so in centimetres it gives 3 / 2.54 = 1.1811024 inches. An
    // invalid entry, or a custom width that is too large, falls back to 4.00 inches or 10.00 cm: 8
    // inches passes and 8.01 does not. The width follows the rounded text, so 3.456 prints at
    // 3.46. A preset lets 100.5 stand but still replaces abc.
    struct Case {
        int index;
        int units;
        std::string typed, stored;
        float inches;
    } cases[] = {
        {7, 0, "3.50", " 3.50", 3.0f},        {7, 1, "3.50", " 3.50", 1.1811024f},
        {12, 1, "3.50", " 3.50", 3.1496062f}, {13, 0, "5", " 5.00", 5.0f},
        {13, 0, "8", " 8.00", 8.0f},          {13, 0, "8.01", "4.00", 4.0f},
        {13, 0, "8.5", "4.00", 4.0f},         {13, 1, "20", "20.00", 7.8740158f},
        {13, 1, "25", "10.00", 3.9370079f},   {13, 0, "0", "4.00", 4.0f},
        {13, 0, "abc", "4.00", 4.0f},         {13, 0, "", "4.00", 4.0f},
        {13, 0, ".", "4.00", 4.0f},           {13, 0, "-3", "4.00", 4.0f},
        {13, 1, "-3", "10.00", 3.9370079f},   {13, 0, ".5", " 0.50", 0.5f},
        {13, 0, "5e-1", " 0.50", 0.5f},       {13, 0, "5.", " 5.00", 5.0f},
        {13, 0, "3 .5", " 3.50", 3.5f},       {13, 0, "3.456", " 3.46", 3.46f},
        {13, 0, "0.004", " 0.00", 0.0f},      {13, 0, "+", "4.00", 4.0f},
        {13, 0, "1e", "4.00", 4.0f},          {13, 0, "1e999", "4.00", 4.0f},
        {2, 0, "abc", "4.00", 0.75f},         {2, 0, "100.5", "100.5", 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + " index " + std::to_string(c.index));
        // Showing loads the controls from Settings, so it has to come before the values of the
        // case are put in.
        pageSetup_->FormShow();
        pageSetup_->RadioGroup1->SetItemIndex(c.index);
        pageSetup_->RadioGroup2->SetItemIndex(c.units);
        pageSetup_->CheckBox1->setChecked(c.index % 2 == 1);
        pageSetup_->Edit1->setText(FromAnsi(c.typed));
        pageSetup_->OKButtonClick(pageSetup_);
        EXPECT_EQ(Settings.PageWidthIndex, c.index);
        EXPECT_EQ(Settings.WidthUnits, c.units);
        EXPECT_EQ(Settings.CenterOnPage, c.index % 2 == 1);
        EXPECT_EQ(Settings.CustomWidthText, c.stored);
        EXPECT_FLOAT_EQ(Settings.PrintedWidth, c.inches);
    }
}

TEST_F(MainWindow, PageSetupCancelStoresNothingAndShowingReloadsTheSettings) {
    Settings.PageWidthIndex = 13;
    Settings.WidthUnits = 1;
    Settings.CenterOnPage = true;
    Settings.CustomWidthText = " 3.50";
    Settings.PrintedWidth = 1.3779528f;
    // A copy to compare with, since Cancel must leave the live settings untouched.
    const TSettings before = Settings;
    bool shown = false;
    // Queued before the menu item is triggered, because the trigger returns only when the modal
    // window closes; the steps run inside the window's own event loop and must end by closing it.
    QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget() == pageSetup_;
        EXPECT_EQ(pageSetup_->RadioGroup1->ItemIndex(), 13);
        EXPECT_EQ(pageSetup_->RadioGroup2->ItemIndex(), 1);
        EXPECT_TRUE(pageSetup_->CheckBox1->isChecked());
        // The stored text is padded to " 3.50"; the edit box shows it without the leading space.
        EXPECT_EQ(pageSetup_->Edit1->text(), "3.50");
        pageSetup_->RadioGroup1->SetItemIndex(0);
        pageSetup_->Edit1->setText("7");
        pageSetup_->CheckBox1->setChecked(false);
        pageSetup_->CancelButton->click();
    });
    form_->PageSetupItem->trigger();
    // Without this check the test could pass although the window never opened and the steps ran
    // elsewhere.
    EXPECT_TRUE(shown);
    EXPECT_EQ(Settings.PageWidthIndex, before.PageWidthIndex);
    EXPECT_EQ(Settings.CenterOnPage, before.CenterOnPage);
    EXPECT_EQ(Settings.CustomWidthText, before.CustomWidthText);
    EXPECT_EQ(Settings.PrintedWidth, before.PrintedWidth);

    // OK through the window itself, reached from the speed button.
    QTimer::singleShot(0, [&] {
        pageSetup_->RadioGroup1->Button(3)->click();
        pageSetup_->OKButton->click();
    });
    form_->SpeedButton1->click();
    EXPECT_EQ(Settings.PageWidthIndex, 3);
    // The units are still centimetres from the settings above, so preset 3, which is 1 unit, comes
    // to 1 / 2.54 inches.
    EXPECT_FLOAT_EQ(Settings.PrintedWidth, 1.0f / 2.54f);
    EXPECT_FALSE(pageSetup_->isVisible());
}

TEST_F(MainWindow, ACustomWidthOfZeroSurvivesARestart) {
    // "0.004" is above 0, so it is valid; it prints 0 inches wide.
    pageSetup_->FormShow();
    pageSetup_->RadioGroup1->SetItemIndex(CustomPageWidthIndex);
    pageSetup_->Edit1->setText("0.004");
    pageSetup_->OKButtonClick(pageSetup_);
    ASSERT_EQ(Settings.PrintedWidth, 0.0f);
    WriteConfiguration();
    // Back to the defaults, so that the values checked below can only have come from the
    // configuration just written.
    Settings = TSettings();
    ReadConfiguration();
    EXPECT_EQ(Settings.PageWidthIndex, CustomPageWidthIndex);
    EXPECT_EQ(Settings.CustomWidthText, " 0.00");
    EXPECT_EQ(Settings.PrintedWidth, 0.0f);
    pageSetup_->FormShow();
    // Reloading must not take the zero for a missing width and put the default 4.00 in its place.
    EXPECT_EQ(pageSetup_->Edit1->text(), "0.00");
}
