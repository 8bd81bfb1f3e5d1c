#include "SettingsKeeper.h"

#include "settings/SettingsFile.h"

namespace brontal {
namespace {

std::uint32_t SeedFromTimeOfDay(const LocalTime& t) {
    return ((t.hour * 60u + t.minute) * 60u + t.second) * 1000u + t.millisecond;
}

}  // namespace

void SettingsKeeper::load() {
    const LocalTime now = clock_.now();
    random_ = SeededRandom(SeedFromTimeOfDay(now));
    LoadSettings(path_, state_, placement_, now.hour, random_, zoom_);
}

void SettingsKeeper::save() { SaveSettings(path_, state_, placement_.position(), clock_.now().hour); }

}  // namespace brontal
