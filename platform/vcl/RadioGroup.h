// The radio group: a captioned frame of radio buttons laid out in columns, one item chosen.
#pragma once

#include "Components.h"

#include <QGroupBox>

#include <string>
#include <vector>

class QRadioButton;

namespace vcl {

class TRadioGroup : public QGroupBox, public TObject {
    Q_OBJECT
  public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    // Texts are Windows-1252; "&" marks the accelerator.
    void SetItems(const std::vector<std::string>& items);
    void SetColumns(int columns);
    int Count() const { return static_cast<int>(buttons_.size()); }
    const std::string& Item(int index) const { return items_.at(index); }
    QRadioButton* Button(int index) const { return buttons_.at(index); }
    // -1 when no item is chosen; an index out of range chooses none.
    int ItemIndex() const;
    void SetItemIndex(int index);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Arrange();
    std::vector<std::string> items_;
    std::vector<QRadioButton*> buttons_;
    int columns_ = 1;
};

} // namespace vcl
