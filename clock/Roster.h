#pragma once
// The thirteen characters: index, the menu item that chooses each, its caption
// and the corner of its 32 x 56 cell in the sprite sheet and the mask.
#include <array>
#include <cstdint>
#include <string_view>

#include "EnginePorts.h"
#include "Geometry.h"

namespace brontal {

struct Character {
    std::int32_t index;
    MenuItem item;
    std::string_view caption;  // exact, trailing spaces included
    Point cell;                // top-left corner in the sheet and the mask
};

inline constexpr int kCharaCount = 13;
inline constexpr Size kCellSize{32, 56};

inline constexpr std::array<Character, kCharaCount> kRoster{{
    {0, MenuItem::Aurisel, "Aurisel", {0, 0}},
    {1, MenuItem::Brenvia, "Brenvia", {32, 0}},
    {2, MenuItem::Calyndra, "Calyndra", {64, 0}},
    {3, MenuItem::Dovessa, "Dovessa", {96, 0}},
    {4, MenuItem::Ilvane, "Ilvane", {128, 0}},
    {5, MenuItem::Jorelle, "Jorelle", {160, 0}},
    {6, MenuItem::Kestria, "Kestria", {192, 0}},
    {7, MenuItem::Lunavel, "Lunavel  ", {224, 0}},
    {8, MenuItem::Elmarin, "Elmarin", {0, 56}},
    {9, MenuItem::Faylith, "Faylith", {32, 56}},
    {10, MenuItem::Gwenora, "Gwenora", {64, 56}},
    {11, MenuItem::Hestrel, "Hestrel", {96, 56}},
    {12, MenuItem::Mavrelle, "Mavrelle", {128, 56}},
}};

// The roster entry of an index, none outside 0..12 (compared as unsigned).
inline const Character* FindCharacter(std::int32_t index) {
    if (static_cast<std::uint32_t>(index) >= kRoster.size()) return nullptr;
    return &kRoster[static_cast<std::size_t>(index)];
}

// The roster entry chosen by a menu item, none for other items.
inline const Character* CharacterOfItem(MenuItem item) {
    for (const auto& c : kRoster)
        if (c.item == item) return &c;
    return nullptr;
}

}  // namespace brontal
