/*
 * Lets tests drive code that moves a window or draws numbers without a screen or chance: one class
 * keeps every move and reports the last as the position, the other hands out a prepared queue and
 * throws once it is empty.
 */
#pragma once
// Recording stand-ins for the window and the random generator.
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "clock/EnginePorts.h"

namespace brontal::test {

class FakeWindow final : public WindowPlacement {
public:
    explicit FakeWindow(Size screen = {1024, 768}) : screen_(screen) {}
    Point position() override { return moves.empty() ? Point{} : moves.back(); }
    void moveTo(Point topLeft) override { moves.push_back(topLeft); }
    Size primaryScreenSize() override { return screen_; }
    // The span points into this object and must not outlive it.
    std::span<const Rect> screens() override { return {&whole_, 1}; }

    std::vector<Point> moves;

private:
    Size screen_;
    // Must stay below screen_: members are initialised in order of declaration, and this one reads
    // screen_.
    Rect whole_{0, 0, screen_.width, screen_.height};
};

// Gives the numbers it was handed, in order, and counts the draws.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::deque<std::uint32_t> numbers = {}) : numbers_(std::move(numbers)) {}
    std::uint32_t below(std::uint32_t count) override {
        if (numbers_.empty()) throw std::logic_error("no number left to draw");
        const std::uint32_t next = numbers_.front();
        numbers_.pop_front();
        ++draws;
        // Keeps the result below count: a scripted 7 with count 5 gives 2.
        return next % count;
    }
    int draws = 0;

private:
    std::deque<std::uint32_t> numbers_;
};

}  // namespace brontal::test
