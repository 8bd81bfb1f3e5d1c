#pragma once
// Composes the 140 x 140 frame in the back buffer from the dial, the character
// figure, the texts and the three hands, then hands it to the window with the
// bands of rows that can differ from the frame it showed before.
// A running clock composes only the bands of rows that can differ from the
// frame before (FrameComposer): each step of the composition touches a row
// only through that row's own pixels, so a band composed on its own equals
// the same rows of the whole frame, byte for byte.
#include <array>
#include <optional>
#include <string>

#include "ClockState.h"
#include "EnginePorts.h"
#include "Geometry.h"

namespace brontal {

inline constexpr int kTimeTextTop = 28;
inline constexpr int kDateTextTop = 100;
inline constexpr int kSecondHandLength = 50;
inline constexpr int kMinuteHandLength = 50;
inline constexpr int kHourHandLength = 35;

// End of a hand at angle index a (degrees clockwise from 12) and length L:
// each table value times L, truncated toward zero.
Point HandEnd(const ClockState& state, int angleIndex, int length);

// Angle index of the hour hand: whole hours in 30-degree steps plus 10 degrees
// for every full 20 minutes.
int HourAngleIndex(int hour, int minute);

// The top-left corner of the character on the frame.
Point CharaOrigin(const ClockState& state);

// What one frame shows, worked out before anything is drawn, with the rows
// that each text and hand covers.
struct FrameLayout {
    struct Text {
        std::string text;
        Point at;
        RowBand rows;
        bool operator==(const Text&) const = default;
    };
    struct Hand {
        Colour colour;
        int width = 1;
        Point end;
        RowBand rows;
        bool operator==(const Hand&) const = default;
    };
    // What every row of the frame depends on: a change here changes the
    // whole frame.
    struct Scene {
        Point centre;
        std::int32_t chara = 0;
        bool charaInFront = false;
        bool timeShown = false;
        bool dateShown = false;
        bool operator==(const Scene&) const = default;
    };

    Scene scene;
    Text time;  // empty and covering no rows when not shown
    Text date;
    std::array<Hand, 3> hands;  // second, minute, hour
};

// Sets the text colour, background and weight of the frame (every frame sets
// them, texts shown or not) and lays the frame of the time out in that font.
FrameLayout LayOutFrame(const ClockState& state, Surface& back, TextFormats& formats, const LocalTime& time);

// Composes the rows of the laid-out frame in the back buffer.
void ComposeRows(const FrameLayout& frame, FrameSurfaces& surfaces, RowBand rows);

// The rows in which the second frame can differ from the first.
RowBands ChangedRows(const FrameLayout& was, const FrameLayout& is);

// Composes the whole frame and presents it.
void ComposeFrame(const ClockState& state, FrameSurfaces& surfaces, TextFormats& formats, const LocalTime& time);

// The frames of a running clock: each composes and presents only the rows
// that can differ from the frame before; the first one, and the first after
// composeWholeNext(), the whole frame.
class FrameComposer {
public:
    void ComposeFrame(const ClockState& state, FrameSurfaces& surfaces, TextFormats& formats, const LocalTime& time);
    // The window's picture was lost (a repaint the window system asked for):
    // the next frame is composed and presented whole.
    void composeWholeNext() { last_.reset(); }

private:
    std::optional<FrameLayout> last_;  // the frame that the back buffer and the window hold
};

}  // namespace brontal
