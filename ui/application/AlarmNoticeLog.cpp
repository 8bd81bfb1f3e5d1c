#include "AlarmNoticeLog.h"

#include <errno.h>

namespace brontal {

void AlarmNoticeLog::ringing(int hour, int minute, RingKind kind) {
    if (desktop_ != nullptr) desktop_->ringing(hour, minute, kind);
}

void AlarmNoticeLog::unanswered(int hour, int minute, int minutes) {
    std::fprintf(log_, "%s: %02d:%02d 的響鬧響了%d分鐘，無人回應。\n", program_invocation_short_name, hour, minute, minutes);
    std::fflush(log_);
    if (desktop_ != nullptr) desktop_->unanswered(hour, minute, minutes);
}

void AlarmNoticeLog::missed(int hour, int minute) {
    std::fprintf(log_, "%s: %02d:%02d 的響鬧已錯過，沒有響起。\n", program_invocation_short_name, hour, minute);
    std::fflush(log_);
    if (desktop_ != nullptr) desktop_->missed(hour, minute);
}

void AlarmNoticeLog::stopped() {
    if (desktop_ != nullptr) desktop_->stopped();
}

}  // namespace brontal
