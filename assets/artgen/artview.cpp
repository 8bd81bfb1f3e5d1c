// Renders the compiled pictures to PNG so that they can be looked at:
//   brontal-artview sheet  --scale N --out FILE.png
//       the 13 figures as they stand on the dial, on the sheet and on the mask
//   brontal-artview frames --time HH:MM:SS [--front] [--digital] [--show-date]
//                          --scale N --out FILE.png
//       a frame of each character, composed as the clock composes it
//   brontal-artview dial --scale N --out FILE.png
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <cstdio>
#include <string>

#include "assets/Pictures.h"
#include "clock/ClockState.h"
#include "clock/ComposeFrame.h"
#include "clock/Roster.h"

namespace {

QImage ToImage(const brontal::assets::Picture& p) {
    QImage image(p.width, p.height, QImage::Format_ARGB32);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) image.setPixel(x, y, p.pixels[y * p.width + x]);
    return image;
}

// A plain surface over an RGB32 image, enough to preview frames.
class PreviewSurface : public brontal::Surface {
public:
    explicit PreviewSurface(QImage image) : image_(image.convertToFormat(QImage::Format_RGB32)) {}
    const QImage& image() const { return image_; }

    void copyFrom(const Surface& s, brontal::Rect r, brontal::Point to) override {
        combine(s, r, to, [](QRgb, QRgb b) { return b; });
    }
    void andFrom(const Surface& s, brontal::Rect r, brontal::Point to) override {
        combine(s, r, to, [](QRgb a, QRgb b) { return a & b; });
    }
    void orFrom(const Surface& s, brontal::Rect r, brontal::Point to) override {
        combine(s, r, to, [](QRgb a, QRgb b) { return a | b; });
    }
    void setPen(brontal::Colour c, int width) override {
        pen_ = QPen(QColor(c.red, c.green, c.blue), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }
    void moveTo(brontal::Point p) override { at_ = p; }
    void lineTo(brontal::Point p) override {
        QPainter painter(&image_);
        painter.setPen(pen_);
        painter.drawLine(at_.x, at_.y, p.x, p.y);
        at_ = p;
    }
    void setTextColour(brontal::Colour c) override { text_ = QColor(c.red, c.green, c.blue); }
    void setTextBackgroundTransparent() override {}
    void setFontBold() override { font_.setBold(true); }
    int textWidth(const std::string& t) override {
        return QFontMetrics(font_).horizontalAdvance(QString::fromStdString(t));
    }
    void drawText(brontal::Point p, const std::string& t) override {
        QPainter painter(&image_);
        painter.setFont(font_);
        painter.setPen(text_);
        painter.drawText(QRect(p.x, p.y, 400, 40), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(t));
    }

private:
    template <typename Op>
    void combine(const Surface& s, brontal::Rect r, brontal::Point to, Op op) {
        const QImage& src = static_cast<const PreviewSurface&>(s).image_;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                const QRgb a = image_.pixel(to.x + x, to.y + y);
                const QRgb b = src.pixel(r.x + x, r.y + y);
                image_.setPixel(to.x + x, to.y + y, op(a, b) | 0xFF000000u);
            }
    }

    QImage image_;
    QPen pen_;
    brontal::Point at_;
    QColor text_;
    QFont font_{QStringLiteral("WenQuanYi Micro Hei")};
};

class PlainFormats : public brontal::TextFormats {
public:
    std::string timeText(const brontal::LocalTime& t) override {
        char s[48];
        std::snprintf(s, sizeof s, "%d:%02d:%02d", t.hour, t.minute, t.second);
        return s;
    }
    std::string dateText(const brontal::LocalTime& t) override {
        char s[48];
        std::snprintf(s, sizeof s, "%d/%d/%02d", t.month, t.day, t.year % 100);
        return s;
    }
};

QImage Frame(int chara, bool front, bool digital, bool date, const brontal::LocalTime& time) {
    brontal::ClockState state;
    brontal::InitialiseClockState(state, 140, 140, 0);
    state.Chara = chara;
    state.CharaInFront = front;
    state.ShowDigital = digital;
    state.ShowDate = date;
    PreviewSurface sheet(ToImage(brontal::assets::Sheet()));
    PreviewSurface mask(ToImage(brontal::assets::Mask()));
    PreviewSurface dial(ToImage(brontal::assets::Dial()));
    QImage white(140, 140, QImage::Format_RGB32);
    white.fill(Qt::white);
    PreviewSurface back(white);
    PreviewSurface window(white);
    brontal::FrameSurfaces surfaces{sheet, mask, dial, back, window};
    PlainFormats formats;
    brontal::ComposeFrame(state, surfaces, formats, time);
    return window.image();
}

QImage Scaled(const QImage& image, int scale) {
    return image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage SheetView() {
    const QImage dial = ToImage(brontal::assets::Dial());
    const QImage sheet = ToImage(brontal::assets::Sheet());
    const QImage mask = ToImage(brontal::assets::Mask());
    constexpr int kGap = 4;
    const int w = brontal::kCellSize.width;
    const int h = brontal::kCellSize.height;
    QImage out(kGap + 13 * (w + kGap), kGap + 3 * (h + kGap), QImage::Format_RGB32);
    out.fill(QColor(96, 96, 96));
    for (int i = 0; i < 13; ++i) {
        const brontal::Point cell = brontal::kRoster[static_cast<std::size_t>(i)].cell;
        const int ox = kGap + i * (w + kGap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb s = sheet.pixel(cell.x + x, cell.y + y);
                const QRgb m = mask.pixel(cell.x + x, cell.y + y);
                out.setPixel(ox + x, kGap + y, (dial.pixel(54 + x, 42 + y) & m) | s);
                out.setPixel(ox + x, 2 * kGap + h + y, s);
                out.setPixel(ox + x, 3 * kGap + 2 * h + y, m);
            }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const auto option = [&](const QString& name, const QString& fallback = {}) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const QString mode = args.value(1);
    const int scale = option("--scale", "1").toInt();
    const QString out = option("--out");
    if (out.isEmpty() || scale < 1) {
        std::fprintf(stderr, "usage: brontal-artview sheet|frames|dial --scale N --out FILE.png\n");
        return 2;
    }
    QImage image;
    if (mode == "sheet") {
        image = SheetView();
    } else if (mode == "dial") {
        image = ToImage(brontal::assets::Dial());
    } else if (mode == "frames") {
        const QStringList hms = option("--time", "10:08:36").split(':');
        brontal::LocalTime time;
        time.year = 2024;
        time.month = 5;
        time.day = 17;
        time.hour = static_cast<std::uint16_t>(hms.value(0).toInt());
        time.minute = static_cast<std::uint16_t>(hms.value(1).toInt());
        time.second = static_cast<std::uint16_t>(hms.value(2).toInt());
        const bool front = args.contains("--front");
        const bool digital = args.contains("--digital");
        const bool date = args.contains("--show-date");
        constexpr int kCols = 7;
        constexpr int kGap = 4;
        image = QImage(kGap + kCols * (140 + kGap), kGap + 2 * (140 + kGap), QImage::Format_RGB32);
        image.fill(QColor(64, 64, 64));
        QPainter p(&image);
        for (int i = 0; i < 13; ++i)
            p.drawImage(kGap + (i % kCols) * (140 + kGap), kGap + (i / kCols) * (140 + kGap),
                        Frame(i, front, digital, date, time));
    } else {
        std::fprintf(stderr, "artview: unknown mode\n");
        return 2;
    }
    if (!Scaled(image, scale).save(out, "PNG")) {
        std::fprintf(stderr, "artview: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
