#include <gtest/gtest.h>

#include <QPainter>
#include <string>

#include "clock/ComposeFrame.h"
#include "clock/Roster.h"
#include "ui/ports/FramePictures.h"
#include "ui/ports/LocaleFormats.h"
#include "ui/ports/QImageSurface.h"

namespace brontal {
namespace {

constexpr QRgb kFace = qRgb(212, 192, 173);
constexpr QRgb kOutline = qRgb(0, 0, 8);

// A sheet and mask whose every cell holds the same 3-pixel figure: mask black
// and sheet (0,0,8) at the cell's top-left corner and the pixel right of it,
// sheet colour (200,10,10) at the pixel below. Everything else follows the
// colour rules: white mask, black sheet.
struct Fixture {
    QImageSurface sheet{256, 112};
    QImageSurface mask{256, 112};
    QImageSurface dial{140, 140};
    QImageSurface back{140, 140};
    KeptFrame window{140, 140};
    ClockState state;

    Fixture() {
        sheet.image().fill(Qt::black);
        mask.image().fill(Qt::white);
        dial.image().fill(kFace);
        for (const auto& c : kRoster) {
            for (const QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1)}) {
                mask.image().setPixel(c.cell.x + p.x(), c.cell.y + p.y(), qRgb(0, 0, 0));
                sheet.image().setPixel(c.cell.x + p.x(), c.cell.y + p.y(), p.y() ? qRgb(200, 10, 10) : kOutline);
            }
        }
        InitialiseClockState(state, 140, 140, 0);
    }

    void compose(int h, int m, int s) {
        FrameSurfaces surfaces{sheet, mask, dial, back, window};
        LocaleFormats formats;
        LocalTime t;
        t.hour = static_cast<std::uint16_t>(h);
        t.minute = static_cast<std::uint16_t>(m);
        t.second = static_cast<std::uint16_t>(s);
        ComposeFrame(state, surfaces, formats, t);
    }
};

TEST(QImageSurface, StampIsExactUnderBothMaskColours) {
    for (const bool front : {false, true}) {
        SCOPED_TRACE(front ? "in front" : "behind");
        Fixture f;
        f.state.Chara = 8;
        f.state.CharaInFront = front;
        f.compose(6, 30, 45);  // hands well away from the figure's corner
        const QImage& frame = f.window.image();
        EXPECT_EQ(frame.pixel(54, 42), kOutline);
        EXPECT_EQ(frame.pixel(55, 42), kOutline);
        EXPECT_EQ(frame.pixel(54, 43), qRgb(200, 10, 10));
        EXPECT_EQ(frame.pixel(56, 42), kFace) << "white mask keeps the dial exactly";
        EXPECT_EQ(frame.pixel(85, 97), kFace);
        EXPECT_EQ(frame.pixel(10, 130), kFace);
    }
}

TEST(QImageSurface, PresentedFrameEqualsBackBuffer) {
    Fixture f;
    f.state.ShowDigital = 1;
    f.state.ShowDate = 1;
    f.back.setFont(FrameFont(96));
    f.compose(10, 8, 37);
    EXPECT_EQ(f.window.image(), f.back.image());
    // The hands are plain, unblended pen colours.
    EXPECT_EQ(f.window.image().pixel(70, 70), qRgb(128, 0, 0));
    const Point secondEnd = HandEnd(f.state, 6 * 37, 50);
    EXPECT_EQ(f.window.image().pixel(secondEnd.x, secondEnd.y), qRgb(0, 0, 128));
    // Some olive text is on the face between the numerals.
    int olive = 0;
    for (int y = 28; y < 44; ++y)
        for (int x = 30; x < 110; ++x) olive += f.window.image().pixel(x, y) == qRgb(128, 128, 0);
    EXPECT_GT(olive, 20);
}

// The texts of the locales' time and date formats: the surface, which lays a
// text out once for its width, its rows and its drawing, gives QFontMetrics'
// width and QPainter::drawText's pixels, and every pixel it paints lies in
// the rows it reports.
TEST(QImageSurface, TextIsQtsOwnDrawTextWithinItsRows) {
    const char* const kTexts[] = {
        "10:08:37",       "上午10:08:37", "下午 3:04:05", "2026/12/26",      "12/26/26",     "26.12.26", "10時08分37秒",
        "2026年12月26日", "١٠:٠٨:٣٧ ص",   "10:08:37 น.",  "Sa., 26.12.2026", "ÅÉÎõüÿ 10:08", "",
    };
    for (const double dpi : {96.0, 144.0}) {
        for (const char* text : kTexts) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(static_cast<int>(dpi)) + " dpi");
            QImageSurface surface(140, 60);
            surface.image().fill(kFace);
            surface.setFont(FrameFont(dpi));
            surface.setFontBold();
            surface.setTextColour({128, 128, 0});
            surface.setTextBackgroundTransparent();
            const Point at{12, 20};
            // Asked twice, as a frame asks: the second answer comes from the layout kept.
            for (int round = 0; round < 2; ++round) {
                QImage expected(140, 60, QImage::Format_RGB32);
                expected.fill(kFace);
                QFont font = FrameFont(dpi);
                font.setBold(true);
                const QFontMetrics metrics(font);
                {
                    QPainter painter(&expected);
                    painter.setFont(font);
                    painter.setPen(QColor(128, 128, 0));
                    painter.drawText(QPoint(at.x, at.y + metrics.ascent()), QString::fromUtf8(text));
                }
                EXPECT_EQ(surface.textWidth(text), metrics.horizontalAdvance(QString::fromUtf8(text)));
                surface.image().fill(kFace);
                surface.drawText(at, text, {0, 60});
                ASSERT_EQ(surface.image(), expected);
                const RowBand rows = surface.textRows(at, text);
                for (int y = 0; y < 60; ++y) {
                    if (y >= rows.top && y < rows.bottom) continue;
                    for (int x = 0; x < 140; ++x) ASSERT_EQ(surface.image().pixel(x, y), kFace) << x << "," << y;
                }
            }
        }
    }
}

// The time text redraws each second: over a transparent background its band
// is the digits' ink, not the taller line box an opaque background fills.
TEST(QImageSurface, TransparentTextRowsLeaveTheEmptyLineBoxOut) {
    QImageSurface surface(140, 60);
    surface.setFont(FrameFont(96));
    surface.setFontBold();
    const Point at{12, 20};
    const RowBand opaque = surface.textRows(at, "10:08:37");
    QFont font = FrameFont(96);
    font.setBold(true);
    const QFontMetrics metrics(font);
    EXPECT_LE(opaque.top, at.y);
    EXPECT_GE(opaque.bottom, at.y + metrics.height());
    surface.setTextBackgroundTransparent();
    const RowBand transparent = surface.textRows(at, "10:08:37");
    EXPECT_LT(transparent.height(), opaque.height());
    EXPECT_EQ(transparent.clippedTo(opaque), transparent);
}

TEST(QImageSurface, CombinationsAreBitwiseAndClipped) {
    QImageSurface target(4, 1), source(4, 1);
    const QRgb t[] = {qRgb(0xF0, 0x0F, 0xAA), qRgb(1, 2, 3), qRgb(255, 255, 255), qRgb(9, 9, 9)};
    const QRgb s[] = {qRgb(0x3C, 0x3C, 0x55), qRgb(4, 8, 16), qRgb(0, 0, 0), qRgb(7, 7, 7)};
    for (int i = 0; i < 4; ++i) {
        target.image().setPixel(i, 0, t[i]);
        source.image().setPixel(i, 0, s[i]);
    }
    QImageSurface anded(target.image()), ored(target.image());
    anded.andFrom(source, {0, 0, 4, 1}, {0, 0});
    ored.orFrom(source, {0, 0, 4, 1}, {0, 0});
    EXPECT_EQ(anded.image().pixel(0, 0), qRgb(0x30, 0x0C, 0x00));
    EXPECT_EQ(ored.image().pixel(0, 0), qRgb(0xFC, 0x3F, 0xFF));
    EXPECT_EQ(ored.image().pixel(1, 0), qRgb(5, 10, 19));
    // A rectangle reaching past either image copies only the part inside both.
    QImageSurface clipped(target.image());
    clipped.copyFrom(source, {2, 0, 10, 5}, {-1, 0});
    EXPECT_EQ(clipped.image().pixel(0, 0), s[3]);
    EXPECT_EQ(clipped.image().pixel(1, 0), t[1]);
}

// The rows are combined several pixels a step: every width and start column,
// so that each way a row's tail can fall is met, against the pixel-wise rule,
// with the pixels beside the rectangle left alone.
TEST(QImageSurface, WideCombinationsMatchThePixelRuleAtEveryWidth) {
    QImageSurface source(24, 3), target(24, 3);
    std::uint32_t seed = 12345;
    for (QImageSurface* image : {&source, &target}) {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 24; ++x) {
                seed = seed * 1664525u + 1013904223u;
                image->image().setPixel(x, y, 0xFF000000u | (seed >> 8));
            }
        }
    }
    for (const bool orring : {false, true}) {
        for (int width = 1; width <= 13; ++width) {
            for (int from = 0; from < 4; ++from) {
                SCOPED_TRACE(testing::Message() << (orring ? "OR" : "AND") << " width " << width << " from " << from);
                QImageSurface out(target.image());
                const Rect rect{from, 0, width, 2};
                const Point to{3 - from, 1};
                if (orring)
                    out.orFrom(source, rect, to);
                else
                    out.andFrom(source, rect, to);
                for (int y = 0; y < 3; ++y) {
                    for (int x = 0; x < 24; ++x) {
                        const int sx = x - to.x + from, sy = y - to.y;
                        const bool inside = sx >= from && sx < from + width && sy >= 0 && sy < 2;
                        const QRgb was = target.image().pixel(x, y);
                        const QRgb expected = !inside  ? was
                                              : orring ? (was | source.image().pixel(sx, sy))
                                                       : (was & source.image().pixel(sx, sy));
                        ASSERT_EQ(out.image().pixel(x, y), expected) << x << "," << y;
                    }
                }
            }
        }
    }
}

// The clock's picture holders read the compiled-in pictures where they lie,
// and a frame made from them is the frame made from copies of their own.
TEST(FramePictures, ReadTheBuiltInPixelsInPlaceAndComposeAsCopiesDo) {
    FramePictures shared;
    EXPECT_EQ(shared.Image1.image().constBits(), reinterpret_cast<const uchar*>(assets::Sheet().pixels));
    EXPECT_EQ(shared.Image2.image().constBits(), reinterpret_cast<const uchar*>(assets::Mask().pixels));
    EXPECT_EQ(shared.Image3.image().constBits(), reinterpret_cast<const uchar*>(assets::Dial().pixels));

    QImageSurface sheet(ToImage(assets::Sheet())), mask(ToImage(assets::Mask())), dial(ToImage(assets::Dial()));
    QImageSurface back(140, 140);
    KeptFrame fromShared(140, 140), fromCopies(140, 140);
    ClockState state;
    InitialiseClockState(state, 140, 140, 0);
    LocaleFormats formats;
    LocalTime t;
    t.hour = 10;
    t.minute = 8;
    t.second = 37;
    for (const bool front : {false, true}) {
        state.CharaInFront = front;
        for (state.Chara = 0; state.Chara < 13; ++state.Chara) {
            FrameSurfaces a{shared.Image1, shared.Image2, shared.Image3, shared.Image4, fromShared};
            FrameSurfaces b{sheet, mask, dial, back, fromCopies};
            ComposeFrame(state, a, formats, t);
            ComposeFrame(state, b, formats, t);
            ASSERT_EQ(fromShared.image(), fromCopies.image())
                << "character " << state.Chara << (front ? " in front" : "");
        }
    }
    EXPECT_EQ(shared.Image3.image().constBits(), reinterpret_cast<const uchar*>(assets::Dial().pixels))
        << "composing made the dial a copy";
}

// The figure alone, laid over any background, is what the frame's stamp
// (AND of the mask, OR of the sheet) leaves on it, for every character.
TEST(FramePictures, FigurePictureIsWhatTheStampLeavesOnAnyBackground) {
    const FramePictures pictures;
    for (const Character& chara : kRoster) {
        SCOPED_TRACE(chara.index);
        const QImage figure = FigurePicture(pictures, chara.index);
        ASSERT_EQ(figure.size(), QSize(56, 56));
        for (const QRgb background : {qRgb(255, 255, 255), qRgb(0, 0, 0)}) {
            QImageSurface stamped(56, 56);
            stamped.image().fill(background);
            const Rect cell{chara.cell.x, chara.cell.y, kCellSize.width, kCellSize.height};
            stamped.andFrom(pictures.Image2, cell, {12, 0});
            stamped.orFrom(pictures.Image1, cell, {12, 0});
            QImage laid(56, 56, QImage::Format_RGB32);
            laid.fill(background);
            QPainter(&laid).drawImage(0, 0, figure);
            ASSERT_EQ(laid, stamped.image()) << "over " << std::hex << background;
        }
        EXPECT_EQ(qAlpha(figure.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(figure.pixel(28, 28)), 255) << "no figure at the centre";
    }
    EXPECT_TRUE(FigurePicture(pictures, 13).isNull());
    EXPECT_TRUE(FigurePicture(pictures, -1).isNull());
}

}  // namespace
}  // namespace brontal
