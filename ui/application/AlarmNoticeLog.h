#pragma once
// The alarm's notices as the program gives them: a missed alarm is also one
// line on the standard error output, where a desktop session's log keeps it,
// and every notice goes on to the desktop's notifications when there are any.
#include <cstdio>

#include "clock/EnginePorts.h"

namespace brontal {

class AlarmNoticeLog final : public AlarmNotices {
public:
    // desktop: where the notices go on to, none for a log alone; it must
    // outlive this one. The line goes to `log`.
    explicit AlarmNoticeLog(AlarmNotices* desktop = nullptr, std::FILE* log = stderr) : desktop_(desktop), log_(log) {}

    void ringing(int hour, int minute, RingKind kind) override;
    void missed(int hour, int minute) override;
    void unanswered(int hour, int minute, int minutes) override;
    void stopped() override;

private:
    AlarmNotices* desktop_;
    std::FILE* log_;
};

}  // namespace brontal
