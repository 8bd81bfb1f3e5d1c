#pragma once
// Tells when the screens change: a monitor plugged in or out, a change of
// resolution or arrangement, another primary monitor.
#include <QObject>
#include <functional>

class QScreen;

namespace brontal {

class ScreenChanges final : public QObject {
public:
    explicit ScreenChanges(std::function<void()> changed);

private:
    void watch(QScreen* screen);

    std::function<void()> changed_;
};

}  // namespace brontal
