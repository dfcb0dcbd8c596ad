/*
 * Runs the colour, font, open and save dialogs, either through the installed backend or through
 * Qt. Execute blocks until the user answers, returns false for Cancel, and on success leaves the
 * choice in the component's own fields, which also preset the next use. The open and save dialogs
 * share one loop in Run: Choose gets a path, Run asks about replacing an existing file, and a
 * refusal leads back to Choose.
 */
#include "StdDialogs.h"

#include "ColorConversion.h"
#include "Dialogs.h"
#include "SysUtils.h"
#include "Text.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontDialog>

namespace vcl {

namespace {
// Null means that Qt answers. The pointer is only borrowed: nothing here deletes it, so it must
// stay valid until another one is set.
TCommonDialogBackend* backend = nullptr;
}

void SetCommonDialogBackend(TCommonDialogBackend* b) {
    backend = b;
}

TCommonDialogBackend* CommonDialogBackend() {
    return backend;
}

QFont ToQFont(const TFont& font) {
    QFont f(FromAnsi(font.Name));
    // QFont takes only point sizes above zero, so a Size of 0 or less becomes 10.
    f.setPointSize(font.Size > 0 ? font.Size : 10);
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    f.setStrikeOut(font.Style & fsStrikeOut);
    return f;
}

bool TColorDialog::Execute() {
    if (backend) return backend->Execute(*this);
    QColor c = QColorDialog::getColor(ToQColor(Color), QApplication::activeWindow());
    // A cancelled QColorDialog returns an invalid colour; Color then keeps its old value.
    if (!c.isValid()) return false;
    Color = FromQColor(c);
    return true;
}

bool TFontDialog::Execute() {
    if (backend) return backend->Execute(*this);
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, ToQFont(Font), QApplication::activeWindow());
    if (!ok) return false;
    if (Options & fdEffects) {
        QColor c = QColorDialog::getColor(ToQColor(Font.Color), QApplication::activeWindow(),
                                          "Font Color");
        // Cancel in the second dialog drops the font picked in the first as well: no field of Font
        // has been written yet, so the old font stays whole.
        if (!c.isValid()) return false;
        Font.Color = FromQColor(c);
    }
    Font.Name = ToAnsi(f.family());
    Font.Size = f.pointSize();
    Font.Style = (f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) |
                 (f.underline() ? fsUnderline : 0) | (f.strikeOut() ? fsStrikeOut : 0);
    return true;
}

bool TOpenDialog::Execute() {
    return Run(false);
}
bool TSaveDialog::Execute() {
    return Run(true);
}

bool TOpenDialog::Run(bool save) {
    for (;;) {
        std::string chosen;
        if (!Choose(save, chosen)) return false;
        // Cleared on each round, so an identity confirmed for an earlier choice can't end up
        // beside a different FileName.
        ConfirmedTarget.reset();
        // Asked here rather than inside the file dialog, so the caller can tell whether the name
        // still holds the file that the user agreed to replace.
        if (save && (Options & ofOverwritePrompt)) {
            // The identity is read before the question appears. If another file takes the name
            // while the question is open, ConfirmedTarget still describes the one the user was
            // asked about.
            if (std::optional<TFileIdentity> identity = FileIdentity(chosen)) {
                if (MessageDlg(TDialogText::Path(ExtractFileName(chosen)) +
                                   " already exists.\nDo you want to replace it?",
                               mtConfirmation, mbYes | mbNo, 0) != mrYes)
                    continue; // back to the choice, as the file dialog's own question does
                ConfirmedTarget = identity;
            }
        }
        FileName = chosen;
        return true;
    }
}

// Without a backend, the path goes only into chosen, and FileName stays untouched until Run
// accepts it. A backend writes FileName itself and isn't told the value of save.
bool TOpenDialog::Choose(bool save, std::string& chosen) {
    if (backend) {
        if (!backend->Execute(*this)) return false;
        chosen = FileName;
        return true;
    }
    QFileDialog dialog(QApplication::activeWindow(), FromAnsi(Title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(
        save ? QFileDialog::AnyFile
             : (Options & ofFileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (!DefaultExt.empty()) dialog.setDefaultSuffix(FromAnsi(DefaultExt));
    // Run asks the question about replacing, so Qt's own must stay off or the user would be asked
    // twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    QStringList parts = FromAnsi(Filter).split('|');
    // Takes the parts in pairs: "Images|*.bmp;*.jpg" becomes "Images (*.bmp *.jpg)", the form Qt
    // reads. A last part without a partner is ignored, so an empty Filter sets no name filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!InitialDir.empty()) dialog.setDirectory(FromPath(InitialDir));
    if (!FileName.empty()) dialog.selectFile(FromPath(FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = ToPath(dialog.selectedFiles().first());
    return true;
}

} // namespace vcl
