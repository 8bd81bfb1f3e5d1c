#include <gtest/gtest.h>

#include <QPainter>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/Pictures.h"
#include "clock/ProgramLine.h"
#include "ui/ports/FramePictures.h"
#include "ui/ports/QImageSurface.h"

namespace brontal {
namespace {

constexpr QRgb kOlive = qRgb(128, 128, 0);

// What Qt's own QPainter::drawText makes of the text over the background,
// within the rows, on an opaque white box or with none.
QImage DrawnByQt(const QImage& background, const QFont& font, Point at, const std::string& text, bool opaque,
                 RowBand rows) {
    QImage out = background.copy();
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics(font);
    QPainter painter(&out);
    painter.setClipRect(QRect(0, rows.top, out.width(), rows.height()));
    if (opaque) painter.fillRect(QRect(at.x, at.y, metrics.horizontalAdvance(s), metrics.height()), Qt::white);
    painter.setFont(font);
    painter.setPen(QColor(kOlive));
    painter.drawText(QPoint(at.x, at.y + metrics.ascent()), s);
    return out;
}

// Every texts' pixels, width and rows, where the surface draws it from the
// glyph cache, blended by the cache or drawn by drawGlyphRun from its
// glyphs, are what Qt draws: over the dial where the clock puts its
// texts, clipped to bands through the glyphs, transparent and opaque, at 96
// and 144 dots per inch. The texts hold every pair of digits and the
// separators and words of common locales' time and date formats; the cache
// learns them one after another, as a running clock does.
TEST(GlyphCache, DrawsTheLocalesTextsAsQtDoes) {
    std::vector<std::string> texts;
    for (int pair = 0; pair < 100; ++pair) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", pair, (pair * 7 + 3) % 100, pair / 10 + pair % 10 * 10);
        texts.push_back(text);
    }
    for (const char* text : {"10.08.37", "10h08", "上午10:08:37", "下午 03時04分05秒", "10時08分37秒", "03:04:05 PM",
                             "22:08:37 Uhr", "2026-12-26", "26/12/2026", "2026年12月26日", "12/26/26", "26.12.26",
                             "2026. 12. 26.", "오후 3:04:05", "Sa., 26.12.2026", "ÅÉÎõüÿ 10:08"})
        texts.push_back(text);
    const QImage dial = ToImage(assets::Dial());
    for (const double dpi : {96.0, 144.0}) {
        QFont font = FrameFont(dpi);
        font.setBold(true);
        const QFontMetrics metrics(font);
        for (const bool opaque : {false, true})
            for (const bool own : {true, false}) {
                QImageSurface surface(140, 140);
                surface.blendGlyphs(own);
                surface.setFont(FrameFont(dpi));
                surface.setFontBold();
                surface.setTextColour({128, 128, 0});
                if (!opaque) surface.setTextBackgroundTransparent();
                int fromCache = 0;
                for (const std::string& text : texts) {
                    SCOPED_TRACE(text + " at " + std::to_string(static_cast<int>(dpi)) + " dpi" +
                                 (opaque ? ", opaque" : "") + (own ? "" : ", by drawGlyphRun"));
                    const int width = surface.textWidth(text);
                    ASSERT_EQ(width, metrics.horizontalAdvance(QString::fromStdString(text)));
                    fromCache += surface.drawsFromGlyphCache(text);
                    for (const int top : {28, 100}) {
                        const Point at{static_cast<int>(70 - width * 0.5), top};
                        const RowBand rows = surface.textRows(at, text);
                        const int baseline = at.y + metrics.ascent();
                        for (const RowBand band : {RowBand{0, 140}, RowBand{baseline - 4, baseline - 1},
                                                   RowBand{baseline - 1, baseline + 2}, RowBand{at.y + 2, at.y + 3}}) {
                            surface.image() = dial;
                            surface.drawText(at, text, band);
                            const QImage expected = DrawnByQt(dial, font, at, text, opaque, band);
                            ASSERT_EQ(surface.image(), expected) << "band " << band.top << "-" << band.bottom;
                        }
                        // Every changed pixel lies in the rows the surface reports.
                        surface.image() = dial;
                        surface.drawText(at, text, {0, 140});
                        for (int y = 0; y < 140; ++y) {
                            if (y >= rows.top && y < rows.bottom) continue;
                            for (int x = 0; x < 140; ++x)
                                ASSERT_EQ(surface.image().pixel(x, y), dial.pixel(x, y)) << x << "," << y;
                        }
                    }
                }
                // The digits and the time formats' own words, in a font that
                // has them all, are the cache's to draw, not Qt's.
                EXPECT_GE(fromCache, 100 + 8);
            }
    }
}

// Texts that Qt shapes by their context are Qt's to draw, however the cache
// came to know their characters one by one.
TEST(GlyphCache, LeavesContextualTextsToQt) {
    QImageSurface surface(140, 60);
    surface.setFont(FrameFont(96));
    surface.setFontBold();
    surface.setTextBackgroundTransparent();
    for (const char* text : {"١٠:٠٨:٣٧ ص", "10:08:37 น.", "e\u0301 10", ""})
        EXPECT_FALSE(surface.drawsFromGlyphCache(text)) << text;
    EXPECT_TRUE(surface.drawsFromGlyphCache("10:08:37"));
}

// A pair that the font kerns: each of its letters, beside the digits or
// apart, is drawn from the cache, but the pair is Qt's. Without the check of
// each new character beside the known ones, "AV" would be drawn as "A" and
// "V" side by side.
TEST(GlyphCache, KnowsKerningFromLettersLearnedApart) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    font.setBold(true);
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(QStringLiteral("AV")) ==
        metrics.horizontalAdvance(QStringLiteral("A")) + metrics.horizontalAdvance(QStringLiteral("V")))
        GTEST_SKIP() << "no font here kerns AV";
    QImageSurface surface(140, 60);
    surface.setFont(font);
    surface.setFontBold();
    surface.setTextBackgroundTransparent();
    surface.setTextColour({128, 128, 0});
    EXPECT_TRUE(surface.drawsFromGlyphCache("A1"));
    EXPECT_TRUE(surface.drawsFromGlyphCache("V1"));
    EXPECT_FALSE(surface.drawsFromGlyphCache("AV"));
    EXPECT_FALSE(surface.drawsFromGlyphCache("1VA"));
    EXPECT_TRUE(surface.drawsFromGlyphCache("A1V"));
    QImage background(140, 60, QImage::Format_RGB32);
    background.fill(qRgb(212, 192, 173));
    surface.image() = background;
    surface.drawText({10, 10}, "AV", {0, 60});
    EXPECT_EQ(surface.image(), DrawnByQt(background, font, {10, 10}, "AV", false, {0, 60}));
    EXPECT_EQ(surface.textWidth("AV"), metrics.horizontalAdvance(QStringLiteral("AV")));
}

// A cache on a machine where Qt blends a glyph otherwise than the cache
// would: the first glyph's comparison fails.
class BlendsOtherwise final : public GlyphCache {
public:
    using GlyphCache::GlyphCache;

private:
    bool blendsAsQt(const QRawFont&, quint32, QPointF, const Coverage&, QSize) const override { return false; }
};

std::string Contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

// A font whose blending is not the cache's leaves every text to Qt from
// the first glyph on, and says so once, naming the font, on the log.
TEST(GlyphCache, SaysOnceThatAFontIsLeftToQt) {
    QFont font = FrameFont(96);
    font.setBold(true);
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    BlendsOtherwise cache(font, true, log);
    GlyphCache::Text text;
    EXPECT_FALSE(cache.layOut("10:08:37", text));
    EXPECT_FALSE(cache.layOut("10:08:38", text));
    EXPECT_FALSE(cache.layOut("2026-12-26", text));
    const std::string family = QRawFont::fromFont(font).familyName().toStdString();
    EXPECT_EQ(Contents(log), ProgramLine(CommandName(), "字型「" + family +
                                                            "」在這部電腦上的混色與字形快取不同，時間與日期的文字改由 "
                                                            "Qt 排版繪製，每秒多用一些 CPU"));
    std::fclose(log);

    // The same cache as the program has it blends as Qt and writes nothing.
    log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    GlyphCache likeQt(font, true, log);
    EXPECT_TRUE(likeQt.layOut("10:08:37", text));
    EXPECT_EQ(Contents(log), "");
    std::fclose(log);
}

}  // namespace
}  // namespace brontal
