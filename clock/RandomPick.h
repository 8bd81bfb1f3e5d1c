#pragma once
#include <cstdint>
#include <random>

#include "EnginePorts.h"
#include "Roster.h"

namespace brontal {

// The program's generator: std::mt19937 behind the engine's port.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}
    std::uint32_t below(std::uint32_t count) override {
        return std::uniform_int_distribution<std::uint32_t>(0, count - 1)(engine_);
    }

private:
    std::mt19937 engine_;
};

// A character index drawn uniformly from 0..12, drawn again while it equals the
// current one, so the new character is never the one just shown. With a
// current index outside 0..12 the first draw is taken.
inline std::int32_t RandomPick(std::int32_t current, RandomSource& random) {
    std::int32_t drawn;
    do {
        drawn = static_cast<std::int32_t>(random.below(kCharaCount));
    } while (drawn == current);
    return drawn;
}

}  // namespace brontal
