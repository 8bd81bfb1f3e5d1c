#pragma once
// The clock window's place on the screen for the engine and the settings:
// the position of its top-left corner and the size of the primary screen, in
// device pixels (the program runs without high-DPI scaling).
#include "clock/WindowPlacement.h"

class QWidget;

namespace brontal {

class QtWindowPlacement final : public WindowPlacement {
public:
    explicit QtWindowPlacement(QWidget& window) : window_(window) {}

    Point position() override;
    void moveTo(Point topLeft) override;
    Size primaryScreenSize() override;

private:
    QWidget& window_;
};

}  // namespace brontal
