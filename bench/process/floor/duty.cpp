// The floor under the idle clock: a Qt Widgets program that does the clock's
// whole duty each second and nothing beyond it, so that the clock's figures
// read against what that duty costs at least.
//
//   a managed, frameless 140 x 140 window shaped to its inscribed circle
//   (the window's mask, an ellipse);
//   at each wall-clock second (a precise single-shot timer armed to the next
//   boundary, as the clock's heartbeat is), a second hand drawn with a plain
//   line into a kept image, and the pixels that changed (the old and the new
//   hand's columns in their rows, grouped into rectangles by the clock's own
//   rule of 256 pixels a rectangle) put on the window with xcb_put_image;
//   the companion file Quivenly.ini in the working folder rewritten in place
//   with the same bytes, after the clock's check that the path still names
//   the kept file holding them (a stat and a pread).
//
//   duty            runs on the X display
//   duty --pixels   prints the pixels and rectangles a minute's frames send
#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 140;
constexpr int kHand = 44;
constexpr int kRectangleCost = 256;
constexpr QRgb kFace = 0xfff4f0e6, kInk = 0xff202020, kRed = 0xffc03020;

struct Row {
    int top, bottom, left, right;
};

// The face, the kept frame and the second hand drawn into it.
class Frame {
public:
    Frame() : face_(kSize, kSize, QImage::Format_RGB32) {
        face_.fill(kFace);
        QPainter p(&face_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(kInk), 3));
        p.drawEllipse(QRectF(2.5, 2.5, kSize - 5, kSize - 5));
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            p.drawLine(QPointF(70 + 52 * std::sin(a), 70 - 52 * std::cos(a)),
                       QPointF(70 + 62 * std::sin(a), 70 - 62 * std::cos(a)));
        }
        p.end();
        kept_ = face_.copy();
    }
    const QImage& image() const { return kept_; }

    // The hand moved to `second`: the face back under the old one, the new
    // one drawn, and the rectangles that hold what changed.
    const std::vector<QRect>& step(int second) {
        spans_.assign(kSize, {INT_MAX, -1});
        if (second_ >= 0) Hand(second_, [&](int x, int y) { Set(x, y, face_.pixel(x, y)); });
        Hand(second, [&](int x, int y) { Set(x, y, kRed); });
        second_ = second;
        Group();
        return rects_;
    }

private:
    // A line of one pixel's width from the centre out, one point per step of
    // its longer axis.
    template <class Plot>
    static void Hand(int second, Plot plot) {
        const double a = second * M_PI / 30;
        const double dx = std::sin(a), dy = -std::cos(a);
        const int steps = static_cast<int>(kHand * std::max(std::fabs(dx), std::fabs(dy)));
        for (int i = 0; i <= steps; ++i) {
            const int x = static_cast<int>(std::lround(70 + dx * kHand * i / steps));
            const int y = static_cast<int>(std::lround(70 + dy * kHand * i / steps));
            plot(x, y);
        }
    }
    void Set(int x, int y, QRgb colour) {
        auto* line = reinterpret_cast<QRgb*>(kept_.scanLine(y));
        if (line[x] == colour) return;
        line[x] = colour;
        spans_[y].first = std::min(spans_[y].first, x);
        spans_[y].second = std::max(spans_[y].second, x + 1);
    }
    // Rows next to each other go in one rectangle while the unchanged pixels
    // it sends cost no more than one more rectangle.
    void Group() {
        rects_.clear();
        bool open = false;
        Row run{};
        long changed = 0;
        for (int y = 0; y < kSize; ++y) {
            const auto [left, right] = spans_[y];
            if (right < 0) continue;
            const long here = right - left;
            if (open) {
                const int l = std::min(run.left, left), r = std::max(run.right, right);
                if (long{r - l} * (y + 1 - run.top) - changed - here <= kRectangleCost) {
                    run = {run.top, y + 1, l, r};
                    changed += here;
                    continue;
                }
                rects_.emplace_back(run.left, run.top, run.right - run.left, run.bottom - run.top);
            }
            run = {y, y + 1, left, right};
            changed = here;
            open = true;
        }
        if (open) rects_.emplace_back(run.left, run.top, run.right - run.left, run.bottom - run.top);
    }

    QImage face_, kept_;
    int second_ = -1;
    std::vector<std::pair<int, int>> spans_;
    std::vector<QRect> rects_;
};

// The companion file, rewritten in place with the bytes it holds.
class Companion {
public:
    Companion() {
        fd_ = ::open(kPath, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0 || ::pwrite(fd_, kText, std::strlen(kText), 0) < 0 || ::fstat(fd_, &kept_) != 0) {
            std::perror(kPath);
            std::exit(1);
        }
        ::fcntl(fd_, F_SETFL, O_NONBLOCK | O_NOATIME);
    }
    void rewrite() {
        struct stat now {};
        if (::stat(kPath, &now) != 0 || now.st_ino != kept_.st_ino || now.st_dev != kept_.st_dev ||
            now.st_mode != kept_.st_mode || now.st_uid != kept_.st_uid || now.st_gid != kept_.st_gid)
            return;
        const auto length = static_cast<std::size_t>(now.st_size);
        if (length != std::strlen(kText) || ::pread(fd_, seen_, sizeof seen_, 0) != static_cast<ssize_t>(length) ||
            std::memcmp(seen_, kText, length) != 0)
            return;
        if (::pwrite(fd_, kText, length, 0) < 0) std::perror(kPath);
    }

private:
    static constexpr const char* kPath = "Quivenly.ini";
    static constexpr const char* kText = "[Quivenly]\r\nNo=0\r\n";
    int fd_ = -1;
    struct stat kept_ {};
    char seen_[64] = {};
};

class Window final : public QWidget {
public:
    Window() {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFixedSize(kSize, kSize);
        move(442, 314);
        winId();
        windowHandle()->setMask(QRegion(0, 0, kSize, kSize, QRegion::Ellipse));
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        connection_ = x11 != nullptr ? x11->connection() : nullptr;
        if (connection_ == nullptr) {
            std::fputs("duty: needs an X display\n", stderr);
            std::exit(1);
        }
        depth_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root_depth;
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(0);
    }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override { put(frame_.image().rect()); xcb_flush(connection_); }

private:
    void tick() {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const int second = static_cast<int>(now.tv_sec % 60);
        if (second != shown_) {
            shown_ = second;
            if (isVisible()) {
                for (const QRect& r : frame_.step(second)) put(r);
                xcb_flush(connection_);
            } else {
                frame_.step(second);
            }
            companion_.rewrite();
        }
        // Truncated to the millisecond: the wait ends at or just after the
        // next second's boundary.
        timer_.start(static_cast<int>(1000 - now.tv_nsec / 1000000));
    }
    void put(QRect r) {
        if (gc_ == 0) {
            gc_ = xcb_generate_id(connection_);
            const std::uint32_t noExposures = 0;
            xcb_create_gc(connection_, gc_, static_cast<xcb_window_t>(winId()), XCB_GC_GRAPHICS_EXPOSURES,
                          &noExposures);
        }
        packed_.resize(static_cast<std::size_t>(r.width() * r.height()));
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(packed_.data() + y * r.width(),
                        reinterpret_cast<const QRgb*>(frame_.image().constScanLine(r.y() + y)) + r.x(),
                        static_cast<std::size_t>(r.width()) * 4);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(winId()), gc_,
                      static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height()),
                      static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()), 0, depth_,
                      static_cast<std::uint32_t>(packed_.size() * 4), reinterpret_cast<const uint8_t*>(packed_.data()));
    }

    Frame frame_;
    Companion companion_;
    QTimer timer_;
    xcb_connection_t* connection_ = nullptr;
    xcb_gcontext_t gc_ = 0;
    std::uint8_t depth_ = 24;
    int shown_ = -1;
    std::vector<QRgb> packed_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--pixels") == 0) {
        Frame frame;
        frame.step(59);
        long pixels = 0, rects = 0;
        for (int s = 0; s < 60; ++s) {
            for (const QRect& r : frame.step(s)) pixels += long{r.width()} * r.height(), ++rects;
        }
        std::printf("%.0f pixels in %.1f rectangles a second\n", pixels / 60.0, rects / 60.0);
        return 0;
    }
    QApplication app(argc, argv);
    Window window;
    window.show();
    return app.exec();
}
