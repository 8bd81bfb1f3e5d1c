#include "Pictures.h"

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "XpmImage.h"
#include "clock/Roster.h"

namespace brontal::assets {
namespace {

// The maps are the sources themselves: the figures are drawn by hand, the dial
// and the small icon are written by the art generator.
#include "assets/figures/00-aurisel.xpm"
#include "assets/figures/01-brenvia.xpm"
#include "assets/figures/02-calyndra.xpm"
#include "assets/figures/03-dovessa.xpm"
#include "assets/figures/04-ilvane.xpm"
#include "assets/figures/05-jorelle.xpm"
#include "assets/figures/06-kestria.xpm"
#include "assets/figures/07-lunavel.xpm"
#include "assets/figures/08-elmarin.xpm"
#include "assets/figures/09-faylith.xpm"
#include "assets/figures/10-gwenora.xpm"
#include "assets/figures/11-hestrel.xpm"
#include "assets/figures/12-mavrelle.xpm"
#include "assets/generated/dial.xpm"
#include "assets/generated/mainicon.xpm"

template <std::size_t N>
std::span<const char* const> Lines(const char* const (&xpm)[N]) {
    return {xpm, N};
}

// In character-index order: figure i goes to the cell of roster entry i.
const std::array<std::span<const char* const>, kCharaCount> kFigures{
    Lines(aurisel_xpm), Lines(brenvia_xpm), Lines(calyndra_xpm), Lines(dovessa_xpm), Lines(ilvane_xpm),
    Lines(jorelle_xpm), Lines(kestria_xpm), Lines(lunavel_xpm),  Lines(elmarin_xpm), Lines(faylith_xpm),
    Lines(gwenora_xpm), Lines(hestrel_xpm), Lines(mavrelle_xpm),
};

constexpr int kSheetWidth = 256;
constexpr int kSheetHeight = 112;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Pixels decoded once, with the picture that points into them. Built in place
// and never moved, so the pointer stays valid for the life of the program.
struct Stored {
    Stored(std::vector<std::uint32_t> p, int width, int height)
        : pixels(std::move(p)), picture{width, height, pixels.data()} {}
    Stored(const Stored&) = delete;
    Stored& operator=(const Stored&) = delete;

    std::vector<std::uint32_t> pixels;
    Picture picture;
};

XpmImage DecodeSized(std::span<const char* const> xpm, int width, int height, const char* what) {
    XpmImage image = DecodeXpm(xpm);
    if (image.width != width || image.height != height)
        throw std::logic_error(std::string(what) + " has the wrong size");
    return image;
}

// Sheet and mask come from the same maps in one pass: a figure pixel is any
// pixel that is not None. It paints its colour on the sheet and black on the
// mask; every other pixel is black on the sheet and white on the mask.
struct SheetAndMask {
    SheetAndMask() : SheetAndMask(BuildPixels()) {}
    Stored sheet;
    Stored mask;

private:
    struct Pixels {
        std::vector<std::uint32_t> sheet;
        std::vector<std::uint32_t> mask;
    };
    explicit SheetAndMask(Pixels p)
        : sheet(std::move(p.sheet), kSheetWidth, kSheetHeight), mask(std::move(p.mask), kSheetWidth, kSheetHeight) {}
    static Pixels BuildPixels();
};

SheetAndMask::Pixels SheetAndMask::BuildPixels() {
    std::vector<std::uint32_t> sheet(std::size_t{kSheetWidth} * kSheetHeight, kBlack);
    std::vector<std::uint32_t> mask(std::size_t{kSheetWidth} * kSheetHeight, kWhite);
    for (std::size_t i = 0; i < kFigures.size(); ++i) {
        const XpmImage figure = DecodeSized(kFigures[i], kCellSize.width, kCellSize.height, "a figure");
        const Point cell = kRoster[i].cell;
        for (int y = 0; y < figure.height; ++y)
            for (int x = 0; x < figure.width; ++x) {
                const std::uint32_t p = figure.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(figure.width) + static_cast<std::size_t>(x)];
                if (p == kXpmNone) continue;
                const std::size_t at = static_cast<std::size_t>(cell.y + y) * kSheetWidth + static_cast<std::size_t>(cell.x + x);
                sheet[at] = p;
                mask[at] = kBlack;
            }
    }
    return {std::move(sheet), std::move(mask)};
}

const SheetAndMask& Figures() {
    static const SheetAndMask figures;
    return figures;
}

std::vector<std::uint32_t> SquareFromXpm(std::span<const char* const> xpm, int size, const char* what) {
    return DecodeSized(xpm, size, size, what).pixels;
}

}  // namespace

const Picture& Dial() {
    static const Stored dial(SquareFromXpm(Lines(dial_xpm), 140, "the dial"), 140, 140);
    return dial.picture;
}

const Picture& Sheet() { return Figures().sheet.picture; }

const Picture& Mask() { return Figures().mask.picture; }

const Picture& MainIcon() {
    static const Stored icon(SquareFromXpm(Lines(mainicon_xpm), 32, "the icon"), 32, 32);
    return icon.picture;
}

}  // namespace brontal::assets
