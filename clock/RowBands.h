#pragma once
// Bands of whole rows of a picture: the part of a frame that changed from the
// one before, which is all that needs composing, copying and sending to the
// screen. Plain values with no storage of their own beyond a few bands.
#include <algorithm>
#include <array>
#include <cstddef>

namespace brontal {

// The rows top to bottom - 1; empty when bottom <= top.
struct RowBand {
    int top = 0;
    int bottom = 0;

    bool empty() const { return bottom <= top; }
    int height() const { return empty() ? 0 : bottom - top; }
    RowBand clippedTo(RowBand other) const { return {std::max(top, other.top), std::min(bottom, other.bottom)}; }
    bool meets(RowBand other) const { return !clippedTo(other).empty(); }
    bool operator==(const RowBand&) const = default;
};

// A few disjoint bands in order from the top, none touching the next. Adding
// a band merges it with those it overlaps or touches; past the capacity the
// two bands nearest each other become one, so the set only ever grows.
class RowBands {
public:
    static constexpr std::size_t kCapacity = 6;

    RowBands() = default;
    // All rows of a picture of that height.
    static RowBands Whole(int height) {
        RowBands all;
        all.add({0, height});
        return all;
    }

    void add(RowBand band) {
        if (band.empty()) return;
        std::size_t at = 0;
        while (at < count_ && bands_[at].bottom < band.top) ++at;
        std::size_t end = at;
        while (end < count_ && bands_[end].top <= band.bottom) {
            band = {std::min(band.top, bands_[end].top), std::max(band.bottom, bands_[end].bottom)};
            ++end;
        }
        // bands_[at, end) are merged into band; the rest shifts to fit.
        if (end == at) {
            if (count_ == kCapacity) {
                insertWhenFull(at, band);
                return;
            }
            std::copy_backward(bands_.begin() + at, bands_.begin() + count_, bands_.begin() + count_ + 1);
            ++count_;
        } else {
            std::copy(bands_.begin() + end, bands_.begin() + count_, bands_.begin() + at + 1);
            count_ -= end - at - 1;
        }
        bands_[at] = band;
    }
    void add(const RowBands& other) {
        for (const RowBand& band : other) add(band);
    }

    // The same bands, each row standing for `factor` rows.
    RowBands scaled(int factor) const {
        RowBands out = *this;
        for (std::size_t i = 0; i < count_; ++i) out.bands_[i] = {bands_[i].top * factor, bands_[i].bottom * factor};
        return out;
    }
    // The parts of the bands within rows 0 to height - 1.
    RowBands clippedTo(int height) const {
        RowBands out;
        for (const RowBand& band : *this) out.add(band.clippedTo({0, height}));
        return out;
    }

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    bool contains(int row) const {
        return std::any_of(begin(), end(), [row](RowBand b) { return row >= b.top && row < b.bottom; });
    }
    int rows() const {
        int n = 0;
        for (const RowBand& band : *this) n += band.height();
        return n;
    }
    const RowBand* begin() const { return bands_.data(); }
    const RowBand* end() const { return bands_.data() + count_; }
    const RowBand& operator[](std::size_t i) const { return bands_[i]; }
    bool operator==(const RowBands& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

private:
    // Full and the band meets none: it goes in at `at`, then the two bands
    // with the smallest gap between them are merged.
    void insertWhenFull(std::size_t at, RowBand band) {
        std::array<RowBand, kCapacity + 1> all{};
        std::copy(bands_.begin(), bands_.begin() + at, all.begin());
        all[at] = band;
        std::copy(bands_.begin() + at, bands_.end(), all.begin() + at + 1);
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < kCapacity; ++i)
            if (all[i + 1].top - all[i].bottom < all[nearest + 1].top - all[nearest].bottom) nearest = i;
        all[nearest].bottom = all[nearest + 1].bottom;
        std::copy(all.begin() + nearest + 2, all.end(), all.begin() + nearest + 1);
        std::copy(all.begin(), all.begin() + kCapacity, bands_.begin());
    }

    std::array<RowBand, kCapacity> bands_{};
    std::size_t count_ = 0;
};

}  // namespace brontal
