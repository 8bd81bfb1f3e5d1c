#include "AlarmTexts.h"

#include <array>
#include <cstdio>

namespace brontal {
namespace {

std::string HourMinute(const LocalTime& at) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", at.hour % 100, at.minute % 100);
    return text;
}

std::string Away(int minutes) {
    const int days = minutes / (24 * 60);
    const int hours = minutes / 60 % 24;
    const int rest = minutes % 60;
    if (days > 0) return std::to_string(days) + "天" + (hours > 0 ? std::to_string(hours) + "小時" : "") + "後";
    if (hours > 0) return std::to_string(hours) + "小時" + (rest > 0 ? std::to_string(rest) + "分鐘" : "") + "後";
    return std::to_string(rest) + "分鐘後";
}

}  // namespace

std::string WeekdayName(int weekday) {
    static constexpr std::array<const char*, 7> kNames{"週日", "週一", "週二", "週三", "週四", "週五", "週六"};
    return kNames[static_cast<std::size_t>((weekday % 7 + 7) % 7)];
}

std::string SkipCaption(const ClockEngine::NextRing& ring) {
    return "略過下次響鬧（" + WeekdayName(ring.at.weekday) + " " + HourMinute(ring.at) + "）";
}

std::string NextRingTip(const std::optional<ClockEngine::NextRing>& ring) {
    if (!ring) return {};
    const std::string day = ring->minutesAway >= 24 * 60 ? WeekdayName(ring->at.weekday) + " " : "";
    const std::string snooze = ring->kind == RingKind::Snooze ? "再響，" : "";
    return "下次響鬧 " + day + HourMinute(ring->at) + "（" + snooze + Away(ring->minutesAway) + "）";
}

}  // namespace brontal
