#include "FileCtrl.h"

#include "SysUtils.h"
#include "Text.h"

#include <win/Directory.h>

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <fnmatch.h>
#include <optional>
#include <string_view>

namespace vcl {

namespace {
char FoldedAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// "*" and a plain ending ("*.bmp"), the common pattern: compared at once rather than through
// fnmatch, which converts every name to wide characters first.
std::optional<bool> MatchesEnding(std::string_view name, std::string_view pattern) {
    std::string_view ending = pattern.substr(1);
    if (pattern[0] != '*' || ending.find_first_of("*?[\\") != std::string_view::npos)
        return std::nullopt;
    if (name.empty() || name[0] == '.' || name.size() < ending.size()) return false;
    std::string_view tail = name.substr(name.size() - ending.size());
    for (size_t i = 0; i < ending.size(); ++i)
        if (FoldedAscii(tail[i]) != FoldedAscii(ending[i])) return false;
    return true;
}
} // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
    size_t start = 0;
    while (start <= mask.size()) {
        size_t end = mask.find(';', start);
        if (end == std::string::npos) end = mask.size();
        std::string pattern = mask.substr(start, end - start);
        if (!pattern.empty()) {
            std::optional<bool> quick = MatchesEnding(name, pattern);
            if (quick ? *quick
                      : ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0)
                return true;
        }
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

// The list's order: by name without regard to (ASCII) case; names that differ only in case in
// byte order.
bool ListedBefore(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(FoldedAscii(a[i])),
             y = static_cast<unsigned char>(FoldedAscii(b[i]));
        if (x != y) return x < y;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Sorting is the costliest step of reading a large store: names are ordered first by their
// first sixteen folded bytes, packed into two numbers.
void SortListed(std::vector<std::string>& names) {
    struct Key {
        uint64_t high, low;
        uint32_t index;
    };
    auto packed = [](const std::string& name, size_t from) {
        uint64_t v = 0;
        for (size_t i = from; i < from + 8; ++i)
            v = v << 8 | (i < name.size() ? static_cast<unsigned char>(FoldedAscii(name[i])) : 0);
        return v;
    };
    std::vector<Key> keys;
    keys.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        keys.push_back({packed(names[i], 0), packed(names[i], 8), static_cast<uint32_t>(i)});
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        return ListedBefore(names[a.index], names[b.index]);
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const Key& k : keys)
        sorted.push_back(std::move(names[k.index]));
    names.swap(sorted);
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
    directory_ = GetCurrentDir();
}

void TFileListBox::SetMask(const std::string& mask) {
    mask_ = mask;
    watch_.Stop();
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
    watch_.Stop();
    Update();
}

std::string TFileListBox::FileName() const {
    QListWidgetItem* it = currentItem();
    if (!it || !it->isSelected()) return {};
    const std::string& name = names_[static_cast<size_t>(row(it))];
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
    return index >= 0 && index < count() ? names_[static_cast<size_t>(index)] : std::string();
}

void TFileListBox::SelectItem(int index) {
    filling_ = true;
    SetItemIndex(index);
    filling_ = false;
}

void TFileListBox::Update() {
    filling_ = true;
    if (!directory_.empty()) SetCurrentDir(directory_);
    const std::string dir = directory_.empty() ? "." : directory_;
    std::optional<std::vector<std::string>> changed = watch_.Changes();
    if (!changed || !FollowChanges(dir, *changed)) ReadInFull(dir);
    setCurrentRow(-1);
    clearSelection();
    filling_ = false;
    if (OnChange) Application->Dispatch([this] { OnChange(this); });
}

void TFileListBox::ReadInFull(const std::string& dir) {
    // Watched from before the reading on: a change during it is looked at again next time.
    watch_.Watch(dir);
    bool followable = true;
    std::vector<std::string> names = ReadNames(dir, followable);
    if (!followable) watch_.Stop();
    SortListed(names);
    // The rows of names that stay are kept, so reading the list again changes only the rows of
    // what changed. Rows renamed out of order are read anew.
    if (!std::is_sorted(names_.begin(), names_.end(), ListedBefore)) {
        clear();
        names_.clear();
    }
    size_t i = 0, j = 0;
    std::vector<std::string> listed;
    listed.reserve(names.size());
    while (i < names_.size() || j < names.size()) {
        const int row = static_cast<int>(listed.size());
        if (j < names.size() && (i == names_.size() || ListedBefore(names[j], names_[i]))) {
            InsertItem(row, names[j]);
            listed.push_back(std::move(names[j++]));
        } else if (j == names.size() || ListedBefore(names_[i], names[j])) {
            delete takeItem(row);
            ++i;
        } else {
            listed.push_back(std::move(names_[i++]));
            ++j;
        }
    }
    names_.swap(listed);
}

bool TFileListBox::FollowChanges(const std::string& dir, const std::vector<std::string>& changed) {
    std::vector<win::TEntryType> types;
    types.reserve(changed.size());
    for (const std::string& name : changed) {
        types.push_back(win::EntryTypeOf(dir + "/" + name));
        if (types.back() == win::TEntryType::Link) return false;
    }
    for (size_t k = 0; k < changed.size(); ++k) {
        const std::string& name = changed[k];
        auto at = std::lower_bound(names_.begin(), names_.end(), name, ListedBefore);
        const int row = static_cast<int>(at - names_.begin());
        const bool listed = at != names_.end() && *at == name;
        const bool wanted = types[k] == win::TEntryType::File && MatchesMask(name, mask_);
        if (listed && !wanted) {
            delete takeItem(row);
            names_.erase(at);
        } else if (!listed && wanted) {
            InsertItem(row, name);
            names_.insert(at, name);
        }
    }
    return true;
}

void TFileListBox::InsertItem(int row, const std::string& name) {
    auto* it = new QListWidgetItem(FromPath(name));
    if (showGlyphs_) it->setIcon(FileGlyph());
    insertItem(row, it);
}

std::vector<std::string> TFileListBox::ReadNames(const std::string& dir, bool& followable) const {
    std::vector<std::string> names;
    names.reserve(names_.size() + 16);
    for (win::TDirectoryEntry& e : win::ListDirectory(dir).value_or(win::TDirectoryEntries())) {
        if (e.Type == win::TEntryType::Link || e.Type == win::TEntryType::Unknown)
            followable = false;
        // Regular files only; the entry's type spares a look at each file of a large store.
        if (!MatchesMask(e.Name, mask_) || win::TargetTypeOf(dir, e) != win::TEntryType::File)
            continue;
        names.push_back(std::move(e.Name));
    }
    return names;
}

void TFileListBox::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown) {
        uint16_t key = VirtualKeyOf(event);
        TShiftState shift = ShiftStateOf(event);
        Application->Dispatch([&] { OnKeyDown(this, key, shift); });
        if (key == 0) return;
    }
    QListWidget::keyPressEvent(event);
    // The list takes the focus with a current row that is not selected; a key that moves to that
    // row chooses it all the same, as on every list box.
    static const int moves[] = {Qt::Key_Up,   Qt::Key_Down,  Qt::Key_Home,   Qt::Key_End,
                                Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown};
    if (std::find(std::begin(moves), std::end(moves), event->key()) != std::end(moves))
        if (QListWidgetItem* item = currentItem(); item && !item->isSelected())
            item->setSelected(true);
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
