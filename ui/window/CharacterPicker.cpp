/*
 * Lays out the entries of kCharacterMenu in columns, paints them through the style as checkable
 * menu items, and turns mouse and key input into a highlight and a call to onChosen. Layout is
 * lazy: size hint, painting and hit testing go through measure(), which runs layoutEntries() once;
 * changeEvent() repeats it for a new font or style. Painting and hit testing share the stored
 * rectangles, the arrow keys use the stored column numbers, and mouse and keyboard move the same
 * highlighted_.
 */
#include "CharacterPicker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace brontal {
namespace {

// Room between the columns; the line runs down its middle.
constexpr int kDividerGap = 9;

}  // namespace

CharacterPicker::CharacterPicker(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events come only while a button is held, and the highlight would not
    // follow a hovering mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void CharacterPicker::setChecked(std::size_t entry, bool checked) {
    if (checked_[entry] == checked) return;
    checked_[entry] = checked;
    // Before the first layout this rectangle is empty and nothing is repainted; the first paint
    // reads checked_ anyway.
    update(rects_[entry]);
}

QSize CharacterPicker::sizeHint() const {
    measure();
    return size_;
}

void CharacterPicker::measure() const {
    // The cast lets const queries fill in the layout on demand.
    if (!measured_) const_cast<CharacterPicker*>(this)->layoutEntries();
}

// Mirrors what a menu sets for a plain checkable item without an icon.
void CharacterPicker::initStyleOption(QStyleOptionMenuItem& option, std::size_t entry) const {
    option.initFrom(this);
    // Replaces the state that initFrom() took from the whole widget, so that its focus or hover
    // does not show on each entry.
    option.state = QStyle::State_Enabled;
    if (window()->isActiveWindow()) option.state |= QStyle::State_Active;
    if (static_cast<int>(entry) == highlighted_) option.state |= QStyle::State_Selected;
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NonExclusive;
    option.checked = checked_[entry];
    option.menuHasCheckableItems = true;
    option.maxIconWidth = 0;
    option.reservedShortcutWidth = 0;
    const std::string_view caption = PickerCaption(kCharacterMenu[entry].item);
    // A string_view need not end in a null character, so the length is passed along.
    option.text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    option.menuRect = rect();
    option.rect = rects_[entry];
}

void CharacterPicker::layoutEntries() {
    // Set before the work, so that a measure() reached during it returns at once instead of
    // starting another layout.
    measured_ = true;
    std::array<QSize, kCharacterCount> sizes{};
    for (std::size_t i = 0; i < kCharacterMenu.size(); ++i) {
        QStyleOptionMenuItem option;
        initStyleOption(option, i);
        const QSize text(option.fontMetrics.horizontalAdvance(option.text), option.fontMetrics.height());
        sizes[i] = style()->sizeFromContents(QStyle::CT_MenuItem, &option, text, this);
    }
    // Each column is as wide as its widest entry; the entries stack from the top.
    int left = 0, top = 0, column = 0, bottom = 0;
    std::size_t first = 0;
    // Gives the entries from first up to end their common width and moves left past the column.
    // Columns 80 and 95 wide put the divider at 80 + 4 = 84, the second column at 89 and the total
    // width at 184.
    auto closeColumn = [&](std::size_t end) {
        int width = 0;
        for (std::size_t i = first; i < end; ++i) width = std::max(width, sizes[i].width());
        for (std::size_t i = first; i < end; ++i) rects_[i].setWidth(width);
        left += width;
    };
    for (std::size_t i = 0; i < kCharacterMenu.size(); ++i) {
        // A break on the very first entry is passed over, as it would close an empty column and
        // leave a gap at the left.
        if (kCharacterMenu[i].columnBreak && i > 0) {
            closeColumn(i);
            dividerX_ = left + kDividerGap / 2;
            left += kDividerGap;
            top = 0;
            ++column;
            first = i;
        }
        rects_[i] = QRect(left, top, sizes[i].width(), sizes[i].height());
        column_[i] = column;
        top += sizes[i].height();
        bottom = std::max(bottom, top);
    }
    // No break follows the last column, so it is closed here; otherwise its width would be missing
    // from the total.
    closeColumn(kCharacterMenu.size());
    size_ = QSize(left, bottom);
    updateGeometry();
}

void CharacterPicker::paintEvent(QPaintEvent*) {
    measure();
    QPainter painter(this);
    QStyleOptionMenuItem area;
    area.initFrom(this);
    area.state = QStyle::State_None;
    area.menuRect = area.rect = rect();
    // The entries cover only their own rectangles, so the gap and the space under a shorter column
    // get their background here.
    style()->drawControl(QStyle::CE_MenuEmptyArea, &area, &painter, this);

    // The line between the columns, etched like a separator.
    const int x = dividerX_;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(x, 2, x, height() - 3);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(x + 1, 2, x + 1, height() - 3);

    for (std::size_t i = 0; i < kCharacterMenu.size(); ++i) {
        QStyleOptionMenuItem option;
        initStyleOption(option, i);
        style()->drawControl(QStyle::CE_MenuItem, &option, &painter, this);
    }
}

// Gives -1 for a point in the gap between columns or below the end of a shorter one.
int CharacterPicker::entryAt(QPoint point) const {
    measure();
    for (std::size_t i = 0; i < rects_.size(); ++i)
        if (rects_[i].contains(point)) return static_cast<int>(i);
    return -1;
}

void CharacterPicker::setHighlighted(int entry) {
    if (entry == highlighted_) return;
    highlighted_ = entry;
    // Both the old and the new entry change their look, so the whole widget is repainted.
    update();
}

void CharacterPicker::choose(int entry) {
    if (entry >= 0 && onChosen) onChosen(kCharacterMenu[static_cast<std::size_t>(entry)].item);
}

void CharacterPicker::mouseMoveEvent(QMouseEvent* event) { setHighlighted(entryAt(event->position().toPoint())); }

void CharacterPicker::mouseReleaseEvent(QMouseEvent* event) {
    const int entry = entryAt(event->position().toPoint());
    if (entry < 0) return;
    // The release may come without a move before it, so the highlight is brought to the entry
    // first.
    setHighlighted(entry);
    choose(entry);
}

void CharacterPicker::leaveEvent(QEvent*) { setHighlighted(-1); }

// Walks outwards from the highlight to find its column as the range from begin up to end, which
// relies on the entries of a column standing next to each other in the table. Up and Down wrap
// within that range.
int CharacterPicker::neighbour(int key) const {
    const int count = static_cast<int>(kCharacterMenu.size());
    // With nothing highlighted, Left is passed on and the other arrows start at the first entry.
    if (highlighted_ < 0) return key == Qt::Key_Left ? -1 : 0;
    const int column = column_[static_cast<std::size_t>(highlighted_)];
    int begin = highlighted_, end = highlighted_ + 1;
    while (begin > 0 && column_[static_cast<std::size_t>(begin - 1)] == column) --begin;
    while (end < count && column_[static_cast<std::size_t>(end)] == column) ++end;
    const int row = highlighted_ - begin;
    switch (key) {
    case Qt::Key_Up: return highlighted_ > begin ? highlighted_ - 1 : end - 1;
    case Qt::Key_Down: return highlighted_ + 1 < end ? highlighted_ + 1 : begin;
    case Qt::Key_Left: {
        if (column == 0) return -1;  // back to the menu that opened this one
        int otherBegin = begin - 1;
        while (otherBegin > 0 && column_[static_cast<std::size_t>(otherBegin - 1)] == column - 1) --otherBegin;
        // Keeps the row where it can, else takes the last entry of the column.
        return std::min(otherBegin + row, begin - 1);
    }
    case Qt::Key_Right:
        if (end == count) return highlighted_;
        {
            int otherEnd = end;
            while (otherEnd < count && column_[static_cast<std::size_t>(otherEnd)] == column + 1) ++otherEnd;
            // If the columns were 0 to 7 and 8 to 13, Right from entry 7 would give min(8 + 7, 13)
            // = 13, and Left from there min(0 + 5, 7) = 5.
            return std::min(end + row, otherEnd - 1);
        }
    default: return highlighted_;
    }
}

void CharacterPicker::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int next = neighbour(event->key());
        if (next < 0) {
            // An ignored key event goes on to the parent widget, which can then act on the key.
            event->ignore();
            return;
        }
        setHighlighted(next);
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // With no highlight this passes -1, which choose() drops.
    case Qt::Key_Space: choose(highlighted_); return;
    default: event->ignore();
    }
}

void CharacterPicker::changeEvent(QEvent* event) {
    // Before the first layout a change needs no work, since measure() will use the font and style
    // then in force; laying out here would load the font early.
    if (measured_ && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) layoutEntries();
    QWidget::changeEvent(event);
}

}  // namespace brontal
