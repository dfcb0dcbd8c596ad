// The main window with the full-screen window and the image viewer, as the start makes them.
#pragma once

#include <tests/support/MainWindowFixture.h>

#include <capture/Fullscrn.h>
#include <capture/Viewer.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

class ViewWindows : public MainWindow {
  protected:
    void SetUp() override {
        MainWindow::SetUp();
        fullScreen_ = new TFullScreen(vcl::Application);
        viewer_ = new TImageViewer(vcl::Application);
        vcl::Application->SetHelpHandler(
            [this](const std::string&, int command, const std::string& data) {
                helpAsked_.push_back(std::to_string(command) + ":" + data);
                return true;
            });
    }
    void TearDown() override {
        vcl::Application->SetHelpHandler(nullptr);
        delete viewer_;
        delete fullScreen_;
        ImageViewer = nullptr;
        FullScreen = nullptr;
        MainWindow::TearDown();
    }
    // Runs the steps once the next modal window is up; the test fails (and the window closes)
    // when none opens.
    void WhenShown(QWidget* window, std::function<void()> steps) {
        QTimer::singleShot(0, [window, steps] {
            if (!testing_support::WaitUntil([window] { return window->isVisible(); },
                                            std::chrono::seconds(5))) {
                ADD_FAILURE() << "the window did not open";
                return;
            }
            steps();
        });
    }
    // Types a key at the window that has the focus in the full-screen window.
    void TypeAtFullScreen(Qt::Key key) {
        fullScreen_->activateWindow();
        testing_support::WaitUntil([this] { return fullScreen_->isActiveWindow(); },
                                   std::chrono::seconds(5));
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != fullScreen_) target = fullScreen_;
        QTest::keyClick(target, key);
    }
    void StoreBytes(const std::string& name, const std::string& bytes) {
        testing_support::WriteFileBytes(ImageDir + "/" + name,
                                        std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }

    TFullScreen* fullScreen_ = nullptr;
    TImageViewer* viewer_ = nullptr;
    std::vector<std::string> helpAsked_;
};
