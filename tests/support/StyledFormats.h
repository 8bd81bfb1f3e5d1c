#pragma once
// Time and date texts whose length and characters change with the time and
// with the style, which stands for the locale's formats: a change of the
// regional settings picks another.
#include <string>

#include "clock/EnginePorts.h"

namespace brontal::test {

struct StyledFormats final : TextFormats {
    int style = 0;
    std::string timeText(const LocalTime& t) override {
        const std::string mm = Two(t.minute), ss = Two(t.second);
        switch (style % 3) {
        case 0: return Two(t.hour) + ":" + mm + ":" + ss;
        case 1: return std::string(t.hour < 12 ? "上午 " : "下午 ") + std::to_string(t.hour % 12) + ":" + mm + ":" + ss;
        default: return std::to_string(t.hour) + "時" + mm + "分" + ss + "秒";
        }
    }
    std::string dateText(const LocalTime& t) override {
        if (style % 3 == 0) return std::to_string(t.month) + "/" + std::to_string(t.day) + "/" + Two(t.year % 100);
        return std::to_string(t.year) + "/" + Two(t.month) + "/" + Two(t.day);
    }
    static std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
};

}  // namespace brontal::test
