#pragma once
// The clock's behaviour over its state: the tick with the hourly character
// change, chime and alarm, the stop and snooze of a sound, the repaint
// notice, the character selection and the floating motion. It reaches the
// platform only through the ports in EnginePorts.h, so every operation runs
// against plain fakes.
#include <exception>
#include <optional>

#include "ClockState.h"
#include "ComposeFrame.h"
#include "EnginePorts.h"
#include "SoundSchedule.h"

namespace brontal {

// Whether the chime of that hour (0..23) falls in the quiet hours.
bool IsQuietHour(const ClockState& state, int hour);

class ClockEngine {
public:
    ClockEngine(ClockState& state, EnginePorts ports) : state_(state), ports_(ports) {}

    ClockState& state() { return state_; }

    // The window's size in screen pixels, which the floating bounds and the
    // rescue keep on the screen: the frame's size unless the window is zoomed.
    void setWindowSize(Size size) { windowSize_ = size; }

    // The tick, which the heartbeat runs once a second and every 50 ms while
    // floating (Heartbeat.h). Throws the player's error (ending the tick
    // there) and a first failure to write the character-number file (after
    // the rest of the tick has run). The chime and the alarm sound when their
    // moment has passed since the previous tick (see SoundSchedule.h); an
    // alarm whose file is missing or cannot be played rings with the clock's
    // own sound. A chime in the quiet hours, or while the desktop asks for
    // quiet, passes in silence.
    void Tick();
    // The window system asked for a repaint: the next tick draws the whole
    // frame again.
    void Repaint();

    // Whether a sound plays (the chime, or the alarm's sound).
    bool SoundPlaying() { return ports_.player.isPlaying(); }
    // Whether the alarm rings: from its moment (or its snooze's) until it is
    // stopped, snoozed, switched off or has rung AlarmRingMinutes, its sound
    // repeating the whole time.
    bool Ringing() const { return ring_.has_value(); }
    // Whether a click on the clock stops what sounds now: a chime that plays,
    // or a ring past its first second, so that a click meant for something
    // else as the ring begins does not silence it.
    bool ClickStopsSound();
    // Silences whatever plays; a ringing alarm is stopped for today.
    void StopSound();
    // Stops the ringing alarm and rings it again `minutes` from now (the
    // setting's length when none is given); with no alarm ringing, only
    // stops the sound.
    void Snooze(std::optional<int> minutes = std::nullopt);
    // The alarm was switched off: a ringing or snoozed alarm is done with.
    void AlarmSwitchedOff();

    // The alarm's next daily moment on one of its days, from now: its date
    // and time, whether the user chose to skip it, and how far off it is.
    // None while the alarm is off or no day is chosen.
    struct NextRing {
        LocalTime at;  // date, weekday, hour and minute
        RingKind kind = RingKind::Alarm;
        bool skipped = false;
        int minutesAway = 0;  // rounded up
    };
    std::optional<NextRing> NextDailyRing();
    // The next ring that will sound: a snooze that waits, or the next daily
    // ring that is not skipped, whichever comes first.
    std::optional<NextRing> NextSoundingRing();
    // Skips the next daily ring, or takes the skip back when it is skipped.
    void ToggleSkip();

    // Publishes Chara to the character-number file and ticks its menu item.
    // A failed write leaves the ticks as they were and throws, but only the
    // first of a run of failures: until a write succeeds again the later ones
    // pass in silence, so a lasting failure shows one error box, not one a second.
    void SelectChara();
    // The same, returning the error to report instead of throwing it, so a
    // caller can finish its own steps first.
    std::exception_ptr TrySelectChara();
    // A character item of the menu was chosen.
    void ChooseCharacter(MenuItem item);

    // Floating mode on or off; switching on brings the window onto its
    // screen (the one that holds its centre, else the primary one) and draws
    // new directions.
    void ToggleFloating();
    // One step of the floating motion, bouncing off the edges of that screen.
    void FloatStep();

    // A window whose centre lies on no screen cannot be reached: it goes to
    // the nearest place where it lies wholly on the screen nearest to it.
    // Any other place is kept. Run at start and when the screens change,
    // never after a move of the user's.
    void BringOntoScreen();

private:
    void SoundDue(const LocalTime& time);
    void Chime();
    void RingAlarm(RingKind kind, std::int64_t nowMs);
    void EndRing();
    void PlayAlarmSound();

    struct Ring {
        RingKind kind;
        std::int64_t startedMs;  // wall milliseconds, SecondsOf() x 1000
    };

    ClockState& state_;
    EnginePorts ports_;
    FrameComposer frames_;
    SoundSchedule schedule_;
    std::optional<LocalTime> lastTick_;
    std::optional<Ring> ring_;
    bool charaFailureReported_ = false;
    Size windowSize_{kClientWidth, kClientHeight};
};

}  // namespace brontal
