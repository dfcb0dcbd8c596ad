/*
 * Asks the user through message boxes and input boxes. The free functions hand captions and
 * messages over as UTF-8 and call the backend in use, which is the one that was set or else a Qt
 * one built on first need. An edited value travels apart from these texts in its own bytes, with a
 * kind that tells the backend how to convert it for the field and back.
 */
#include "Dialogs.h"

#include "Forms.h"
#include "Text.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>

namespace vcl {

namespace {
class TQtDialogs : public TDialogBackend {
  public:
    int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons) override {
        QMessageBox box(QApplication::activeWindow());
        // Icons and titles are indexed by the dialog type, so their order must follow TMsgDlgType:
        // mtConfirmation is 3 and gives Question and "Confirm".
        static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Information, QMessageBox::Question,
                                                  QMessageBox::NoIcon};
        static const char* titles[] = {"Warning", "Error", "Information", "Confirm", ""};
        box.setIcon(icons[type]);
        box.setWindowTitle(type == mtCustom ? FromAnsi(Application->Title()) : titles[type]);
        // Messages carry file names and other outside text: never markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(QString::fromStdString(msg));
        struct Map {
            TMsgDlgBtn btn;
            QMessageBox::StandardButton qt;
            int result;
        };
        // Read in both directions: from the requested set to Qt's buttons, then from the clicked
        // button to the modal result. mbYesNo shows Yes and No, and a click on No returns mrNo, 7.
        // A new button needs an entry here to be shown at all.
        static const Map map[] = {{mbYes, QMessageBox::Yes, mrYes},
                                  {mbNo, QMessageBox::No, mrNo},
                                  {mbOK, QMessageBox::Ok, mrOk},
                                  {mbCancel, QMessageBox::Cancel, mrCancel},
                                  {mbAbort, QMessageBox::Abort, mrAbort},
                                  {mbRetry, QMessageBox::Retry, mrRetry},
                                  {mbIgnore, QMessageBox::Ignore, mrIgnore},
                                  {mbAll, QMessageBox::YesToAll, mrAll},
                                  {mbHelp, QMessageBox::Help, mrNone}};
        QMessageBox::StandardButtons qtButtons;
        for (const Map& m : map)
            if (buttons & m.btn) qtButtons |= m.qt;
        // An empty set still gets an OK button, so the box can be answered; the result is then
        // mrOk.
        if (!qtButtons) qtButtons = QMessageBox::Ok;
        box.setStandardButtons(qtButtons);
        int clicked = box.exec();
        for (const Map& m : map)
            if (clicked == m.qt) return m.result;
        // A result that matches no entry counts as Cancel.
        return mrCancel;
    }

    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                    TInputKind kind, size_t maxLength) override {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(QString::fromStdString(caption));
        dialog.setLabelText(QString::fromStdString(prompt));
        // Kept until after the dialog, since the typed text is compared with what was shown and
        // not with the bytes in value.
        const QString shown = kind == ikPath ? FromPath(value) : FromAnsi(value);
        dialog.setTextValue(shown);
        for (QLabel* label : dialog.findChildren<QLabel*>())
            label->setTextFormat(Qt::PlainText);
        // Every character of the code page is one character of the field.
        if (auto* edit = dialog.findChild<QLineEdit*>(); edit && maxLength != AnyLength)
            edit->setMaxLength(static_cast<int>(std::min<size_t>(maxLength, 32767)));
        if (dialog.exec() != QDialog::Accepted) return false;
        const QString text = dialog.textValue();
        // Converts back only after a real change. The trip through QString and back need not
        // reproduce bytes that the codec could not show, so an unedited path would otherwise come
        // back naming another file.
        if (text != shown) value = kind == ikPath ? ToPath(text) : ToAnsi(text);
        return true;
    }
};

// Not owned: whoever sets a backend keeps it alive until it is replaced or reset with nullptr.
TDialogBackend* current = nullptr;
} // namespace

// The Qt backend is built at the first call, even when another one is set, and lives until the
// program ends.
TDialogBackend& DialogBackend() {
    static TQtDialogs qt;
    return current ? *current : qt;
}

void SetDialogBackend(TDialogBackend* backend) {
    current = backend;
}

// Converts at once, so that += joins pieces that are already UTF-8. A message can thus mix text
// values and paths, though their bytes are encoded differently.
TDialogText::TDialogText(const std::string& text) : shown_(FromAnsi(text).toStdString()) {}
TDialogText::TDialogText(const char* text) : TDialogText(std::string(text)) {}

// Starts from an empty text because the public constructors would read the path's bytes as
// Windows-1252.
TDialogText TDialogText::Path(const std::string& path) {
    TDialogText text;
    text.shown_ = FromPath(path).toStdString();
    return text;
}

int MessageDlg(const TDialogText& msg, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    return DialogBackend().MessageDlg(msg.Shown(), type, buttons);
}

// The mtCustom type makes the Qt backend use the application's title and no icon.
void ShowMessage(const TDialogText& msg) {
    DialogBackend().MessageDlg(msg.Shown(), mtCustom, mbOK);
}

namespace {
// The backend edits a copy, so a cancelled dialog returns the default even if the backend had
// changed the value. The caller cannot tell Cancel from an unchanged OK; the query functions
// return that difference.
std::string Input(const TDialogText& caption, const TDialogText& prompt,
                  const std::string& defaultValue, TInputKind kind, size_t maxLength) {
    std::string value = defaultValue;
    return DialogBackend().InputQuery(caption.Shown(), prompt.Shown(), value, kind, maxLength)
               ? value
               : defaultValue;
}
} // namespace

std::string InputBox(const TDialogText& caption, const TDialogText& prompt,
                     const std::string& defaultValue, size_t maxLength) {
    return Input(caption, prompt, defaultValue, ikText, maxLength);
}

// Passes the caller's string straight to the backend, without the copy that Input makes, so a
// backend must itself leave value alone on Cancel.
bool InputQuery(const TDialogText& caption, const TDialogText& prompt, std::string& value,
                size_t maxLength) {
    return DialogBackend().InputQuery(caption.Shown(), prompt.Shown(), value, ikText, maxLength);
}

std::string InputPathBox(const TDialogText& caption, const TDialogText& prompt,
                         const std::string& defaultPath) {
    return Input(caption, prompt, defaultPath, ikPath, AnyLength);
}

// ikPath selects the file system's conversion in place of the code page's, and the field's length
// stays unlimited by the caller.
bool InputPathQuery(const TDialogText& caption, const TDialogText& prompt, std::string& path) {
    return DialogBackend().InputQuery(caption.Shown(), prompt.Shown(), path, ikPath, AnyLength);
}

} // namespace vcl
