#pragma once
#include <cstdint>

#include "RandomSource.h"
#include "Roster.h"

namespace brontal {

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
