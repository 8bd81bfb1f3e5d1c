#include "ComposeFrame.h"

#include <cmath>

#include "Roster.h"

namespace brontal {
namespace {

constexpr RowBand kAllRows{0, kClientHeight};

Point FigureOrigin(Point centre) { return {centre.x - kCellSize.width / 2, centre.y - kCellSize.height / 2}; }

// The part of a rectangle combination that lands in the rows; empty when none.
bool ClipToRows(Rect& from, Point& to, RowBand rows) {
    const RowBand lands = RowBand{to.y, to.y + from.height}.clippedTo(rows);
    if (lands.empty()) return false;
    from.y += lands.top - to.y;
    from.height = lands.height();
    to.y = lands.top;
    return true;
}

// AND of the mask, then OR of the sheet: clears the silhouette, then paints the
// figure into it. An index outside the roster (only a hand-edited settings
// file can give one) has no cell, so no figure is drawn.
void StampCharacter(const FrameLayout::Scene& scene, FrameSurfaces& s, RowBand rows) {
    const Character* chara = FindCharacter(scene.chara);
    if (chara == nullptr) return;
    Rect cell{chara->cell.x, chara->cell.y, kCellSize.width, kCellSize.height};
    Point at = FigureOrigin(scene.centre);
    if (!ClipToRows(cell, at, rows)) return;
    s.back.andFrom(s.mask, cell, at);
    s.back.orFrom(s.sheet, cell, at);
}

FrameLayout::Text PlaceCentredText(const ClockState& state, Surface& back, std::string text, int top) {
    const int width = back.textWidth(text);
    const Point at{static_cast<int>(std::trunc(state.CentreX - width * 0.5)), top};
    const RowBand rows = back.textRows(at, text);
    return {std::move(text), at, rows};
}

FrameLayout::Hand PlaceHand(const ClockState& state, Surface& back, Colour colour, int width, int angleIndex,
                            int length) {
    const Point end = HandEnd(state, angleIndex, length);
    return {colour, width, end, back.lineRows({state.CentreX, state.CentreY}, end, width)};
}

}  // namespace

Point HandEnd(const ClockState& state, int angleIndex, int length) {
    const double dx = std::trunc(static_cast<double>(state.SinTable[angleIndex]) * length);
    const double dy = std::trunc(static_cast<double>(state.CosTable[angleIndex]) * length);
    return {state.CentreX + static_cast<int>(dx), state.CentreY - static_cast<int>(dy)};
}

int HourAngleIndex(int hour, int minute) {
    const int h12 = hour > 11 ? hour - 12 : hour;
    return 30 * h12 + 10 * static_cast<int>(std::trunc(minute * 0.05));
}

Point CharaOrigin(const ClockState& state) { return FigureOrigin({state.CentreX, state.CentreY}); }

FrameLayout LayOutFrame(const ClockState& state, Surface& back, TextFormats& formats, const LocalTime& time) {
    back.setTextColour(kOlive);
    back.setTextBackgroundTransparent();
    back.setFontBold();
    FrameLayout f;
    f.scene = {{state.CentreX, state.CentreY},
               state.Chara,
               state.CharaInFront != 0,
               state.ShowDigital != 0,
               state.ShowDate != 0};
    if (f.scene.timeShown) f.time = PlaceCentredText(state, back, formats.timeText(time), kTimeTextTop);
    if (f.scene.dateShown) f.date = PlaceCentredText(state, back, formats.dateText(time), kDateTextTop);
    f.hands = {
        PlaceHand(state, back, kNavy, 1, 6 * time.second, kSecondHandLength),
        PlaceHand(state, back, kMaroon, 3, 6 * time.minute, kMinuteHandLength),
        PlaceHand(state, back, kMaroon, 3, HourAngleIndex(time.hour, time.minute), kHourHandLength),
    };
    return f;
}

// From the bottom up: the dial, the figure behind the hands, the texts, the
// hands (which cover the texts) and the figure in front of them. Whatever
// meets no row of the band is left out.
void ComposeRows(const FrameLayout& f, FrameSurfaces& s, RowBand rows) {
    rows = rows.clippedTo(kAllRows);
    if (rows.empty()) return;
    s.back.copyFrom(s.dial, {0, rows.top, kClientWidth, rows.height()}, {0, rows.top});
    if (!f.scene.charaInFront) StampCharacter(f.scene, s, rows);
    if (f.scene.timeShown && f.time.rows.meets(rows)) s.back.drawText(f.time.at, f.time.text, rows);
    if (f.scene.dateShown && f.date.rows.meets(rows)) s.back.drawText(f.date.at, f.date.text, rows);
    for (const FrameLayout::Hand& hand : f.hands) {
        if (!hand.rows.meets(rows)) continue;
        s.back.setPen(hand.colour, hand.width);
        s.back.moveTo(f.scene.centre);
        s.back.lineTo(hand.end, rows);
    }
    if (f.scene.charaInFront) StampCharacter(f.scene, s, rows);
}

// A text or hand that moved or changed changes the rows it covered and the
// rows it covers now; the rest of the frame is as it was.
RowBands ChangedRows(const FrameLayout& was, const FrameLayout& is) {
    if (was.scene != is.scene) return RowBands::Whole(kClientHeight);
    RowBands rows;
    auto changed = [&rows](const auto& before, const auto& now) {
        if (before == now) return;
        rows.add(before.rows);
        rows.add(now.rows);
    };
    changed(was.time, is.time);
    changed(was.date, is.date);
    for (std::size_t i = 0; i < is.hands.size(); ++i) changed(was.hands[i], is.hands[i]);
    return rows.clippedTo(kClientHeight);
}

void ComposeFrame(const ClockState& state, FrameSurfaces& s, TextFormats& formats, const LocalTime& time) {
    ComposeRows(LayOutFrame(state, s.back, formats, time), s, kAllRows);
    s.window.present(s.back, RowBands::Whole(kClientHeight));
}

void FrameComposer::ComposeFrame(const ClockState& state, FrameSurfaces& s, TextFormats& formats,
                                 const LocalTime& time) {
    FrameLayout next = LayOutFrame(state, s.back, formats, time);
    const RowBands rows = last_ ? ChangedRows(*last_, next) : RowBands::Whole(kClientHeight);
    // Until the frame is presented, the back buffer and the window hold
    // neither this frame nor the last one whole.
    last_.reset();
    for (const RowBand band : rows) ComposeRows(next, s, band);
    s.window.present(s.back, rows);
    last_ = std::move(next);
}

}  // namespace brontal
