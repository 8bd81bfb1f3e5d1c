#include "Pictures.h"

#include "BakedPictures.h"

namespace brontal::assets {

const Picture& Dial() {
    static constexpr Picture dial{baked::kDialSize, baked::kDialSize, baked::kDial};
    return dial;
}

const Picture& Sheet() {
    static constexpr Picture sheet{baked::kSheetWidth, baked::kSheetHeight, baked::kSheet};
    return sheet;
}

const Picture& Mask() {
    static constexpr Picture mask{baked::kSheetWidth, baked::kSheetHeight, baked::kMask};
    return mask;
}

const Picture& MainIcon() {
    static constexpr Picture icon{baked::kIconSize, baked::kIconSize, baked::kMainIcon};
    return icon;
}

}  // namespace brontal::assets
