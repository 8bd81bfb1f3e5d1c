#pragma once
// The texts that name the alarm's next ring: the menu's item that skips it
// and the tooltip over the clock.
#include <optional>
#include <string>

#include "ClockEngine.h"

namespace brontal {

// 週一 to 週日 for a LocalTime's weekday (0 = Sunday).
std::string WeekdayName(int weekday);
// "略過下次響鬧（週二 07:00）"
std::string SkipCaption(const ClockEngine::NextRing& ring);
// "下次響鬧 07:00（8小時12分鐘後）", the day too when it is a day or more off,
// and nothing without a ring to come.
std::string NextRingTip(const std::optional<ClockEngine::NextRing>& ring);

}  // namespace brontal
