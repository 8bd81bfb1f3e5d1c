#pragma once
#include <cstdint>
#include <random>

namespace brontal {

// The program's one pseudo-random generator.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number from 0 to count - 1, each equally likely.
    virtual std::uint32_t below(std::uint32_t count) = 0;
};

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}
    std::uint32_t below(std::uint32_t count) override {
        return std::uniform_int_distribution<std::uint32_t>(0, count - 1)(engine_);
    }

private:
    std::mt19937 engine_;
};

}  // namespace brontal
