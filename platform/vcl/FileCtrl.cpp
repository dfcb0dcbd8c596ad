#include "FileCtrl.h"

#include "SysUtils.h"
#include "Text.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

bool MatchesMask(const std::string& name, const std::string& mask) {
    size_t start = 0;
    while (start <= mask.size()) {
        size_t end = mask.find(';', start);
        if (end == std::string::npos) end = mask.size();
        std::string pattern = mask.substr(start, end - start);
        if (!pattern.empty() &&
            ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

namespace {
QIcon FileGlyph() {
    static QIcon icon = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        QPolygon page({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}});
        p.drawPolygon(page);
        p.drawLine(10, 1, 10, 4);
        p.drawLine(10, 4, 13, 4);
        p.fillRect(5, 7, 6, 5, QColor(0, 128, 128));
        return QIcon(pm);
    }();
    return icon;
}
} // namespace

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // The selection says which file is chosen, not the current row: a mouse press makes the
    // row current before it selects it.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (filling_) return;
        selectedByPress_ = true;
        if (OnChange) Application->Dispatch([this] { OnChange(this); });
        if (OnClick) Application->Dispatch([this] { OnClick(this); });
    });
    // A click on the item already selected changes nothing, yet is a click all the same.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        if (filling_ || !OnClick || selectedByPress_) return;
        Application->Dispatch([this] { OnClick(this); });
    });
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) directory_ = cwd;
}

void TFileListBox::SetMask(const std::string& mask) {
    mask_ = mask;
    Update();
}

void TFileListBox::SetShowGlyphs(bool show) {
    showGlyphs_ = show;
    for (int i = 0; i < count(); ++i)
        item(i)->setIcon(show ? FileGlyph() : QIcon());
}

void TFileListBox::SetDirectory(const std::string& directory) {
    directory_ = directory;
    while (directory_.size() > 1 && directory_.back() == '/')
        directory_.pop_back();
    Update();
}

std::string TFileListBox::FileName() const {
    QListWidgetItem* it = currentItem();
    if (!it || !it->isSelected()) return {};
    std::string name = ToAnsi(it->text());
    return directory_ == "/" ? "/" + name : directory_ + "/" + name;
}

void TFileListBox::SetItemIndex(int index) {
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(index);
}

std::string TFileListBox::Item(int index) const {
    QListWidgetItem* it = item(index);
    return it ? ToAnsi(it->text()) : std::string();
}

void TFileListBox::SelectItem(int index) {
    filling_ = true;
    SetItemIndex(index);
    filling_ = false;
}

void TFileListBox::SetItem(int index, const std::string& text) {
    if (QListWidgetItem* it = item(index)) it->setText(FromAnsi(text));
}

void TFileListBox::Update() {
    filling_ = true;
    clear();
    if (!directory_.empty()) (void)::chdir(directory_.c_str());
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(directory_.empty() ? "." : directory_.c_str()),
                                          ::closedir);
    if (d) {
        while (dirent* e = ::readdir(d.get())) {
            std::string name = e->d_name;
            if (name == "." || name == ".." || !MatchesMask(name, mask_)) continue;
            struct stat st;
            std::string path = directory_ + "/" + name;
            if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int c = ::strcasecmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    for (const std::string& name : names) {
        auto* it = new QListWidgetItem(FromAnsi(name), this);
        if (showGlyphs_) it->setIcon(FileGlyph());
    }
    setCurrentRow(-1);
    clearSelection();
    filling_ = false;
    if (OnChange) Application->Dispatch([this] { OnChange(this); });
}

void TFileListBox::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown) {
        uint16_t key = VirtualKeyOf(event);
        TShiftState shift = ShiftStateOf(event);
        if (key) {
            Application->Dispatch([&] { OnKeyDown(this, key, shift); });
            if (key == 0) return;
        }
    }
    QListWidget::keyPressEvent(event);
}

void TFileListBox::mousePressEvent(QMouseEvent* event) {
    selectedByPress_ = false;
    QListWidget::mousePressEvent(event);
}

void TFileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (OnDblClick) Application->Dispatch([this] { OnDblClick(this); });
}

} // namespace vcl
