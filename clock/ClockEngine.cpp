/*
 * Runs the clock's tick and the user actions that change the same state. A tick reads the time
 * once, redraws when the second differs from the one shown, passes a new wall-clock second to the
 * schedule for alarm and chime, then moves a floating window. A failed character write is held
 * back until the rest has run, while a player error ends the tick at once. The ringing flag ties
 * alarm, chime, stop and snooze together.
 */
#include "ClockEngine.h"

#include "ClockError.h"
#include "RandomPick.h"
#include "Roster.h"
#include "Screens.h"
#include "SoundErrorText.h"

namespace brontal {
namespace {

bool SameSecond(const LocalTime& a, const LocalTime& b) {
    // Seconds come first because they differ most often; the date is compared too, so the same
    // time on another day counts as new.
    return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day && a.month == b.month &&
           a.year == b.year;
}

}  // namespace

void ClockEngine::Timer1Timer() {
    const LocalTime t = ports_.clock.now();
    std::exception_ptr charaFailure;
    // Floating ticks come several times a second; only one whose second differs from the shown one
    // composes a frame.
    const bool drawn = t.second != state_.ShownSecond;
    if (drawn) {
        state_.ShownSecond = t.second;
        const bool topOfHour = t.minute == 0 && t.second == 0;
        if (state_.RandomChara && topOfHour) state_.Chara = RandomPick(state_.Chara, ports_.random);
        charaFailure = TrySelectChara();
    }
    try {
        if (drawn) frames_.ComposeFrame(state_, ports_.surfaces, ports_.formats, t);
        // Nothing can have passed while the wall clock shows the same second.
        if (!lastTick_ || !SameSecond(t, *lastTick_)) {
            // Stored before the sounds run, so a player error is not repeated by the next tick
            // within the same second.
            lastTick_ = t;
            SoundDue(t);
        }
    } catch (...) {
        // The player's error ends the tick here; a write failure of the
        // same tick is then still unreported and comes up next second.
        if (charaFailure) charaFailureReported_ = false;
        throw;
    }
    if (state_.Floating) FloatStep();
    if (charaFailure) std::rethrow_exception(charaFailure);
}

// Checked on every tick of a new wall-clock second, drawn or not: a clock set
// on by whole minutes shows the same second but has passed moments all the same.
void ClockEngine::SoundDue(const LocalTime& time) {
    const DueSounds due = schedule_.advance(state_, SecondsOf(time));
    switch (due.alarm) {
    case AlarmDue::Ring: RingAlarm(); return;  // only the alarm is heard
    case AlarmDue::Missed: ports_.notices.missed(state_.AlarmHour, state_.AlarmMinute); break;
    case AlarmDue::None: break;
    }
    // The alarm's sound is not cut off by the hour.
    if (due.chime && !(alarmRinging_ && ports_.player.isPlaying())) Chime();
}

void ClockEngine::Chime() {
    if (!ports_.files.isRegularFile(state_.ChimeFile)) return;
    // Reached with the flag set only when the alarm's own sound has ended. The chime takes over
    // the player, so a later snooze must not bring that alarm back. A missing chime file returns
    // above and leaves the alarm ringing.
    alarmRinging_ = false;
    try {
        ports_.player.setFileName(state_.ChimeFile);
        ports_.player.open();
        ports_.player.play();
    } catch (const PlayerError& error) {
        throw PlayerError(SoundErrorText(SoundUse::Chime, state_.ChimeFile, error.what()));
    }
}

// The alarm always sounds: with its own file where that plays, else with the
// clock's own sound, and the file's error is shown all the same.
void ClockEngine::RingAlarm() {
    // Set before the player is touched, so an alarm that fails to sound can still be stopped or
    // snoozed.
    alarmRinging_ = true;
    ports_.notices.ringing(state_.AlarmHour, state_.AlarmMinute);
    std::string fileError;
    if (ports_.files.isRegularFile(state_.AlarmFile)) {
        try {
            ports_.player.setFileName(state_.AlarmFile);
            ports_.player.open();
            ports_.player.play();
            return;
        } catch (const PlayerError& error) {
            fileError = error.what();
        }
    }
    try {
        ports_.player.openAlarmTone();
        ports_.player.play();
    } catch (const PlayerError& error) {
        // When both sounds fail, the error of the user's file is the one reported.
        if (!fileError.empty()) throw PlayerError(SoundErrorText(SoundUse::Alarm, state_.AlarmFile, fileError));
        throw PlayerError(SoundErrorText(SoundUse::AlarmTone, {}, error.what()));
    }
    // The clock's own sound is already playing here; the throw only reports the file.
    if (!fileError.empty()) throw PlayerError(SoundErrorText(SoundUse::AlarmInstead, state_.AlarmFile, fileError));
}

void ClockEngine::StopSound() {
    if (ports_.player.isPlaying()) ports_.player.stop();
    if (!alarmRinging_) return;
    alarmRinging_ = false;
    ports_.notices.stopped();
}

void ClockEngine::Snooze() {
    // Must come before StopSound, which clears the flag tested here.
    if (alarmRinging_) schedule_.snoozeUntil(SecondsOf(ports_.clock.now()) + kSnoozeSeconds);
    StopSound();
}

void ClockEngine::AlarmSwitchedOff() {
    schedule_.cancelSnooze();
    // A chime that is playing goes on, since only a ringing alarm is silenced.
    if (alarmRinging_) StopSound();
}

void ClockEngine::FormPaint() {
    // Makes the shown second differ from the current one: 30 becomes 35, and 58 becomes 63, which
    // no clock second equals.
    state_.ShownSecond = static_cast<std::uint16_t>(state_.ShownSecond + 5);
    frames_.composeWholeNext();
}

std::exception_ptr ClockEngine::TrySelectChara() {
    try {
        // Written before the menu is touched, so a failure leaves the old ticks standing.
        ports_.charaFile.write(state_.Chara);
    } catch (const WriteError&) {
        // Null also stands for a repeated failure, so callers cannot take it as proof of a write.
        if (charaFailureReported_) return nullptr;
        charaFailureReported_ = true;
        return std::current_exception();
    }
    charaFailureReported_ = false;
    for (const auto& c : kRoster) ports_.ticks.setChecked(c.item, false);
    if (const Character* current = FindCharacter(state_.Chara)) ports_.ticks.setChecked(current->item, true);
    return nullptr;
}

void ClockEngine::SelectChara() {
    if (auto failure = TrySelectChara()) std::rethrow_exception(failure);
}

void ClockEngine::ChooseCharacter(MenuItem item) {
    const Character* chosen = CharacterOfItem(item);
    if (chosen == nullptr) return;
    // Stays chosen even if the write fails; the next drawn tick tries the write again.
    state_.Chara = chosen->index;
    SelectChara();
}

void ClockEngine::K19Click() {
    state_.Floating ^= 1;
    ports_.ticks.setChecked(MenuItem::K19, state_.Floating != 0);
    if (!state_.Floating) return;
    Point p = ports_.window.position();
    const Rect screen = ScreenOfWindow(ports_.window.screens(), p, windowSize_);
    const int w = windowSize_.width;
    const int h = windowSize_.height;
    if (p.x < screen.x) p.x = screen.x + 5;
    // A window flush with the edge is kept. On a screen 1920 wide at x 0 with a window 140 wide,
    // the limit is 1780, so 1800 becomes 1775.
    if (p.x > screen.x + screen.width - w) p.x = screen.x + screen.width - w - 5;
    if (p.y < screen.y) p.y = screen.y + 5;
    if (p.y > screen.y + screen.height - h) p.y = screen.y + screen.height - h - 7;
    ports_.window.moveTo(p);
    // Each direction is 1 or -1, never 0, so the motion is always diagonal.
    state_.DriftX = ports_.random.below(2) == 1 ? 1 : -1;
    state_.DriftY = ports_.random.below(2) == 1 ? 1 : -1;
}

void ClockEngine::FloatStep() {
    Point p = ports_.window.position();
    const Rect screen = ScreenOfWindow(ports_.window.screens(), p, windowSize_);
    const int w = windowSize_.width;
    const int h = windowSize_.height;
    // At the top edge y 0 with drift -1, the drift turns to 1 and y becomes 1; the step added
    // below then gives 2.
    if (p.y + state_.DriftY < screen.y) {
        state_.DriftY = -state_.DriftY;
        p.y = screen.y + 1;
    }
    if (p.y + state_.DriftY > screen.y + screen.height - h) {
        state_.DriftY = -state_.DriftY;
        p.y = screen.y + screen.height - h - 1;
    }
    if (p.x + state_.DriftX < screen.x) {
        state_.DriftX = -state_.DriftX;
        p.x = screen.x + 1;
    }
    if (p.x + state_.DriftX > screen.x + screen.width - w) {
        state_.DriftX = -state_.DriftX;
        p.x = screen.x + screen.width - w - 1;
    }
    p.y += state_.DriftY;
    p.x += state_.DriftX;
    ports_.window.moveTo(p);
}

void ClockEngine::BringOntoScreen() {
    // An empty result means the window stays where it is.
    if (const auto place = RescuedPlace(ports_.window.screens(), ports_.window.position(), windowSize_))
        ports_.window.moveTo(*place);
}

}  // namespace brontal
