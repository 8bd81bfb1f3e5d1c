// A stand-in for the clock window, to find where a Qt program's idle time and
// memory go: a frameless round 140 x 140 window with a 50 ms timer that reads
// the clock on every tick and presents a new frame once a second. It composes
// nothing (the frame is a ring and one moving hand, set pixel by pixel), so
// what bench/process/run.sh measures on it is the toolkit's cost.
//
// Variants are chosen by environment variables, so the benchmark can run one
// build many ways (--variant):
//   PROTO_TIMER    coarse (QTimer's default), precise, verycoarse, timerfd
//   PROTO_PRESENT  update (QWidget::update and paintEvent), repaint (at once),
//                  backingstore (a QWindow with its own QBackingStore),
//                  xcb (a QWindow, the frame sent with xcb_put_image),
//                  widget-xcb (a QWidget that paints on screen itself, the
//                  frame sent with xcb_put_image, no backing store)
//   PROTO_APP      widgets (QApplication, the default) or gui (QGuiApplication;
//                  not with update or repaint)
//   PROTO_FONT     none, load (the frame font and its metrics at start),
//                  text (also draws a time text into every frame)
//   PROTO_WRITE    rewrites a small INI file beside the program every second:
//                  truncate (fopen "w"), rename (a new file renamed over it),
//                  inplace (overwritten from the start, cut only if shorter)
//   PROTO_TRIM     1: malloc_trim(0) after the first frame
//   PROTO_ARENAS   N: mallopt(M_ARENA_MAX, N) before anything else
//   PROTO_DESKTOP  0: QGuiApplication::setDesktopSettingsAware(false) before
//                  the application object (no desktop theme plugin)
//   PROTO_SDL      load: loads SDL2 at start (what linking it costs);
//                  init: also SDL_Init(SDL_INIT_AUDIO), as a player would
//   PROTO_FLOAT    moves the window one pixel each way on every tick, bouncing
//                  off the screen's edges: qt (reads pos() and calls move(),
//                  as a window naturally would), cached (keeps the position
//                  itself and calls move()), xcb (keeps the position and sends
//                  one ConfigureWindow itself); widget presenters only
//   PROTO_MASK     widget (QWidget::setMask, the default: shapes the window
//                  and clips the painting), window (only the native window's
//                  shape, QWindow::setMask), none
#include <QApplication>
#include <QBackingStore>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ui/QImageSurface.h"
#include "ui/SystemServices.h"

namespace {

constexpr int kSide = 140;

std::string Setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// The frame: a white disc with a blue ring, and a hand for the second.
class Frame {
public:
    Frame() : image_(kSide, kSide, QImage::Format_RGB32) {}

    void draw(int second, const std::optional<QFont>& textFont) {
        for (int y = 0; y < kSide; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image_.scanLine(y));
            for (int x = 0; x < kSide; ++x) {
                const int dx = x - kSide / 2, dy = y - kSide / 2;
                const int r2 = dx * dx + dy * dy;
                row[x] = r2 > 69 * 69 ? 0xff000000u : r2 > 60 * 60 ? 0xff0000ffu : 0xffd8c8b0u;
            }
        }
        const double angle = second * M_PI / 30.0;
        for (int step = 0; step < 50; ++step) {
            const int x = kSide / 2 + static_cast<int>(step * std::sin(angle));
            const int y = kSide / 2 - static_cast<int>(step * std::cos(angle));
            reinterpret_cast<std::uint32_t*>(image_.scanLine(y))[x] = 0xff000080u;
        }
        if (textFont) {
            QPainter painter(&image_);
            painter.setFont(*textFont);
            painter.setPen(QColor(128, 128, 0));
            painter.drawText(QPoint(40, 100), QStringLiteral("12:34:%1").arg(second, 2, 10, QLatin1Char('0')));
        }
    }
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

// Whatever shows the frame on the screen.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void show() = 0;
    virtual void present() = 0;
    // The window as a widget, for the floating motion; null for a QWindow.
    virtual QWidget* widget() { return nullptr; }
};

// The floating motion in one of three ways (PROTO_FLOAT).
class Floater {
public:
    Floater(QWidget& window, std::string how) : window_(window), how_(std::move(how)) {}

    void step() {
        if (!known_ || how_ == "qt") {
            position_ = window_.pos();
            known_ = true;
        }
        const QRect screen = window_.screen()->geometry();
        if (position_.x() + dx_ < 0 || position_.x() + dx_ > screen.width() - kSide) dx_ = -dx_;
        if (position_.y() + dy_ < 0 || position_.y() + dy_ > screen.height() - kSide) dy_ = -dy_;
        position_ += QPoint(dx_, dy_);
        if (how_ == "xcb") {
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            const std::uint32_t values[] = {static_cast<std::uint32_t>(position_.x()),
                                            static_cast<std::uint32_t>(position_.y())};
            xcb_configure_window(x11->connection(), static_cast<xcb_window_t>(window_.winId()),
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
            xcb_flush(x11->connection());
        } else {
            window_.move(position_);
        }
    }

private:
    QWidget& window_;
    std::string how_;
    QPoint position_;
    bool known_ = false;
    int dx_ = 1, dy_ = 1;
};

class WidgetPresenter final : public QWidget, public Presenter {
public:
    WidgetPresenter(const Frame& frame, bool immediate, const std::string& mask)
        : frame_(frame), immediate_(immediate) {
        setWindowFlags(Qt::FramelessWindowHint);
        setFixedSize(kSide, kSide);
        const QRegion circle(0, 0, kSide, kSide, QRegion::Ellipse);
        if (mask == "widget") {
            setMask(circle);
        } else if (mask == "window") {
            winId();
            windowHandle()->setMask(circle);
        }
    }
    void show() override { QWidget::show(); }
    void present() override { immediate_ ? repaint() : update(); }
    QWidget* widget() override { return this; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, frame_.image()); }

private:
    const Frame& frame_;
    bool immediate_;
};

// One PutImage request of the whole frame to a native window.
class XcbImageSender {
public:
    XcbImageSender() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        connection_ = x11 ? x11->connection() : nullptr;
        if (!connection_) {
            std::fprintf(stderr, "idle-prototype: PROTO_PRESENT=xcb needs the xcb platform\n");
            std::exit(2);
        }
    }
    ~XcbImageSender() {
        if (gc_) xcb_free_gc(connection_, gc_);
    }
    void send(WId id, const QImage& image) {
        const auto window = static_cast<xcb_window_t>(id);
        if (!gc_) {
            gc_ = xcb_generate_id(connection_);
            xcb_create_gc(connection_, gc_, window, 0, nullptr);
        }
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, static_cast<std::uint16_t>(image.width()),
                      static_cast<std::uint16_t>(image.height()), 0, 0, 0, 24,
                      static_cast<std::uint32_t>(image.sizeInBytes()), image.constBits());
        xcb_flush(connection_);
    }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_gcontext_t gc_ = 0;
};

class OnScreenWidgetPresenter final : public QWidget, public Presenter {
public:
    OnScreenWidgetPresenter(const Frame& frame, const std::string& mask) : frame_(frame) {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(kSide, kSide);
        const QRegion circle(0, 0, kSide, kSide, QRegion::Ellipse);
        if (mask == "widget") {
            setMask(circle);
        } else if (mask == "window") {
            winId();
            windowHandle()->setMask(circle);
        }
    }
    void show() override { QWidget::show(); }
    void present() override {
        if (isVisible()) sender_.send(winId(), frame_.image());
    }
    QWidget* widget() override { return this; }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override { present(); }

private:
    const Frame& frame_;
    XcbImageSender sender_;
};

class BackingStorePresenter final : public QWindow, public Presenter {
public:
    BackingStorePresenter(const Frame& frame, bool mask) : frame_(frame), store_(this) {
        setFlags(Qt::FramelessWindowHint);
        resize(kSide, kSide);
        setMinimumSize(size());
        setMaximumSize(size());
        if (mask) setMask(QRegion(0, 0, kSide, kSide, QRegion::Ellipse));
    }
    void show() override { QWindow::show(); }
    void present() override {
        if (!isExposed()) return;
        const QRect all(0, 0, kSide, kSide);
        store_.resize(all.size());
        store_.beginPaint(all);
        {
            QPainter painter(store_.paintDevice());
            painter.drawImage(0, 0, frame_.image());
        }
        store_.endPaint();
        store_.flush(all);
    }

protected:
    void exposeEvent(QExposeEvent*) override { present(); }

private:
    const Frame& frame_;
    QBackingStore store_;
};

// Sends the frame straight to the window with one PutImage request.
class XcbPresenter final : public QWindow, public Presenter {
public:
    XcbPresenter(const Frame& frame, bool mask) : frame_(frame) {
        setFlags(Qt::FramelessWindowHint);
        resize(kSide, kSide);
        setMinimumSize(size());
        setMaximumSize(size());
        if (mask) setMask(QRegion(0, 0, kSide, kSide, QRegion::Ellipse));
    }
    void show() override { QWindow::show(); }
    void present() override {
        if (isExposed()) sender_.send(winId(), frame_.image());
    }

protected:
    void exposeEvent(QExposeEvent*) override { present(); }

private:
    const Frame& frame_;
    XcbImageSender sender_;
};

class Clock {
public:
    Clock(Presenter& presenter, Frame& frame) : presenter_(presenter), frame_(frame) {
        const std::string font = Setting("PROTO_FONT", "none");
        if (font == "load" || font == "text") {
            // What the window does for its text: the font and its metrics.
            QFont f = brontal::FrameFont(96);
            f.setBold(true);
            QFontMetrics(f).horizontalAdvance(QStringLiteral("12:34:56"));
            if (font == "text") textFont_ = f;
        }
        write_ = Setting("PROTO_WRITE", "none");
        trim_ = Setting("PROTO_TRIM", "0") == "1";
        if (const std::string how = Setting("PROTO_FLOAT", "none"); how != "none") {
            if (!presenter.widget()) {
                std::fprintf(stderr, "idle-prototype: PROTO_FLOAT needs a widget presenter\n");
                std::exit(2);
            }
            floater_ = std::make_unique<Floater>(*presenter.widget(), how);
        }
        const std::string timer = Setting("PROTO_TIMER", "coarse");
        if (timer == "timerfd") {
            timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
            const itimerspec every50{{0, 50'000'000}, {0, 50'000'000}};
            timerfd_settime(timerFd_, 0, &every50, nullptr);
            notifier_ = std::make_unique<QSocketNotifier>(timerFd_, QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
                std::uint64_t expirations = 0;
                if (::read(timerFd_, &expirations, sizeof expirations) > 0) tick();
            });
        } else {
            timer_.setTimerType(timer == "precise"      ? Qt::PreciseTimer
                                : timer == "verycoarse" ? Qt::VeryCoarseTimer
                                                        : Qt::CoarseTimer);
            QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
            timer_.start(50);
        }
        tick();
    }

private:
    void tick() {
        const auto now = clock_.now();
        if (floater_ && presenter_.widget()->isVisible()) floater_->step();
        if (now.second == shown_) return;
        shown_ = now.second;
        frame_.draw(now.second, textFont_);
        presenter_.present();
        if (write_ != "none") writeNumberFile(write_);
        if (trim_ && !trimmed_) {
            trimmed_ = true;
            QTimer::singleShot(0, [] { malloc_trim(0); });
        }
    }
    static void writeNumberFile(const std::string& how) {
        static const char kText[] = "[Quivenly]\r\nNo=0\r\n";
        constexpr auto kSize = sizeof kText - 1;
        if (how == "inplace") {
            const int fd = ::open("Quivenly.ini", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) return;
            if (::pwrite(fd, kText, kSize, 0) == static_cast<ssize_t>(kSize)) {
                struct stat info {};
                if (::fstat(fd, &info) == 0 && info.st_size > static_cast<off_t>(kSize)) ::ftruncate(fd, kSize);
            }
            ::close(fd);
            return;
        }
        const char* target = how == "rename" ? "Quivenly.ini.new" : "Quivenly.ini";
        if (std::FILE* file = std::fopen(target, "w")) {
            std::fputs(kText, file);
            std::fclose(file);
            if (how == "rename") std::rename(target, "Quivenly.ini");
        }
    }

    Presenter& presenter_;
    Frame& frame_;
    brontal::SystemClock clock_;
    QTimer timer_;
    int timerFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::optional<QFont> textFont_;
    std::unique_ptr<Floater> floater_;
    int shown_ = -1;
    std::string write_;
    bool trim_ = false;
    bool trimmed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (const int arenas = std::atoi(Setting("PROTO_ARENAS", "0").c_str()); arenas > 0) mallopt(M_ARENA_MAX, arenas);
    const std::string present = Setting("PROTO_PRESENT", "update");
    const bool widgets = Setting("PROTO_APP", "widgets") == "widgets";
    const std::string maskKind = Setting("PROTO_MASK", "widget");
    const bool mask = maskKind != "none";
    if (!widgets && (present == "update" || present == "repaint" || present == "widget-xcb")) {
        std::fprintf(stderr, "idle-prototype: PROTO_PRESENT=%s needs PROTO_APP=widgets\n", present.c_str());
        return 2;
    }
    if (Setting("PROTO_DESKTOP", "1") == "0") QGuiApplication::setDesktopSettingsAware(false);
    std::unique_ptr<QGuiApplication> app;
    if (widgets) app = std::make_unique<QApplication>(argc, argv);
    else app = std::make_unique<QGuiApplication>(argc, argv);

    if (const std::string sdl = Setting("PROTO_SDL", "none"); sdl == "load" || sdl == "init") {
        // Loaded by hand, so that one build shows the program with and without it.
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        if (!library) {
            std::fprintf(stderr, "idle-prototype: %s\n", dlerror());
        } else if (sdl == "init") {
            constexpr std::uint32_t kInitAudio = 0x10;  // SDL_INIT_AUDIO
            auto init = reinterpret_cast<int (*)(std::uint32_t)>(dlsym(library, "SDL_Init"));
            if (!init || init(kInitAudio) != 0) std::fprintf(stderr, "idle-prototype: SDL_Init failed\n");
        }
    }
    Frame frame;
    std::unique_ptr<Presenter> presenter;
    if (present == "backingstore") presenter = std::make_unique<BackingStorePresenter>(frame, mask);
    else if (present == "xcb") presenter = std::make_unique<XcbPresenter>(frame, mask);
    else if (present == "widget-xcb") presenter = std::make_unique<OnScreenWidgetPresenter>(frame, maskKind);
    else presenter = std::make_unique<WidgetPresenter>(frame, present == "repaint", maskKind);
    Clock clock(*presenter, frame);
    presenter->show();
    return app->exec();
}
