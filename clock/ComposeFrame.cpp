#include "ComposeFrame.h"

#include <cmath>

#include "Roster.h"

namespace brontal {
namespace {

constexpr Rect kWholeFrame{0, 0, kClientWidth, kClientHeight};

// AND of the mask, then OR of the sheet: clears the silhouette, then paints the
// figure into it. An index outside the roster (only a hand-edited settings
// file can give one) has no cell, so no figure is drawn.
void StampCharacter(const ClockState& state, FrameSurfaces& s) {
    const Character* chara = FindCharacter(state.Chara);
    if (chara == nullptr) return;
    const Rect cell{chara->cell.x, chara->cell.y, kCellSize.width, kCellSize.height};
    const Point at = CharaOrigin(state);
    s.back.andFrom(s.mask, cell, at);
    s.back.orFrom(s.sheet, cell, at);
}

void DrawCentredText(const ClockState& state, Surface& back, const std::string& text, int top) {
    const int width = back.textWidth(text);
    const int x = static_cast<int>(std::trunc(state.CentreX - width * 0.5));
    back.drawText({x, top}, text);
}

void DrawHand(const ClockState& state, Surface& back, Colour colour, int width, int angleIndex, int length) {
    back.setPen(colour, width);
    back.moveTo({state.CentreX, state.CentreY});
    back.lineTo(HandEnd(state, angleIndex, length));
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

Point CharaOrigin(const ClockState& state) {
    return {state.CentreX - kCellSize.width / 2, state.CentreY - kCellSize.height / 2};
}

void ComposeFrame(const ClockState& state, FrameSurfaces& s, TextFormats& formats, const LocalTime& time) {
    s.back.copyFrom(s.dial, kWholeFrame, {0, 0});
    if (!state.CharaInFront) StampCharacter(state, s);

    s.back.setTextColour(kOlive);
    s.back.setTextBackgroundTransparent();
    s.back.setFontBold();
    if (state.ShowDigital) DrawCentredText(state, s.back, formats.timeText(time), kTimeTextTop);
    if (state.ShowDate) DrawCentredText(state, s.back, formats.dateText(time), kDateTextTop);

    DrawHand(state, s.back, kNavy, 1, 6 * time.second, kSecondHandLength);
    DrawHand(state, s.back, kMaroon, 3, 6 * time.minute, kMinuteHandLength);
    DrawHand(state, s.back, kMaroon, 3, HourAngleIndex(time.hour, time.minute), kHourHandLength);

    if (state.CharaInFront) StampCharacter(state, s);
    s.window.present(s.back);
}

}  // namespace brontal
