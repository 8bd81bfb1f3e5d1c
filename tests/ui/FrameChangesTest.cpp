// The pixels of a new frame that differ from the kept one: what is copied,
// and the rectangles that tell the screen what changed.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <random>
#include <vector>

#include "ui/window/FrameChanges.h"

namespace brontal {
namespace {

// A frame of distinct colours, so that no change is hidden by chance.
QImage Pattern() {
    QImage image(140, 140, QImage::Format_RGB32);
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 140; ++x) image.setPixel(x, y, qRgb(x, y, (x * 7 + y * 3) % 256));
    return image;
}

std::vector<QRect> Changes(const QImage& frame, QImage& kept, const RowBands& rows, int zoom) {
    FrameChanges changes;
    const std::span<const QRect> changed = changes.take(frame, kept, rows, zoom);
    return {changed.begin(), changed.end()};
}

struct PixelsCase {
    const char* name;
    std::vector<QPoint> pixels;  // those the new frame changes
    RowBands rows;               // the rows the composition names
    int zoom;
    std::vector<QRect> expected;
};

RowBands Rows(std::initializer_list<RowBand> bands) {
    RowBands rows;
    for (const RowBand band : bands) rows.add(band);
    return rows;
}

std::vector<QPoint> Column(int x, int width, int top, int bottom) {
    std::vector<QPoint> pixels;
    for (int y = top; y < bottom; ++y)
        for (int i = 0; i < width; ++i) pixels.emplace_back(x + i, y);
    return pixels;
}

TEST(FrameChanges, TheRectanglesHoldWhatChangedAndNoMore) {
    const std::vector<PixelsCase> cases = {
        {"nothing changed in the rows named", {}, Rows({{20, 70}}), 1, {}},
        {"one pixel at the first column", {{0, 70}}, Rows({{60, 80}}), 1, {QRect(0, 70, 1, 1)}},
        {"one pixel at the last column", {{139, 3}}, Rows({{0, 10}}), 2, {QRect(139, 3, 1, 1)}},
        {"the first and the last column of a row", {{0, 5}, {139, 5}}, Rows({{5, 6}}), 1, {QRect(0, 5, 140, 1)}},
        {"a hand near twelve", Column(68, 4, 20, 70), Rows({{20, 70}}), 2, {QRect(68, 20, 4, 50)}},
        {"rows without a change inside a band", {{40, 30}, {41, 34}}, Rows({{25, 40}}), 1, {QRect(40, 30, 2, 5)}},
        {"the same columns changed far apart in one band",
         {{40, 10}, {41, 10}, {42, 10}, {43, 10}, {40, 130}, {41, 130}, {42, 130}, {43, 130}},
         Rows({{5, 135}}),
         1,
         {QRect(40, 10, 4, 1), QRect(40, 130, 4, 1)}},
        {"changes far apart in two bands",
         {{10, 10}, {120, 120}},
         Rows({{5, 15}, {115, 125}}),
         1,
         {QRect(10, 10, 1, 1), QRect(120, 120, 1, 1)}},
        {"changes in the last rows of the frame",
         {{70, 138}, {71, 139}},
         Rows({{130, 140}}),
         4,
         {QRect(70, 138, 2, 2)}},
    };
    for (const PixelsCase& c : cases) {
        QImage kept = Pattern(), frame = Pattern();
        for (const QPoint p : c.pixels) frame.setPixel(p, ~frame.pixel(p) | 0xff000000);
        EXPECT_EQ(Changes(frame, kept, c.rows, c.zoom), c.expected) << c.name;
        EXPECT_EQ(kept, frame) << c.name;
    }
}

// Two changed rows of `width` columns with `between` unchanged rows of the
// same columns between them: one rectangle while the unchanged pixels, each
// zoom x zoom on the screen, cost no more than one more rectangle, two past it.
TEST(FrameChanges, RowsApartGoInOneRectangleUpToTheCostOfAnother) {
    struct Apart {
        int width, zoom, between;
        std::size_t rectangles;
    };
    const int atZoom1 = kRectangleCostPixels / 64, atZoom2 = kRectangleCostPixels / (32 * 4);
    ASSERT_LT(atZoom1 + 4, 140) << "the cases need a taller frame";
    for (const Apart a : {Apart{64, 1, atZoom1, 1}, Apart{64, 1, atZoom1 + 1, 2}, Apart{32, 2, atZoom2, 1},
                          Apart{32, 2, atZoom2 + 1, 2}, Apart{32, 4, atZoom2 / 4, 1}, Apart{32, 4, atZoom2 / 4 + 1, 2}}) {
        QImage kept = Pattern(), frame = Pattern();
        const int top = 2, bottom = top + a.between + 1;
        for (int x = 50; x < 50 + a.width; ++x) {
            frame.setPixel(x, top, qRgb(0, 0, 0));
            frame.setPixel(x, bottom, qRgb(0, 0, 0));
        }
        const std::vector<QRect> changed = Changes(frame, kept, Rows({{0, 140}}), a.zoom);
        EXPECT_EQ(changed.size(), a.rectangles) << a.width << " wide, " << a.between << " between, zoom " << a.zoom;
        EXPECT_EQ(kept, frame);
    }
}

// A diagonal hand: one rectangle around it would send mostly pixels that did
// not change, and under a zoom each of them is several.
TEST(FrameChanges, ADiagonalGoesInSeveralRectanglesUnderAZoom) {
    QImage kept = Pattern(), frame = Pattern();
    for (int i = 0; i < 50; ++i)
        for (int w = 0; w < 3; ++w) frame.setPixel(20 + i + w, 20 + i, qRgb(0, 0, 0));
    const std::vector<QRect> changed = Changes(frame, kept, Rows({{20, 70}}), 2);
    int area = 0;
    for (const QRect& r : changed) area += r.width() * r.height();
    EXPECT_GT(changed.size(), 2u);
    EXPECT_LT(area, 52 * 50 / 4);
}

// Random strokes in random bands under each zoom: afterwards the kept frame
// is the new one, every pixel that changed lies in exactly one rectangle,
// and each rectangle's edges each hold a change.
TEST(FrameChanges, RandomStrokesAreCoveredOnceAndTightly) {
    std::mt19937 chance(22);
    QImage kept = Pattern();
    for (int round = 0; round < 400; ++round) {
        const int zoom = 1 + round % 4;
        const QImage before = kept;
        QImage frame = kept;
        RowBands rows;
        for (int strokes = static_cast<int>(chance() % 4); strokes > 0; --strokes) {
            const int x = static_cast<int>(chance() % 140), y = static_cast<int>(chance() % 140);
            const int dx = static_cast<int>(chance() % 5) - 2, length = 1 + static_cast<int>(chance() % 50);
            int bottom = y;
            for (int i = 0, px = x; i < length && y + i < 140 && px >= 0 && px < 140; ++i, px += dx, bottom = y + i)
                frame.setPixel(px, y + i, qRgb(static_cast<int>(chance() % 256), round % 256, 0));
            rows.add({y, bottom + 1});
        }
        const std::vector<QRect> changed = Changes(frame, kept, rows, zoom);
        ASSERT_EQ(kept, frame) << "round " << round;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 140; ++x) {
                int holding = 0;
                for (const QRect& r : changed) holding += r.contains(x, y) ? 1 : 0;
                ASSERT_LE(holding, 1) << x << "," << y << " round " << round;
                if (before.pixel(x, y) != frame.pixel(x, y)) {
                    ASSERT_EQ(holding, 1) << x << "," << y << " round " << round;
                }
            }
        for (const QRect& r : changed) {
            auto differsIn = [&](QRect line) {
                for (int y = line.top(); y <= line.bottom(); ++y)
                    for (int x = line.left(); x <= line.right(); ++x)
                        if (before.pixel(x, y) != frame.pixel(x, y)) return true;
                return false;
            };
            EXPECT_TRUE(differsIn(QRect(r.left(), r.top(), r.width(), 1))) << "round " << round;
            EXPECT_TRUE(differsIn(QRect(r.left(), r.bottom(), r.width(), 1))) << "round " << round;
            EXPECT_TRUE(differsIn(QRect(r.left(), r.top(), 1, r.height()))) << "round " << round;
            EXPECT_TRUE(differsIn(QRect(r.right(), r.top(), 1, r.height()))) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace brontal
