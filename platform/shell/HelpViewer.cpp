/*
 * Shows an HTML help file in a single text browser window that is reused from call to call.
 * WinHelp finds the file, loads it into the window on every command but quit, and then shows the
 * contents, the built-in instructions, a keyword's anchor or the search dialog. Keywords come from
 * HelpKeywords, which scans the loaded HTML; GoTo and Search both use it, and a choice in Search
 * leads back to GoTo. A QApplication must exist before the window is made.
 */
#include "HelpViewer.h"

#include <vcl/Dialogs.h>
#include <vcl/Forms.h>
#include <vcl/Text.h>
#include <win/FileNames.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace shell {

namespace {
const char* HowToUseHelp =
    "<h1>How to Use Help</h1>"
    "<p>The help window shows the program's help text. Scroll with the mouse wheel or the "
    "arrow keys; click an underlined link to go to its topic.</p>"
    "<p><b>Search</b> lists the help file's keywords: type the first letters of a keyword, "
    "pick it from the list and press Enter (or double-click it) to go to its topic.</p>"
    "<p><b>Contents</b> returns to the start of the help file. Close the window when done.</p>";

// A name with a slash is used as it stands and is not looked for elsewhere. An empty result means
// not found.
std::string Locate(const std::string& helpFile) {
    if (helpFile.find('/') != std::string::npos)
        return QFile::exists(vcl::FromAnsi(helpFile)) ? helpFile : std::string();
    for (const std::string& dir : {win::ProgramDirectory(), std::string("./")})
        if (auto p = win::FindInDirectory(dir, helpFile)) return *p;
    return {};
}

// html_ keeps the loaded file apart from what the browser shows, because ShowHowToUse replaces the
// browser's text and ShowContents and GoTo must be able to bring the file back.
class THelpWindow : public QWidget {
  public:
    THelpWindow() {
        setWindowTitle("Help");
        resize(640, 520);
        auto* layout = new QVBoxLayout(this);
        browser_ = new QTextBrowser(this);
        browser_->setOpenExternalLinks(false);
        layout->addWidget(browser_);
    }
    bool Load(const std::string& path) {
        QFile f(vcl::FromPath(path));
        if (!f.open(QIODevice::ReadOnly)) return false;
        html_ = QString::fromUtf8(f.readAll());
        browser_->setHtml(html_);
        return true;
    }
    void ShowContents() {
        browser_->setHtml(html_);
        browser_->moveCursor(QTextCursor::Start);
        Present();
    }
    void ShowHowToUse() {
        browser_->setHtml(HowToUseHelp);
        Present();
    }
    // Puts the file's own text back first, since the instructions may be showing. The match
    // ignores case, but the anchor is passed on in the file's spelling. On false the window is not
    // brought up; that is left to the caller.
    bool GoTo(const QString& keyword) {
        browser_->setHtml(html_);
        for (const std::string& k : HelpKeywords(vcl::ToAnsi(html_))) {
            if (QString::compare(vcl::FromAnsi(k), keyword, Qt::CaseInsensitive) == 0) {
                browser_->scrollToAnchor(vcl::FromAnsi(k));
                Present();
                return true;
            }
        }
        return false;
    }
    void Search(const QString& start) {
        QDialog dialog(this);
        dialog.setWindowTitle("Search");
        auto* layout = new QVBoxLayout(&dialog);
        auto* edit = new QLineEdit(start, &dialog);
        auto* list = new QListWidget(&dialog);
        for (const std::string& k : HelpKeywords(vcl::ToAnsi(html_)))
            list->addItem(vcl::FromAnsi(k));
        auto* buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addWidget(edit);
        layout->addWidget(list);
        layout->addWidget(buttons);
        // An empty text is a prefix of everything, so it shows the whole list.
        auto filter = [list](const QString& text) {
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setHidden(
                    !list->item(i)->text().startsWith(text, Qt::CaseInsensitive));
        };
        QObject::connect(edit, &QLineEdit::textChanged, &dialog, filter);
        QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        filter(start);
        // The owner is picked before the dialog runs, while the active modal window is still the
        // one the user asked from.
        Present();
        if (dialog.exec() != QDialog::Accepted) return;
        QListWidgetItem* chosen = list->currentItem();
        if (!chosen || chosen->isHidden()) {
            for (int i = 0; i < list->count() && !chosen; ++i)
                if (!list->item(i)->isHidden()) chosen = list->item(i);
        }
        if (chosen) GoTo(chosen->text());
    }

  private:
    // The help belongs to the window it is asked from, so that it stays usable while that
    // window is modal, and the window manager keeps it above that window.
    void Present() {
        QWidget* owner = QApplication::activeModalWidget();
        if (!owner) owner = QApplication::activeWindow();
        if (owner) owner = owner->window();
        if (owner && owner != this && !isAncestorOf(owner) && owner != parentWidget()) {
            // QWidget::setParent hides the window and resets its position, so both are noted
            // first. A visible window returns to its place, and the show() below is needed in
            // either case.
            const bool shown = isVisible();
            const QPoint at = pos();
            setParent(owner, Qt::Window);
            if (shown) move(at);
        }
        show();
        raise();
        activateWindow();
    }
    QTextBrowser* browser_;
    QString html_;
};

// Closing only hides the window, so it can be reused. If its owner is destroyed, Qt deletes it as
// a child, the QPointer turns null and WinHelp makes a new one.
QPointer<THelpWindow> window;
} // namespace

// Matches only anchors whose name is the first attribute, double-quoted and not empty. Repeated
// names stay in the list.
std::vector<std::string> HelpKeywords(const std::string& html) {
    std::vector<std::string> keywords;
    static const QRegularExpression anchor(R"re(<a\s+name\s*=\s*"([^"]+)")re",
                                           QRegularExpression::CaseInsensitiveOption);
    auto it = anchor.globalMatch(vcl::FromAnsi(html));
    while (it.hasNext())
        keywords.push_back(vcl::ToAnsi(it.next().captured(1)));
    return keywords;
}

bool WinHelp(const std::string& helpFile, int command, const std::string& data) {
    // Quit is handled before the file lookup, so it succeeds without a help file or an open
    // window.
    if (command == vcl::HELP_QUIT) {
        if (window) window->close();
        return true;
    }
    std::string path = Locate(helpFile);
    if (path.empty()) {
        vcl::MessageDlg("The help file " + helpFile + " cannot be found.", vcl::mtWarning,
                        vcl::mbOK, 0);
        return false;
    }
    if (!window) window = new THelpWindow;
    if (!window->Load(path)) {
        vcl::MessageDlg("The help file " + path + " cannot be read.", vcl::mtWarning, vcl::mbOK, 0);
        return false;
    }
    switch (command) {
    case vcl::HELP_HELPONHELP:
        window->ShowHowToUse();
        break;
    case vcl::HELP_KEY:
        // A keyword without an exact match opens the search with that text already typed in.
        if (!window->GoTo(vcl::FromAnsi(data))) window->Search(vcl::FromAnsi(data));
        break;
    case vcl::HELP_PARTIALKEY:
        window->Search(vcl::FromAnsi(data));
        break;
    default:
        window->ShowContents();
        break;
    }
    return true;
}

bool RunWinHelp(const std::string& helpFile) {
    if (!WinHelp(helpFile, vcl::HELP_CONTENTS, "")) return false;
    // Lets closing the help window end exec(), which would otherwise keep the program running
    // without a window.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    QApplication::exec();
    return true;
}

} // namespace shell
