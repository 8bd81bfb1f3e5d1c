#include "AlarmNoticeLog.h"

#include <cstdio>
#include <string>

#include "clock/ProgramLine.h"

namespace brontal {
namespace {

std::string ClockTime(int hour, int minute) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", hour % 100, minute % 100);
    return text;
}

}  // namespace

void AlarmNoticeLog::ringing(int hour, int minute, RingKind kind) {
    if (desktop_ != nullptr) desktop_->ringing(hour, minute, kind);
}

void AlarmNoticeLog::unanswered(int hour, int minute, int minutes) {
    WriteProgramLine(ClockTime(hour, minute) + " 的響鬧響了" + std::to_string(minutes) + "分鐘，無人回應", log_);
    if (desktop_ != nullptr) desktop_->unanswered(hour, minute, minutes);
}

void AlarmNoticeLog::missed(int hour, int minute) {
    WriteProgramLine(ClockTime(hour, minute) + " 的響鬧已錯過，沒有響起", log_);
    if (desktop_ != nullptr) desktop_->missed(hour, minute);
}

void AlarmNoticeLog::stopped() {
    if (desktop_ != nullptr) desktop_->stopped();
}

}  // namespace brontal
