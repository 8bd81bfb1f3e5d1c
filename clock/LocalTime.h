#pragma once
#include <cstdint>

namespace brontal {

// The local wall-clock time as the clock decodes it.
struct LocalTime {
    int year = 2000;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int weekday = 6; // 0 = Sunday
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;
    bool operator==(const LocalTime&) const = default;
};

// Source of the local time of day; the real one reads the system clock.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual LocalTime now() = 0;
};

}  // namespace brontal
