#include "SoundSchedule.h"

#include <algorithm>
#include <cstdio>

namespace brontal {
namespace {

constexpr WallSeconds kDay = kDaySeconds;
constexpr WallSeconds kHour = 3600;

WallSeconds FloorTo(WallSeconds value, WallSeconds unit) {
    const WallSeconds rest = value % unit;
    return value - (rest < 0 ? rest + unit : rest);
}

}  // namespace

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
WallSeconds DaysFromCivil(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<WallSeconds>(era) * 146097 + dayOfEra - 719468;
}

LocalTime CivilFromDays(WallSeconds days) {
    const WallSeconds z = days + 719468;
    const WallSeconds era = (z >= 0 ? z : z - 146096) / 146097;
    const WallSeconds dayOfEra = z - era * 146097;
    const WallSeconds yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const WallSeconds dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const WallSeconds mp = (5 * dayOfYear + 2) / 153;
    LocalTime t;
    t.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    t.weekday = (WeekdayFromMonday(days) + 1) % 7;
    return t;
}

// 1970-01-01 was a Thursday.
int WeekdayFromMonday(WallSeconds days) { return static_cast<int>(((days + 3) % 7 + 7) % 7); }

WallSeconds AlarmMomentOn(const ClockState& state, WallSeconds days) {
    return days * kDay + state.AlarmHour * kHour + WallSeconds{state.AlarmMinute} * 60;
}

bool AlarmRingsOn(const ClockState& state, WallSeconds days) {
    if ((state.AlarmDays >> WeekdayFromMonday(days) & 1) == 0) return false;
    return SkippedDay(state.AlarmSkip) != days;
}

std::optional<WallSeconds> SkippedDay(const std::string& date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (date[i] < '0' || date[i] > '9') return std::nullopt;
    const int year = std::stoi(date.substr(0, 4));
    const int month = std::stoi(date.substr(5, 2));
    const int day = std::stoi(date.substr(8, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    const WallSeconds days = DaysFromCivil(year, month, day);
    // A day past its month's end (2025-02-30) is no date.
    if (CivilFromDays(days).day != day) return std::nullopt;
    return days;
}

std::string DateText(WallSeconds days) {
    const LocalTime t = CivilFromDays(days);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year % 10000, t.month, t.day);
    return text;
}

WallSeconds SecondsOf(const LocalTime& time) {
    return DaysFromCivil(time.year, time.month, time.day) * kDay + time.hour * kHour + WallSeconds{time.minute} * 60 +
           time.second;
}

DueSounds SoundSchedule::advance(const ClockState& state, WallSeconds now, std::int32_t utcOffset) {
    const WallSeconds previous = previous_.value_or(now - 1);
    const std::int32_t previousOffset = previous_ ? previousOffset_ : utcOffset;
    previous_ = now;
    previousOffset_ = utcOffset;
    // Nothing has passed in the same second, nor when the clock went back.
    if (now <= previous) return {};
    passed_ = std::max<WallSeconds>(0, now - previous - (utcOffset - previousOffset));
    DueSounds due;
    due.alarm = alarmDue(state, previous, now, due.snoozed);
    due.chime = chimeDue(state, previous, now);
    return due;
}

bool SoundSchedule::chimeDue(const ClockState& state, WallSeconds previous, WallSeconds now) {
    const WallSeconds hour = FloorTo(now, kHour);
    if (!state.ChimeOn || hour <= previous || chimes_.contains(hour)) return false;
    chimes_.add(hour);
    return now - hour <= kChimeLateSeconds;
}

AlarmDue SoundSchedule::alarmDue(const ClockState& state, WallSeconds previous, WallSeconds now, bool& snoozed) {
    if (!state.AlarmOn) return AlarmDue::None;
    AlarmDue due = AlarmDue::None;
    if (snoozed_ && *snoozed_ <= now) {
        due = lateness(*snoozed_, now);
        snoozed_.reset();
    }
    snoozed = due == AlarmDue::Ring;
    // A time out of range, possible only by hand in the settings file, never comes.
    if (state.AlarmHour > 23 || state.AlarmMinute > 59) return due;
    WallSeconds day = FloorTo(now, kDay) / kDay;
    if (AlarmMomentOn(state, day) > now) --day;
    const WallSeconds moment = AlarmMomentOn(state, day);
    if (moment <= previous || !AlarmRingsOn(state, day)) return due;
    // The day's alarm and a snooze that fall together ring once, as the alarm.
    const AlarmDue daily = lateness(moment, now);
    if (daily == AlarmDue::Ring) snoozed = false;
    if (daily == AlarmDue::Ring || due == AlarmDue::Ring) return AlarmDue::Ring;
    return daily == AlarmDue::Missed ? daily : due;
}

// A moment passed since the previous tick is at most as late as the time
// that really passed since then.
AlarmDue SoundSchedule::lateness(WallSeconds moment, WallSeconds now) {
    if (alarms_.contains(moment)) return AlarmDue::None;
    alarms_.add(moment);
    return std::min(now - moment, passed_) <= kAlarmLateSeconds ? AlarmDue::Ring : AlarmDue::Missed;
}

}  // namespace brontal
