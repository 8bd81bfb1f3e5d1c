#include "ProgramIcon.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <array>

#include "assets/Pictures.h"
#include "ui/ports/FramePictures.h"

namespace brontal {
namespace {

constexpr std::array<int, 4> kSizes{32, 48, 64, 128};

// Draws the icon from its compiled-in picture and PNG files each time it is
// asked for, and keeps no pixmap: the window manager is handed the icon when
// a window is made, and the few other askers (a dialog, a message box) are
// rare, so the 90 kB of pictures need not stay in the heap all day as Qt's
// own pixmap engine would keep them.
class ProgramIconEngine final : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const int side = Fitting(size);
        QPixmap drawn = Drawn(side);
        if (size != QSize(side, side))
            drawn = drawn.scaled(actualSize(size, mode, state), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return drawn;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min({Fitting(size), size.width(), size.height()});
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int side : kSizes) sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("brontal"); }

private:
    // The smallest size drawn that covers the size asked for, else the largest.
    static int Fitting(const QSize& size) {
        for (const int side : kSizes)
            if (side >= size.width() && side >= size.height()) return side;
        return kSizes.back();
    }

    static QPixmap Drawn(int side) {
        if (side == kSizes.front()) return QPixmap::fromImage(ToImage(assets::MainIcon()));
        // Named as PNG and not guessed: guessing asks every image format
        // plugin on the system, and loads them all, for a file Qt reads itself.
        QImageReader reader(QStringLiteral(":/icons/brontal-%1.png").arg(side), "png");
        reader.setAutoDetectImageFormat(false);
        return QPixmap::fromImage(reader.read());
    }
};

}  // namespace

QIcon ProgramIcon() { return QIcon(new ProgramIconEngine); }

}  // namespace brontal
