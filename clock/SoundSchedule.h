#pragma once
// When the hourly chime and the daily alarm are due. The schedule remembers
// the wall-clock time of the previous tick: every moment after it, up to and
// including the time of this tick, has passed since, whether the tick came on
// time, came late, or the wall clock jumped forward (a suspend, a clock set
// forward). A moment passed by a little is still sounded, late; one passed by
// more is not: a late chime then passes in silence, a late alarm is reported
// as missed. Each moment sounds (or is missed) at most once: a repaint, a
// second tick in the same second or a clock set back over it never brings it
// back. The alarm's daily moment comes only on its chosen days, and not on
// the one day the user chose to skip; a late ring belongs to the day of its
// moment. Lateness is time that really passed: a moment that a change to
// summer time jumps over rings at once. Plain arithmetic over the local wall
// clock, no platform.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ClockState.h"
#include "EnginePorts.h"

namespace brontal {

// A moment of the local wall clock in seconds from 1970-01-01 00:00:00, every
// day taken as 86400 seconds (the wall clock's own reckoning: a change to or
// from summer time is a jump of it).
using WallSeconds = std::int64_t;
WallSeconds SecondsOf(const LocalTime& time);

// Days from 1970-01-01 to a date, and back; the day of the week of a day,
// 0 for Monday to 6 for Sunday.
WallSeconds DaysFromCivil(int year, int month, int day);
LocalTime CivilFromDays(WallSeconds days);
int WeekdayFromMonday(WallSeconds days);

// The alarm's daily moment on a day, and whether it rings on that day: one
// of its days of the week, and not the day it skips.
WallSeconds AlarmMomentOn(const ClockState& state, WallSeconds days);
bool AlarmRingsOn(const ClockState& state, WallSeconds days);
// The day a skip names (YYYY-MM-DD), or none for an empty or malformed one.
std::optional<WallSeconds> SkippedDay(const std::string& date);
std::string DateText(WallSeconds days);  // YYYY-MM-DD

// How late a moment may be and still sound, and the snooze's wait.
inline constexpr WallSeconds kAlarmLateSeconds = WallSeconds{5} * 60;
inline constexpr WallSeconds kChimeLateSeconds = 60;
inline constexpr WallSeconds kDaySeconds = 86400;

// The last few moments that sounded or were passed over, so that none comes twice.
template <std::size_t N>
class MomentMemory {
public:
    bool contains(WallSeconds moment) const {
        for (std::size_t i = 0; i < count_; ++i)
            if (moments_[i] == moment) return true;
        return false;
    }
    void add(WallSeconds moment) {
        moments_[next_] = moment;
        next_ = (next_ + 1) % N;
        if (count_ < N) ++count_;
    }

private:
    std::array<WallSeconds, N> moments_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
};

enum class AlarmDue : std::uint8_t {
    None,
    Ring,    // on time or at most kAlarmLateSeconds late
    Missed,  // later than that: it does not sound
};

struct DueSounds {
    bool chime = false;
    AlarmDue alarm = AlarmDue::None;
    bool snoozed = false;  // the ring is a snooze's, not the daily moment's
    bool operator==(const DueSounds&) const = default;
};

class SoundSchedule {
public:
    // What came due from the previous tick to this one, at `now`. The first
    // call takes its own second as the one that has just begun. utcOffset is
    // the wall clock's offset from UTC at `now` (LocalTime::utcOffset).
    DueSounds advance(const ClockState& state, WallSeconds now, std::int32_t utcOffset = 0);

    // The alarm rings again at `moment` (as late or missed as an alarm).
    void snoozeUntil(WallSeconds moment) { snoozed_ = moment; }
    void cancelSnooze() { snoozed_.reset(); }
    std::optional<WallSeconds> snoozedUntil() const { return snoozed_; }

private:
    bool chimeDue(const ClockState& state, WallSeconds previous, WallSeconds now);
    AlarmDue alarmDue(const ClockState& state, WallSeconds previous, WallSeconds now, bool& snoozed);
    AlarmDue lateness(WallSeconds moment, WallSeconds now);

    std::optional<WallSeconds> previous_;
    std::int32_t previousOffset_ = 0;
    // How much time really passed since the previous tick: the wall clock's
    // step less a change of its offset.
    WallSeconds passed_ = 0;
    std::optional<WallSeconds> snoozed_;
    MomentMemory<25> chimes_;  // a day of hours and one more
    MomentMemory<8> alarms_;   // alarm moments and snoozed ones
};

}  // namespace brontal
