/*
 * Builds one radio button per item text and lays the buttons out in a grid inside the frame. The
 * chosen index is not stored but read from the buttons' checked states. New items, a new column
 * count and a resize all end in Arrange().
 */
#include "RadioGroup.h"

#include "Text.h"

#include <QRadioButton>

namespace vcl {

namespace {
constexpr int FrameTop = 16, FrameSide = 8, FrameBottom = 4;
}

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {}

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
    // The choice goes with the old buttons: ItemIndex() is -1 after new items are set.
    for (QRadioButton* b : buttons_)
        delete b;
    buttons_.clear();
    items_ = items;
    for (const std::string& item : items_) {
        auto* button = new QRadioButton(FromAnsi(item), this);
        // Exclusive by parent, yet none may be chosen: autoExclusive is handled per click.
        button->setAutoExclusive(false);
        // Clicking the chosen button would uncheck it, so the handler checks it again.
        // setChecked() emits no clicked signal, so this does not recurse.
        connect(button, &QRadioButton::clicked, this, [this, button] {
            for (QRadioButton* other : buttons_)
                other->setChecked(other == button);
        });
        button->show();
        buttons_.push_back(button);
    }
    Arrange();
}

void TRadioGroup::SetColumns(int columns) {
    // At least 1, since Arrange() divides by it.
    columns_ = columns < 1 ? 1 : columns;
    Arrange();
}

int TRadioGroup::ItemIndex() const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

void TRadioGroup::SetItemIndex(int index) {
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setChecked(static_cast<int>(i) == index);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    Arrange();
}

// Items run down the first column, then the next, in rows of equal height.
void TRadioGroup::Arrange() {
    if (buttons_.empty()) return;
    const int count = Count();
    // Rounded up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows, and item 3 starts the second
    // column.
    const int rows = (count + columns_ - 1) / columns_;
    const int columnWidth = (width() - 2 * FrameSide) / columns_;
    const int rowHeight = (height() - FrameTop - FrameBottom) / rows;
    for (int i = 0; i < count; ++i) {
        const int column = i / rows, row = i % rows;
        buttons_[i]->setGeometry(FrameSide + column * columnWidth, FrameTop + row * rowHeight,
                                 columnWidth, rowHeight);
    }
}

} // namespace vcl
