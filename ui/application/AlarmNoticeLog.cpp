/*
 * Hands each notice on to the desktop's object if there is one, after logging a missed alarm.
 */
#include "AlarmNoticeLog.h"

#include <errno.h>

namespace brontal {

void AlarmNoticeLog::ringing(int hour, int minute) {
    if (desktop_ != nullptr) desktop_->ringing(hour, minute);
}

void AlarmNoticeLog::missed(int hour, int minute) {
    std::fprintf(log_, "%s: %02d:%02d 的鬧鐘已錯過，沒有響鬧.\n", program_invocation_short_name, hour, minute);
    // Flushed so the line is out before the desktop is called.
    std::fflush(log_);
    if (desktop_ != nullptr) desktop_->missed(hour, minute);
}

void AlarmNoticeLog::stopped() {
    if (desktop_ != nullptr) desktop_->stopped();
}

}  // namespace brontal
