// The common dialogs as components: their settings stay with them between uses.
#pragma once

#include "Colors.h"
#include "Components.h"
#include "SysUtils.h"

#include <cstdint>
#include <optional>
#include <string>

class QFont;

namespace vcl {

enum TFontStyleBits : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

struct TFont {
    std::string Name = "System";
    int Size = 10; // points
    TFontStyles Style = 0;
    TColor Color = clBlack;
};
QFont ToQFont(const TFont& font);

class TColorDialog : public TComponent {
  public:
    using TComponent::TComponent;
    TColor Color = clBlack;
    bool Execute();
};

enum TFontDialogOptionBits : unsigned { fdEffects = 1, fdForceFontExist = 2 };

// With fdEffects the colour is chosen too: Qt's font dialog has none, so a colour dialog follows.
class TFontDialog : public TComponent {
  public:
    using TComponent::TComponent;
    TFont Font;
    unsigned Options = 0;
    bool Execute();
};

enum TOpenOptionBits : unsigned {
    ofOverwritePrompt = 1,
    ofHideReadOnly = 2,
    ofPathMustExist = 4,
    ofFileMustExist = 8,
    ofNoReadOnlyReturn = 16,
};

// Open and save dialogs. Filter: "description|pattern|description|pattern..." FileName and
// InitialDir are paths: the file system's bytes.
class TOpenDialog : public TComponent {
  public:
    using TComponent::TComponent;
    std::string Title;
    std::string DefaultExt; // without the dot
    std::string Filter;
    std::string FileName;
    std::string InitialDir;
    unsigned Options = 0;
    // After a save dialog with ofOverwritePrompt: the file that the user agreed to replace, as
    // it was when asked; nothing when the name held no file.
    std::optional<TFileIdentity> ConfirmedTarget;
    virtual bool Execute();

  protected:
    bool Run(bool save);

  private:
    bool Choose(bool save, std::string& chosen);
};

class TSaveDialog : public TOpenDialog {
  public:
    using TOpenDialog::TOpenDialog;
    bool Execute() override;
};

// Test seam: a dialog backend answers Execute() instead of Qt when set.
class TCommonDialogBackend {
  public:
    virtual ~TCommonDialogBackend() = default;
    // Returns false for Cancel; may change the dialog's fields as the user would.
    virtual bool Execute(TComponent& dialog) = 0;
};
void SetCommonDialogBackend(TCommonDialogBackend* backend);
TCommonDialogBackend* CommonDialogBackend(); // nullptr when Qt's dialogs answer

} // namespace vcl
