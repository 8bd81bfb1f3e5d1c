#include "ClockEngine.h"

#include <algorithm>

#include "ClockError.h"
#include "RandomPick.h"
#include "Roster.h"
#include "Screens.h"
#include "SoundErrorText.h"

namespace brontal {
namespace {

constexpr const char* kMissingFileReason = "檔案不存在";

bool SameSecond(const LocalTime& a, const LocalTime& b) {
    // Seconds come first because they differ most often; the date is compared too, so the same
    // time on another day counts as new.
    return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day && a.month == b.month &&
           a.year == b.year;
}

std::int64_t WallMilliseconds(const LocalTime& time) { return SecondsOf(time) * 1000 + time.millisecond; }

}  // namespace

void ClockEngine::Tick() {
    const LocalTime t = ports_.clock.now();
    std::exception_ptr charaFailure;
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
    const DueSounds due = schedule_.advance(state_, SecondsOf(time), time.utcOffset);
    // A skip is spent once its day's moment has passed, rung or not.
    if (const auto skipped = SkippedDay(state_.AlarmSkip); skipped && AlarmMomentOn(state_, *skipped) <= SecondsOf(time))
        state_.AlarmSkip.clear();
    const std::int64_t nowMs = WallMilliseconds(time);
    if (ring_) {
        // A clock set back during the ring counts the ring from there.
        ring_->startedMs = std::min(ring_->startedMs, nowMs);
        const int minutes = state_.AlarmRingMinutes;
        if (nowMs - ring_->startedMs >= std::int64_t{minutes} * 60000) {
            EndRing();
            ports_.notices.unanswered(state_.AlarmHour, state_.AlarmMinute, minutes);
        }
    }
    switch (due.alarm) {
    case AlarmDue::Ring: RingAlarm(due.snoozed ? RingKind::Snooze : RingKind::Alarm, nowMs); return;
    case AlarmDue::Missed: ports_.notices.missed(state_.AlarmHour, state_.AlarmMinute); break;
    case AlarmDue::None: break;
    }
    // A ringing alarm is not cut off by the hour.
    if (due.chime && !ring_ && !IsQuietHour(state_, time.hour)) {
        ports_.doNotDisturb.ask([this, hour = SecondsOf(time) / 3600](bool quiet) {
            // The answer may come a little later: a chime is for its own hour,
            // and never over a ring that began meanwhile.
            if (!quiet && !ring_ && SecondsOf(ports_.clock.now()) / 3600 == hour) Chime();
        });
    }
}

bool IsQuietHour(const ClockState& state, int hour) {
    const int from = state.QuietFrom, to = state.QuietTo;
    if (from == to) return false;
    return from < to ? hour >= from && hour < to : hour >= from || hour < to;
}

void ClockEngine::Chime() {
    if (!ports_.files.isRegularFile(state_.ChimeFile)) return;
    try {
        ports_.player.setFileName(state_.ChimeFile);
        ports_.player.open();
        ports_.player.play();
    } catch (const AudioDeviceError& error) {
        throw PlayerError(SoundErrorText(SoundUse::ChimeDevice, state_.ChimeFile, error.what()));
    } catch (const PlayerError& error) {
        throw PlayerError(SoundErrorText(SoundUse::Chime, state_.ChimeFile, error.what()));
    }
}

void ClockEngine::RingAlarm(RingKind kind, std::int64_t nowMs) {
    const bool wasRinging = ring_.has_value();
    ring_ = Ring{kind, nowMs};
    ports_.notices.ringing(state_.AlarmHour, state_.AlarmMinute, kind);
    if (!wasRinging) ports_.ringing.ringStarted();
    PlayAlarmSound();
}

// The alarm always sounds while the device plays: with its own file where
// that plays, else with the clock's own sound, and the file's error is shown
// all the same. An empty file name is the clock's own sound by choice.
void ClockEngine::PlayAlarmSound() {
    const PlayStyle style{.repeat = true, .volumePercent = state_.AlarmVolume, .fadeInSeconds = state_.AlarmFadeSeconds};
    std::string fileError;
    if (!state_.AlarmFile.empty()) {
        if (!ports_.files.isRegularFile(state_.AlarmFile)) {
            fileError = kMissingFileReason;
        } else {
            try {
                ports_.player.setFileName(state_.AlarmFile);
                ports_.player.open();
                ports_.player.play(style);
                return;
            } catch (const AudioDeviceError& error) {
                throw PlayerError(SoundErrorText(SoundUse::AlarmDevice, {}, error.what()));
            } catch (const PlayerError& error) {
                fileError = error.what();
            }
        }
    }
    try {
        ports_.player.openAlarmTone();
        ports_.player.play(style);
    } catch (const AudioDeviceError& error) {
        throw PlayerError(SoundErrorText(SoundUse::AlarmDevice, {}, error.what()));
    } catch (const PlayerError& error) {
        if (!fileError.empty()) throw PlayerError(SoundErrorText(SoundUse::Alarm, state_.AlarmFile, fileError));
        throw PlayerError(SoundErrorText(SoundUse::AlarmTone, {}, error.what()));
    }
    if (!fileError.empty()) throw PlayerError(SoundErrorText(SoundUse::AlarmInstead, state_.AlarmFile, fileError));
}

void ClockEngine::EndRing() {
    ring_.reset();
    if (ports_.player.isPlaying()) ports_.player.stop();
    ports_.ringing.ringEnded();
}

bool ClockEngine::ClickStopsSound() {
    if (ring_) return WallMilliseconds(ports_.clock.now()) - ring_->startedMs >= 1000;
    return ports_.player.isPlaying();
}

void ClockEngine::StopSound() {
    if (!ring_) {
        if (ports_.player.isPlaying()) ports_.player.stop();
        return;
    }
    EndRing();
    ports_.notices.stopped();
}

void ClockEngine::Snooze(std::optional<int> minutes) {
    if (ring_) schedule_.snoozeUntil(SecondsOf(ports_.clock.now()) + WallSeconds{minutes.value_or(state_.SnoozeMinutes)} * 60);
    StopSound();
}

void ClockEngine::AlarmSwitchedOff() {
    schedule_.cancelSnooze();
    if (ring_) StopSound();
}

namespace {

ClockEngine::NextRing RingAt(WallSeconds moment, WallSeconds now, RingKind kind) {
    ClockEngine::NextRing next;
    next.at = CivilFromDays(moment / kDaySeconds);
    next.at.hour = static_cast<std::uint16_t>(moment % kDaySeconds / 3600);
    next.at.minute = static_cast<std::uint16_t>(moment % 3600 / 60);
    next.kind = kind;
    next.minutesAway = static_cast<int>((moment - now + 59) / 60);
    return next;
}

}  // namespace

// The daily moments after now, from today's on: a week and a day of them,
// since today's may have passed already.
std::optional<ClockEngine::NextRing> ClockEngine::NextDailyRing() {
    if (!state_.AlarmOn || state_.AlarmHour > 23 || state_.AlarmMinute > 59) return std::nullopt;
    const WallSeconds now = SecondsOf(ports_.clock.now());
    const auto skipped = SkippedDay(state_.AlarmSkip);
    for (WallSeconds day = now / kDaySeconds; day <= now / kDaySeconds + 7; ++day) {
        const WallSeconds moment = AlarmMomentOn(state_, day);
        if (moment <= now || (state_.AlarmDays >> WeekdayFromMonday(day) & 1) == 0) continue;
        NextRing next = RingAt(moment, now, RingKind::Alarm);
        next.skipped = skipped == day;
        return next;
    }
    return std::nullopt;
}

std::optional<ClockEngine::NextRing> ClockEngine::NextSoundingRing() {
    if (!state_.AlarmOn) return std::nullopt;
    const WallSeconds now = SecondsOf(ports_.clock.now());
    std::optional<WallSeconds> moment;
    RingKind kind = RingKind::Alarm;
    if (state_.AlarmHour <= 23 && state_.AlarmMinute <= 59) {
        for (WallSeconds day = now / kDaySeconds; day <= now / kDaySeconds + 8 && !moment; ++day)
            if (AlarmMomentOn(state_, day) > now && AlarmRingsOn(state_, day)) moment = AlarmMomentOn(state_, day);
    }
    if (const auto snoozed = schedule_.snoozedUntil(); snoozed && *snoozed > now && (!moment || *snoozed < *moment)) {
        moment = snoozed;
        kind = RingKind::Snooze;
    }
    if (!moment) return std::nullopt;
    return RingAt(*moment, now, kind);
}

void ClockEngine::ToggleSkip() {
    const auto next = NextDailyRing();
    if (!next || next->skipped) {
        state_.AlarmSkip.clear();
        return;
    }
    state_.AlarmSkip = DateText(DaysFromCivil(next->at.year, next->at.month, next->at.day));
}

void ClockEngine::Repaint() {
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

void ClockEngine::ToggleFloating() {
    state_.Floating ^= 1;
    ports_.ticks.setChecked(MenuItem::Floating, state_.Floating != 0);
    if (!state_.Floating) return;
    Point p = ports_.window.position();
    const Rect screen = ScreenOfWindow(ports_.window.screens(), p, windowSize_);
    const int w = windowSize_.width;
    const int h = windowSize_.height;
    if (p.x < screen.x) p.x = screen.x + 5;
    if (p.x > screen.x + screen.width - w) p.x = screen.x + screen.width - w - 5;
    if (p.y < screen.y) p.y = screen.y + 5;
    if (p.y > screen.y + screen.height - h) p.y = screen.y + screen.height - h - 7;
    ports_.window.moveTo(p);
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
