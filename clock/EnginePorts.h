#pragma once
// Everything the engine needs of the platform, in one place: the interfaces
// (ports) through which ClockEngine reaches the wall clock, the timer, the
// window's place, the sound player, the alarm's notices and the watches of
// its ring, the menu's check marks, the file system, the character-number
// file, chance, the locale's texts, the drawing surfaces and the window the
// frames go to. The program implements them over Qt, SDL and POSIX, the
// tests with plain fakes that record what they were asked.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "Geometry.h"
#include "RowBands.h"

namespace brontal {

// --- The wall clock ---------------------------------------------------------

// The local wall-clock time as the clock decodes it.
struct LocalTime {
    int year = 2000;
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int weekday = 6;  // 0 = Sunday
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;
    // Seconds east of UTC in force at this time: a change of it between two
    // ticks is a change to or from summer time, not time that passed.
    std::int32_t utcOffset = 0;
    bool operator==(const LocalTime&) const = default;
};

// Source of the local time of day; the real one reads the system clock.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual LocalTime now() = 0;
};

// A one-shot timer on the user-interface thread that goes on firing inside
// modal loops. The heartbeat arms it for the next tick, and the player for
// giving the audio device back once a sound has played out.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // Calls callback once, on the user-interface thread, about milliseconds
    // (>= 0) from now. A start while one is pending replaces it. The callback
    // may call startOnce() or stop() itself.
    virtual void startOnce(int milliseconds, std::function<void()> callback) = 0;
    // Drops a pending callback, if any; the callback is not called.
    virtual void stop() = 0;
};

// --- The window's place -----------------------------------------------------

// Where the clock window stands and which screens there are.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;
    virtual Point position() = 0;            // top-left corner, screen pixels
    virtual void moveTo(Point topLeft) = 0;  // sets left and top at once
    virtual Size primaryScreenSize() = 0;    // whole screen, read afresh each call
    // The rectangle of every screen (whole screens, task bars included) in
    // the one coordinate space of the desktop, the primary screen first; read
    // afresh each call and valid until the next one.
    virtual std::span<const Rect> screens() = 0;
};

// --- Sound ------------------------------------------------------------------

// How an open sound is played: once at full volume (the chime), once at a
// volume (the dialog's preview), or repeated without a gap until stopped, at
// a volume and faded in (the alarm).
struct PlayStyle {
    bool repeat = false;
    int volumePercent = 100;  // 1..100: the samples scaled to that share of their amplitude
    int fadeInSeconds = 0;    // 0..60: rises from -40 dB to the volume, linear in dB
    bool operator==(const PlayStyle&) const = default;
};

// The one wave-audio player. open() and openAlarmTone() throw PlayerError
// with a readable text, AudioDeviceError when it is the audio device (or
// SDL's audio) that cannot be had rather than the sound.
class Player {
public:
    virtual ~Player() = default;
    virtual void setFileName(const std::string& path) = 0;
    virtual void open() = 0;  // closes a device that is open, then loads the file
    // As open(), with the clock's own alarm sound in place of a file.
    virtual void openAlarmTone() = 0;
    // Returns at once; a sound that cannot play stays silent, unraised.
    virtual void play(const PlayStyle& style) = 0;
    void play() { play(PlayStyle{}); }
    virtual void close() = 0;  // errors ignored
    // Whether a sound that play() started is still to be heard.
    virtual bool isPlaying() = 0;
    // Silences the sound at once; play() then starts nothing until the next open.
    virtual void stop() = 0;
};

// --- The desktop's notifications ---------------------------------------------

// Whether a ring is the alarm at its own time or a snooze of it.
enum class RingKind : std::uint8_t { Alarm, Snooze };

// Notifications of the alarm on the desktop. Every call returns at once: a
// notification that cannot be shown costs the clock nothing but one line on
// the standard error output, and the alarm rings all the same.
class AlarmNotices {
public:
    virtual ~AlarmNotices() = default;
    // The alarm of hour:minute rings, at its time or snoozed; the
    // notification offers stop and snooze, and stays until the ring ends.
    virtual void ringing(int hour, int minute, RingKind kind) = 0;
    // The alarm of hour:minute was passed over too long ago to ring, and did not.
    virtual void missed(int hour, int minute) = 0;
    // The alarm of hour:minute rang for `minutes` minutes and nobody answered:
    // its notification is replaced by one that says so.
    virtual void unanswered(int hour, int minute, int minutes) = 0;
    // The ringing alarm was stopped or snoozed: its notification goes.
    virtual void stopped() = 0;
};

// What happens around the clock while the alarm rings: the window comes
// above the others and rings visibly, the screen and the machine stay
// awake. Both calls return at once.
class RingingWatch {
public:
    virtual ~RingingWatch() = default;
    virtual void ringStarted() = 0;
    // The ring was stopped, snoozed, switched off or rang its time out.
    virtual void ringEnded() = 0;
};

// Whether the desktop asks for quiet ("do not disturb"), which silences the
// chime, never the alarm. Asked only when a chime is due, so that an idle
// clock asks nothing. The answer comes on the user-interface thread, at
// once or a little later, and always comes: as "not quiet" when the desktop
// cannot tell.
class DoNotDisturb {
public:
    virtual ~DoNotDisturb() = default;
    virtual void ask(std::function<void(bool quiet)> answer) = 0;
};

// --- The menu's check marks -------------------------------------------------

// The items of the clock's context menu, by what each does (the window's
// menu table names each by its component too): the top level, the
// characters by their names, the two that the menu shows at its top while a
// sound plays, the one that skips the alarm's next ring while the alarm is
// on, and the desktop submenu's.
// clang-format off
enum class MenuItem : std::uint8_t {
    Characters, CharaInFront, StayOnTop, StayAtBottom,
    Aurisel, Brenvia, Calyndra, Dovessa, Elmarin, Faylith, Gwenora,
    Hestrel, Ilvane, Jorelle, Kestria, Mavrelle, Lunavel,
    ShowDigital, Floating, ShowDate, AlarmSettings, RandomChara, Separator1, Separator2, Close,
    StopSound, Snooze, SkipNext,
    Desktop, ClickThrough, Taskbar, Sticky, Opacity, QuietHours, Autostart,
};
// clang-format on

// The check marks of the menu; the window's real menu implements it.
class MenuTicks {
public:
    virtual ~MenuTicks() = default;
    virtual void setChecked(MenuItem item, bool checked) = 0;
};

// --- Files --------------------------------------------------------------------

// Tells whether a path names an existing regular file (a folder does not count).
class FileProbe {
public:
    virtual ~FileProbe() = default;
    virtual bool isRegularFile(const std::string& path) = 0;
};

// The character-number file that a companion program reads: key "No" of
// section "Quivenly". write() throws WriteError when the file cannot be written.
class CharaFile {
public:
    virtual ~CharaFile() = default;
    virtual void write(std::int32_t index) = 0;
};

// --- Chance -------------------------------------------------------------------

// The program's one pseudo-random generator.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number from 0 to count - 1, each equally likely.
    virtual std::uint32_t below(std::uint32_t count) = 0;
};

// --- Texts --------------------------------------------------------------------

// The locale's long time format (hours, minutes, seconds) and short date format.
class TextFormats {
public:
    virtual ~TextFormats() = default;
    virtual std::string timeText(const LocalTime& time) = 0;
    virtual std::string dateText(const LocalTime& time) = 0;
};

// --- Drawing ------------------------------------------------------------------

// The drawing layer the frame is composed on. Every operation acts on full
// 8-bit red, green and blue values; the copy, AND and OR combinations are exact
// bitwise operations. Nothing here knows which toolkit draws.
//
// A frame can be composed in bands of rows, each on its own: the lines and
// texts take the band they may draw in, and change there exactly the pixels
// that drawing them whole would change, and nothing outside it.
class Surface {
public:
    virtual ~Surface() = default;

    // Rectangle combinations with this surface as the target.
    virtual void copyFrom(const Surface& source, Rect from, Point to) = 0;
    virtual void andFrom(const Surface& source, Rect from, Point to) = 0;
    virtual void orFrom(const Surface& source, Rect from, Point to) = 0;

    // Lines: solid pen, plain copy of its colour.
    virtual void setPen(Colour colour, int width) = 0;
    virtual void moveTo(Point point) = 0;
    // Draws from the current position to the point, within the rows only; the
    // point becomes the current position.
    virtual void lineTo(Point point, RowBand rows) = 0;
    // The rows that a line of that width between the two points changes.
    virtual RowBand lineRows(Point from, Point to, int width) = 0;

    // Text: UTF-8, top-left corner of the line box at the point.
    virtual void setTextColour(Colour colour) = 0;
    virtual void setTextBackgroundTransparent() = 0;
    virtual void setFontBold() = 0;
    virtual int textWidth(const std::string& text) = 0;
    // The rows that drawing the text at the point in the current font changes:
    // its ink and the smoothing around it, and its line box unless the
    // background is transparent.
    virtual RowBand textRows(Point point, const std::string& text) = 0;
    // Draws the text at the point, within the rows only.
    virtual void drawText(Point point, const std::string& text, RowBand rows) = 0;
};

// The clock window as the destination of the frames: each finished frame
// (the back buffer, 140 x 140) is shown at once, never half drawn.
class FrameWindow {
public:
    virtual ~FrameWindow() = default;
    // Shows the frame. Only the rows given can differ from the frame
    // presented before, so only they need copying: all of them for the first
    // frame, none when nothing moved.
    virtual void present(const Surface& frame, const RowBands& rows) = 0;
};

// The picture holders of the clock window and the window itself.
struct FrameSurfaces {
    const Surface& sheet;  // Image1, 256 x 112
    const Surface& mask;   // Image2, 256 x 112
    const Surface& dial;   // Image3, 140 x 140
    Surface& back;         // Image4, 140 x 140
    FrameWindow& window;   // the client area
};

// --- All of them --------------------------------------------------------------

struct EnginePorts {
    WallClock& clock;
    WindowPlacement& window;
    Player& player;
    AlarmNotices& notices;
    RingingWatch& ringing;
    DoNotDisturb& doNotDisturb;
    MenuTicks& ticks;
    FileProbe& files;
    CharaFile& charaFile;
    RandomSource& random;
    TextFormats& formats;
    FrameSurfaces& surfaces;
};

}  // namespace brontal
