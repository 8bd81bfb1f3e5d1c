#include "SoundSchedule.h"

namespace brontal {
namespace {

constexpr WallSeconds kDay = 86400;
constexpr WallSeconds kHour = 3600;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
WallSeconds DaysFromCivil(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<WallSeconds>(era) * 146097 + dayOfEra - 719468;
}

WallSeconds FloorTo(WallSeconds value, WallSeconds unit) {
    const WallSeconds rest = value % unit;
    return value - (rest < 0 ? rest + unit : rest);
}

}  // namespace

WallSeconds SecondsOf(const LocalTime& time) {
    return DaysFromCivil(time.year, time.month, time.day) * kDay + time.hour * kHour + time.minute * 60 + time.second;
}

DueSounds SoundSchedule::advance(const ClockState& state, WallSeconds now) {
    const WallSeconds previous = previous_.value_or(now - 1);
    previous_ = now;
    // Nothing has passed in the same second, nor when the clock went back.
    if (now <= previous) return {};
    DueSounds due;
    due.alarm = alarmDue(state, previous, now);
    due.chime = chimeDue(state, previous, now);
    return due;
}

bool SoundSchedule::chimeDue(const ClockState& state, WallSeconds previous, WallSeconds now) {
    const WallSeconds hour = FloorTo(now, kHour);
    if (!state.ChimeOn || hour <= previous || chimes_.contains(hour)) return false;
    chimes_.add(hour);
    return now - hour <= kChimeLateSeconds;
}

AlarmDue SoundSchedule::alarmDue(const ClockState& state, WallSeconds previous, WallSeconds now) {
    if (!state.AlarmOn) return AlarmDue::None;
    AlarmDue due = AlarmDue::None;
    if (snoozed_ && *snoozed_ <= now) {
        due = lateness(*snoozed_, now);
        snoozed_.reset();
    }
    // A time out of range, possible only by hand in the settings file, never comes.
    if (state.AlarmHour > 23 || state.AlarmMinute > 59) return due;
    WallSeconds moment = FloorTo(now, kDay) + state.AlarmHour * kHour + state.AlarmMinute * 60;
    if (moment > now) moment -= kDay;
    if (moment <= previous) return due;
    // The day's alarm and a snooze that fall together ring once.
    const AlarmDue daily = lateness(moment, now);
    if (daily == AlarmDue::Ring || due == AlarmDue::Ring) return AlarmDue::Ring;
    return daily == AlarmDue::Missed ? daily : due;
}

AlarmDue SoundSchedule::lateness(WallSeconds moment, WallSeconds now) {
    if (alarms_.contains(moment)) return AlarmDue::None;
    alarms_.add(moment);
    return now - moment <= kAlarmLateSeconds ? AlarmDue::Ring : AlarmDue::Missed;
}

}  // namespace brontal
