// Bakes the compiled-in pictures when the program is built: decodes the XPM
// maps of the figures, the dial and the small icon, lays the figures out on
// the sprite sheet and its mask, and writes every picture as an array of
// 0xAARRGGBB words into one C++ source file. A malformed map or one of the
// wrong size fails the build with its reason.
//
//   brontal-picture-baker OUT.cpp
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "BakedPictures.h"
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

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
using baked::kSheetHeight;
using baked::kSheetWidth;

XpmImage DecodeSized(std::span<const char* const> xpm, int width, int height, const std::string& what) {
    XpmImage image = DecodeXpm(xpm);
    if (image.width != width || image.height != height) throw std::invalid_argument(what + " has the wrong size");
    return image;
}

struct SheetAndMask {
    std::vector<std::uint32_t> sheet;
    std::vector<std::uint32_t> mask;
};

// Sheet and mask come from the same maps in one pass: a figure pixel is any
// pixel that is not None. It paints its colour on the sheet and black on the
// mask; every other pixel is black on the sheet and white on the mask.
SheetAndMask LayOutFigures() {
    SheetAndMask out{std::vector<std::uint32_t>(std::size_t{kSheetWidth} * kSheetHeight, kBlack),
                     std::vector<std::uint32_t>(std::size_t{kSheetWidth} * kSheetHeight, kWhite)};
    for (std::size_t i = 0; i < kFigures.size(); ++i) {
        const XpmImage figure =
            DecodeSized(kFigures[i], kCellSize.width, kCellSize.height, "figure " + std::to_string(i));
        const Point cell = kRoster[i].cell;
        for (int y = 0; y < figure.height; ++y)
            for (int x = 0; x < figure.width; ++x) {
                const std::uint32_t p =
                    figure.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(figure.width) +
                                  static_cast<std::size_t>(x)];
                if (p == kXpmNone) continue;
                const std::size_t at =
                    static_cast<std::size_t>(cell.y + y) * kSheetWidth + static_cast<std::size_t>(cell.x + x);
                out.sheet[at] = p;
                out.mask[at] = kBlack;
            }
    }
    return out;
}

// Aligned for the frame's wide loads; eight words a line.
void WriteArray(std::ofstream& out, const char* name, const std::vector<std::uint32_t>& pixels) {
    out << "alignas(64) const std::uint32_t " << name << "[" << pixels.size() << "] = {\n";
    char word[16];
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::snprintf(word, sizeof word, "0x%08xu,", static_cast<unsigned>(pixels[i]));
        out << word << ((i % 8 == 7) ? "\n" : "");
    }
    out << "};\n\n";
}

void Bake(const std::string& path) {
    const SheetAndMask figures = LayOutFigures();
    const XpmImage dial = DecodeSized(Lines(dial_xpm), baked::kDialSize, baked::kDialSize, "the dial");
    const XpmImage icon = DecodeSized(Lines(mainicon_xpm), baked::kIconSize, baked::kIconSize, "the icon");
    // Written beside and renamed over, so that a failed run leaves no half file
    // for the next build to take as done.
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        out << "// Written by brontal-picture-baker from assets/figures and assets/generated.\n"
               "#include \"assets/BakedPictures.h\"\n\n"
               "namespace brontal::assets::baked {\n\n";
        WriteArray(out, "kDial", dial.pixels);
        WriteArray(out, "kSheet", figures.sheet);
        WriteArray(out, "kMask", figures.mask);
        WriteArray(out, "kMainIcon", icon.pixels);
        out << "}  // namespace brontal::assets::baked\n";
        out.close();
        if (!out) throw std::runtime_error("cannot write " + part);
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot rename " + part);
}

}  // namespace
}  // namespace brontal::assets

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brontal-picture-baker OUT.cpp\n");
        return 2;
    }
    try {
        brontal::assets::Bake(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brontal-picture-baker: %s\n", e.what());
        return 1;
    }
    return 0;
}
