#include "Dialogs.h"

#include "Text.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace vcl {

namespace {
class TQtDialogs : public TDialogBackend {
  public:
    int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons) override {
        QMessageBox box(QApplication::activeWindow());
        static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Information, QMessageBox::Question,
                                                  QMessageBox::NoIcon};
        static const char* titles[] = {"Warning", "Error", "Information", "Confirm", ""};
        box.setIcon(icons[type]);
        box.setWindowTitle(type == mtCustom ? QApplication::applicationDisplayName()
                                            : titles[type]);
        // Messages carry file names and other outside text: never markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(FromAnsi(msg));
        struct Map {
            TMsgDlgBtn btn;
            QMessageBox::StandardButton qt;
            int result;
        };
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
        if (!qtButtons) qtButtons = QMessageBox::Ok;
        box.setStandardButtons(qtButtons);
        int clicked = box.exec();
        for (const Map& m : map)
            if (clicked == m.qt) return m.result;
        return mrCancel;
    }

    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(FromAnsi(caption));
        dialog.setLabelText(FromAnsi(prompt));
        dialog.setTextValue(FromAnsi(value));
        for (QLabel* label : dialog.findChildren<QLabel*>())
            label->setTextFormat(Qt::PlainText);
        if (dialog.exec() != QDialog::Accepted) return false;
        value = ToAnsi(dialog.textValue());
        return true;
    }
};

TDialogBackend* current = nullptr;
} // namespace

TDialogBackend& DialogBackend() {
    static TQtDialogs qt;
    return current ? *current : qt;
}

void SetDialogBackend(TDialogBackend* backend) {
    current = backend;
}

int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    return DialogBackend().MessageDlg(msg, type, buttons);
}

void ShowMessage(const std::string& msg) {
    DialogBackend().MessageDlg(msg, mtCustom, mbOK);
}

std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& defaultValue) {
    std::string value = defaultValue;
    return DialogBackend().InputQuery(caption, prompt, value) ? value : defaultValue;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    return DialogBackend().InputQuery(caption, prompt, value);
}

TScriptedDialogs::TScriptedDialogs() {
    SetDialogBackend(this);
}
TScriptedDialogs::~TScriptedDialogs() {
    SetDialogBackend(nullptr);
}

int TScriptedDialogs::MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons) {
    asked_.push_back({"message", msg, type, buttons});
    if (next_ >= answers_.size()) return mrCancel;
    return answers_[next_++].result;
}

bool TScriptedDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                                  std::string& value) {
    asked_.push_back({"input", caption + "|" + prompt, mtCustom, 0});
    if (next_ >= answers_.size()) return false;
    const struct Answer& a = answers_[next_++];
    if (a.accepted) value = a.value;
    return a.accepted;
}

} // namespace vcl
