#pragma once
// The body of the character submenu: its fourteen entries in two columns with
// a vertical line between them, drawn as the style draws menu items (ticks,
// hover highlight). QMenu lays its items out in one column only, so this
// widget sits in the submenu as its single item. An entry is chosen by a
// mouse release on it or by Return, Enter or Space on the highlighted one;
// the arrows move the highlight within a column and across to the other.
// The entries are measured when the menu first asks for their size, so a
// clock whose menu is never opened loads no menu font.
#include <QWidget>
#include <array>
#include <functional>

#include "ui/window/MenuTable.h"

class QStyleOptionMenuItem;

namespace brontal {

class CharacterPicker final : public QWidget {
public:
    explicit CharacterPicker(QWidget* parent = nullptr);

    // Entries by their place in kCharacterMenu.
    void setChecked(std::size_t entry, bool checked);
    bool isChecked(std::size_t entry) const { return checked_[entry]; }
    QRect entryRect(std::size_t entry) const {
        measure();
        return rects_[entry];
    }
    // The highlighted entry, or -1.
    int highlighted() const { return highlighted_; }
    void setHighlighted(int entry);
    // The x of the line between the columns.
    int dividerX() const {
        measure();
        return dividerX_;
    }

    // Called with the chosen entry's item.
    std::function<void(MenuItem)> onChosen;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layoutEntries();
    // Lays the entries out the first time anything needs their places.
    void measure() const;
    void initStyleOption(QStyleOptionMenuItem& option, std::size_t entry) const;
    int entryAt(QPoint point) const;
    void choose(int entry);
    // Where an arrow key leads from the highlighted entry, or -1 to pass it on.
    int neighbour(int key) const;

    std::array<bool, kCharacterCount> checked_{};
    std::array<QRect, kCharacterCount> rects_{};
    std::array<int, kCharacterCount> column_{};
    QSize size_;
    int dividerX_ = 0;
    int highlighted_ = -1;
    bool measured_ = false;
};

}  // namespace brontal
